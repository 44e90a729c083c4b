#include "qt/qt_audio_output.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

#include "qt/wav_image.h"

namespace lexivo {

TQtAudioOutput::TQtAudioOutput() = default;

TQtAudioOutput::~TQtAudioOutput() { Stop(); }

bool TQtAudioOutput::SpeechAvailable() const {
  if (!FSpeechAvailable) FSpeechAvailable = FSynthesizer.Available();
  return *FSpeechAvailable;
}

bool TQtAudioOutput::Speak(std::u16string_view text, TWordUsage english) {
  if (!SpeechAvailable()) return false;
  std::vector<uint8_t> image = FSynthesizer.Synthesize(text, english);
  if (image.empty()) return false;
  return PlayWav(std::move(image));
}

bool TQtAudioOutput::PlayWav(std::vector<uint8_t> image) {
  Stop();
  const std::optional<TWavFormat> wav = ReadWavHeader(image);
  if (!wav) return false;
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return false;
  QAudioFormat format;
  format.setChannelCount(wav->Channels);
  format.setSampleRate(wav->SampleRate);
  format.setSampleFormat(wav->BitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
  if (!device.isFormatSupported(format)) return false;
  FSamples = QByteArray(reinterpret_cast<const char*>(image.data() + wav->DataOffset),
                        static_cast<qsizetype>(wav->DataSize));
  FBuffer.setBuffer(&FSamples);
  if (!FBuffer.open(QIODevice::ReadOnly)) return false;
  FSink = std::make_unique<QAudioSink>(device, format);
  // The sink pulls the samples from the buffer on the event loop: nothing waits here.
  FSink->start(&FBuffer);
  if (FSink->error() != QAudio::NoError) {
    Stop();
    return false;
  }
  return true;
}

void TQtAudioOutput::Stop() {
  if (FSink) {
    FSink->stop();
    FSink.reset();
  }
  if (FBuffer.isOpen()) FBuffer.close();
  FSamples.clear();
}

bool TQtAudioOutput::Playing() const { return FSink && FSink->state() == QAudio::ActiveState; }

}  // namespace lexivo
