// TQtAudioOutput: the window's sounds (platform/audio_output.h) on the desktop's default
// audio output. Speech comes from the synthesizer handed in, as a WAV image; both it and recorded
// pronunciations are played from memory without blocking (TWavPlayer, loaded with Qt
// Multimedia on the first sound), and a new sound stops the one still playing. Speech is
// offered when espeak-ng's voices are installed; playing fails (false) when there is no
// audio output.
//
// GUI thread only.
#ifndef LEXIVO_QT_QT_AUDIO_OUTPUT_H_
#define LEXIVO_QT_QT_AUDIO_OUTPUT_H_

#include <memory>
#include <optional>

#include "platform/audio_output.h"
#include "platform/speech_synthesizer.h"
#include "qt/wav_player.h"

namespace lexivo {

class TQtAudioOutput : public TAudioOutput {
 public:
  // `speech` speaks words; null: no speech.
  explicit TQtAudioOutput(std::unique_ptr<TSpeechSynthesizer> speech);
  ~TQtAudioOutput() override;
  TQtAudioOutput(const TQtAudioOutput&) = delete;
  TQtAudioOutput& operator=(const TQtAudioOutput&) = delete;

  bool SpeechAvailable() const override;
  bool Speak(std::u16string_view text, TWordUsage english) override;
  bool PlayWav(std::vector<uint8_t> image) override;

  // Stops the sound that is playing, if any.
  void Stop();
  // Whether a sound is playing.
  bool Playing() const;

 private:
  std::unique_ptr<TSpeechSynthesizer> FSpeech;
  mutable std::optional<bool> FSpeechAvailable;
  std::unique_ptr<TWavPlayer> FPlayer;
  bool FPlayerTried = false;
};

}  // namespace lexivo

#endif  // LEXIVO_QT_QT_AUDIO_OUTPUT_H_
