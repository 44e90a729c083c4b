// TWavPlayer: plays PCM samples on the desktop's default audio output without blocking;
// a new sound stops the one still playing. It runs on Qt Multimedia, which lives in the
// module lexivo_audio.so, loaded on the first sound (see module_loader.h).
//
// GUI thread only.
#ifndef LEXIVO_QT_WAV_PLAYER_H_
#define LEXIVO_QT_WAV_PLAYER_H_

#include <memory>

#include <QByteArray>
#include <QString>

namespace lexivo {

class TWavPlayer {
 public:
  virtual ~TWavPlayer() = default;
  // Plays `samples` (interleaved, little-endian, 8-bit unsigned or 16-bit signed).
  // Returns false when there is no audio output or it cannot play the format.
  virtual bool Play(QByteArray samples, int channels, int sample_rate, int bits_per_sample) = 0;
  virtual void Stop() = 0;
  virtual bool Playing() const = 0;
};

// Nothing when the audio module cannot be loaded; `error` then says why.
std::unique_ptr<TWavPlayer> CreateWavPlayer(QString* error);

}  // namespace lexivo

#endif  // LEXIVO_QT_WAV_PLAYER_H_
