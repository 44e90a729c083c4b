// TSpeechSynthesizer: speech as WAV images that the window plays like a recorded word.
// The desktop's synthesizer (platform/linux/espeak_speech.h) is made by the program that
// opens the window and handed to it.
#ifndef LEXIVO_PLATFORM_SPEECH_SYNTHESIZER_H_
#define LEXIVO_PLATFORM_SPEECH_SYNTHESIZER_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "lexical/lexical_types.h"

namespace lexivo {

class TSpeechSynthesizer {
 public:
  virtual ~TSpeechSynthesizer() = default;
  // Whether speech can be offered at all; a check that should load nothing.
  virtual bool Installed() = 0;
  // A RIFF/WAVE image of `text` spoken as plain text in the voice of `english`; empty
  // when it could not be made.
  virtual std::vector<uint8_t> Synthesize(std::u16string_view text, TWordUsage english) = 0;
};

}  // namespace lexivo

#endif  // LEXIVO_PLATFORM_SPEECH_SYNTHESIZER_H_
