// TAudioOutput: the sounds the dictionary window plays: a word spoken by the speech
// synthesizer, and a recorded pronunciation given as a WAV image. Playing never blocks
// the window; a new sound stops the one still playing. The Qt front end implements it
// over the desktop's audio output, tests with a recording fake.
//
// Used from the window's thread only; none of the operations throws.
#ifndef LEXIVO_PLATFORM_AUDIO_OUTPUT_H_
#define LEXIVO_PLATFORM_AUDIO_OUTPUT_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "lexical/lexical_types.h"

namespace lexivo {

class TAudioOutput {
 public:
  virtual ~TAudioOutput() = default;
  // Whether Speak can be used: the synthesizer started and has an English voice.
  virtual bool SpeechAvailable() const = 0;
  // Speaks `text` as plain text (never as markup) in the voice of `english` (American
  // for US and Canadian English, British otherwise). Returns false when it could not.
  virtual bool Speak(std::u16string_view text, TWordUsage english) = 0;
  // Plays a RIFF/WAVE image. Returns false when it cannot be played.
  virtual bool PlayWav(std::vector<uint8_t> image) = 0;
};

}  // namespace lexivo

#endif  // LEXIVO_PLATFORM_AUDIO_OUTPUT_H_
