/*
 * Plays synthesized speech and WAV images through a TWavPlayer that is created on the first sound.
 * Speak turns text into a WAV image and plays it through PlayWav. PlayWav stops the current sound,
 * parses the header and hands only the sample bytes, with their format, to the player. Whether
 * speech is installed and whether the player exists are each found out once and then kept.
 */
#include "qt/qt_audio_output.h"

#include <utility>

#include "util/wav_header.h"

namespace lexivo {

TQtAudioOutput::TQtAudioOutput(std::unique_ptr<TSpeechSynthesizer> speech) : FSpeech(std::move(speech)) {}

TQtAudioOutput::~TQtAudioOutput() { Stop(); }

// The answer is cached in the mutable FSpeechAvailable. A null synthesizer caches false.
bool TQtAudioOutput::SpeechAvailable() const {
  // Asked when the window is built: the synthesizer itself is loaded on the first word.
  if (!FSpeechAvailable) FSpeechAvailable = FSpeech && FSpeech->Installed();
  return *FSpeechAvailable;
}

bool TQtAudioOutput::Speak(std::u16string_view text, TWordUsage english) {
  if (!SpeechAvailable()) return false;
  std::vector<uint8_t> image = FSpeech->Synthesize(text, english);
  if (image.empty()) return false;
  return PlayWav(std::move(image));
}

bool TQtAudioOutput::PlayWav(std::vector<uint8_t> image) {
  // The current sound stops before the header is checked, so even an image that cannot be read
  // silences it.
  Stop();
  const std::optional<TWavFormat> wav = ReadWavHeader(image);
  if (!wav) return false;
  // A failed CreateWavPlayer is not tried again: FPlayer stays null and every later call returns
  // false.
  if (!FPlayerTried) {
    FPlayerTried = true;
    FPlayer = CreateWavPlayer(nullptr);
  }
  if (!FPlayer) return false;
  // For example, DataOffset 44 with DataSize 1000 copies bytes 44 to 1043 of the image.
  return FPlayer->Play(QByteArray(reinterpret_cast<const char*>(image.data() + wav->DataOffset),
                                  static_cast<qsizetype>(wav->DataSize)),
                       wav->Channels, wav->SampleRate, wav->BitsPerSample);
}

void TQtAudioOutput::Stop() {
  if (FPlayer) FPlayer->Stop();
}

bool TQtAudioOutput::Playing() const { return FPlayer && FPlayer->Playing(); }

}  // namespace lexivo
