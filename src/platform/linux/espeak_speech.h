// TEspeakSpeech: the window's speech synthesizer (platform/speech_synthesizer.h) over
// espeak-ng, which is loaded on the first word spoken.
#ifndef LEXIVO_PLATFORM_LINUX_ESPEAK_SPEECH_H_
#define LEXIVO_PLATFORM_LINUX_ESPEAK_SPEECH_H_

#include "platform/linux/espeak_synthesizer.h"
#include "platform/speech_synthesizer.h"

namespace lexivo {

class TEspeakSpeech : public TSpeechSynthesizer {
 public:
  bool Installed() override { return TEspeakSynthesizer::Installed(); }
  std::vector<uint8_t> Synthesize(std::u16string_view text, TWordUsage english) override {
    return FSynthesizer.Synthesize(text, english);
  }

 private:
  TEspeakSynthesizer FSynthesizer;
};

}  // namespace lexivo

#endif  // LEXIVO_PLATFORM_LINUX_ESPEAK_SPEECH_H_
