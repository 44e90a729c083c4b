// TEspeakSynthesizer: speech from libespeak-ng, as WAV images that the front end plays
// like a recorded word. The library is loaded and started on first use and kept for the
// process;
// the voice is American English for US and Canadian English, British otherwise.
//
// The library has one global state, so every instance shares one lock: Synthesize may be
// called from any thread.
#ifndef LEXIVO_PLATFORM_LINUX_ESPEAK_SYNTHESIZER_H_
#define LEXIVO_PLATFORM_LINUX_ESPEAK_SYNTHESIZER_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "lexical/lexical_types.h"

namespace lexivo {

class TEspeakSynthesizer {
 public:
  // Longest text spoken; longer text is cut (a pasted page is not read out).
  static constexpr size_t kMaxTextLength = 1000;

  // Whether espeak-ng's voices are installed: a check that loads nothing, for deciding
  // whether to offer speech at all.
  static bool Installed();
  // Whether the library started and has an English voice (loads and starts it).
  bool Available();
  // A 16-bit mono PCM RIFF/WAVE image of `text` spoken as plain text (markup is read out,
  // not obeyed); empty when the library is unavailable, the text is blank or synthesis
  // failed.
  std::vector<uint8_t> Synthesize(std::u16string_view text, TWordUsage english);
};

}  // namespace lexivo

#endif  // LEXIVO_PLATFORM_LINUX_ESPEAK_SYNTHESIZER_H_
