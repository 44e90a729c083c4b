/*
 * Opens espeak-ng at run time and resolves each function Lexivo needs into one table, kept in a
 * function-local static.
 */
#include "platform/linux/espeak_library.h"

#include <dlfcn.h>

#include <string>

#include "lexical/errors.h"

namespace lexivo {
namespace {

template <typename TFunction>
void Resolve(void* library, const char* name, TFunction& function) {
  // A symbol that is missing throws, naming the library and the function, so the table never holds
  // a null pointer.
  function = reinterpret_cast<TFunction>(dlsym(library, name));
  if (!function) {
    throw ELxError(std::string("espeak-ng (") + kEspeakLibraryName + ") lacks the function " + name);
  }
}

TEspeakLibrary Load() {
  // RTLD_NOW resolves everything when the library opens, so a broken install fails here rather
  // than in the middle of a call. RTLD_LOCAL keeps its symbols out of the global namespace.
  void* library = dlopen(kEspeakLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!library) throw ELxError(std::string("espeak-ng is not installed (") + kEspeakLibraryName + ")");
  TEspeakLibrary api;
  try {
    Resolve(library, "espeak_Initialize", api.Initialize);
    Resolve(library, "espeak_Terminate", api.Terminate);
    Resolve(library, "espeak_SetVoiceByProperties", api.SetVoiceByProperties);
    Resolve(library, "espeak_SetVoiceByName", api.SetVoiceByName);
    Resolve(library, "espeak_TextToPhonemes", api.TextToPhonemes);
    Resolve(library, "espeak_SetSynthCallback", api.SetSynthCallback);
    Resolve(library, "espeak_Synth", api.Synth);
  } catch (...) {
    // The handle is closed before the error is passed on, so a failed load leaves nothing open and
    // the next call opens the library again.
    dlclose(library);
    throw;
  }
  return api;
}

}  // namespace

const TEspeakLibrary& LoadEspeakLibrary() {
  // A static whose initializer throws is initialized again on the next call.
  static const TEspeakLibrary api = Load();
  return api;
}

}  // namespace lexivo
