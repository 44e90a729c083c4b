// Reading the header of a RIFF/WAVE image: the PCM format and where its samples are.
// Only uncompressed PCM with 8 or 16 bits per sample and 1 or 2 channels is accepted,
// which is what the speech synthesizer and the recorded pronunciations produce.
// Pure functions; thread-safe.
#ifndef LEXIVO_QT_WAV_IMAGE_H_
#define LEXIVO_QT_WAV_IMAGE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace lexivo {

struct TWavFormat {
  int Channels = 0;
  int SampleRate = 0;
  int BitsPerSample = 0;
  // The samples: `DataSize` bytes from `DataOffset` of the image (cut to the image when
  // the header claims more, and to whole sample frames).
  size_t DataOffset = 0;
  size_t DataSize = 0;
};

// The format of `image`, or nothing when it is not a playable PCM WAVE image.
std::optional<TWavFormat> ReadWavHeader(std::span<const uint8_t> image);

}  // namespace lexivo

#endif  // LEXIVO_QT_WAV_IMAGE_H_
