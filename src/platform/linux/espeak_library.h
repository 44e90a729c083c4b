// The espeak-ng library, opened with dlopen on first use and kept for the rest of the
// process: neither lookups nor the window's start pay for it and the audio libraries it
// pulls in. The database build reads phonemes through it and the window speaks through it.
//
// Loading is thread-safe; the library's own functions have one global state, so callers
// serialize their use of them.
#ifndef LEXIVO_PLATFORM_LINUX_ESPEAK_LIBRARY_H_
#define LEXIVO_PLATFORM_LINUX_ESPEAK_LIBRARY_H_

#include <espeak-ng/speak_lib.h>

namespace lexivo {

inline constexpr const char* kEspeakLibraryName = "libespeak-ng.so.1";

// The functions of espeak-ng that Lexivo calls.
struct TEspeakLibrary {
  decltype(&espeak_Initialize) Initialize = nullptr;
  decltype(&espeak_Terminate) Terminate = nullptr;
  decltype(&espeak_SetVoiceByProperties) SetVoiceByProperties = nullptr;
  decltype(&espeak_SetVoiceByName) SetVoiceByName = nullptr;
  decltype(&espeak_TextToPhonemes) TextToPhonemes = nullptr;
  decltype(&espeak_SetSynthCallback) SetSynthCallback = nullptr;
  decltype(&espeak_Synth) Synth = nullptr;
};

// The library, loaded on the first successful call. Throws ELxError "espeak-ng is not
// installed (libespeak-ng.so.1)" or "espeak-ng (libespeak-ng.so.1) lacks the function
// <name>", and tries again on the next call.
const TEspeakLibrary& LoadEspeakLibrary();

}  // namespace lexivo

#endif  // LEXIVO_PLATFORM_LINUX_ESPEAK_LIBRARY_H_
