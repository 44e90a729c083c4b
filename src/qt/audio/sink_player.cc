// TSinkPlayer: TWavPlayer on a Qt Multimedia audio sink. Built into the module
// lexivo_audio.so, which exports only its factory.
#include <memory>

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

#include "qt/wav_player.h"

namespace lexivo {
namespace {

class TSinkPlayer : public TWavPlayer {
 public:
  ~TSinkPlayer() override { Stop(); }

  bool Play(QByteArray samples, int channels, int sample_rate, int bits_per_sample) override {
    Stop();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return false;
    QAudioFormat format;
    format.setChannelCount(channels);
    format.setSampleRate(sample_rate);
    format.setSampleFormat(bits_per_sample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) return false;
    FSamples = std::move(samples);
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

  void Stop() override {
    if (FSink) {
      FSink->stop();
      FSink.reset();
    }
    if (FBuffer.isOpen()) FBuffer.close();
    FSamples.clear();
  }

  bool Playing() const override { return FSink && FSink->state() == QAudio::ActiveState; }

 private:
  std::unique_ptr<QAudioSink> FSink;
  QByteArray FSamples;
  QBuffer FBuffer;
};

}  // namespace
}  // namespace lexivo

extern "C" __attribute__((visibility("default"))) lexivo::TWavPlayer* LexivoCreateWavPlayer() {
  return new lexivo::TSinkPlayer;
}
