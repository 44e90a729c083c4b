// Reading the header of a RIFF/WAVE image: the PCM format and where its samples are.
// Only uncompressed PCM with 8 or 16 bits per sample and 1 or 2 channels is accepted,
// which is what the speech synthesizer and the recorded pronunciations produce. The
// audio output plays by it and the sound file's shared header is checked by it.
// Pure functions; thread-safe.
#ifndef LEXIVO_UTIL_WAV_HEADER_H_
#define LEXIVO_UTIL_WAV_HEADER_H_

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

// Whether a header with no samples after it is accepted.
enum class TWavSamples {
  kRequired,    // a playable image: at least one whole sample frame
  kMayBeEmpty,  // a header alone, as the sound file shares among its sounds
};

// The format of `image`, or nothing when it is not a PCM WAVE image (with samples, unless
// `samples` says they may be missing).
std::optional<TWavFormat> ReadWavHeader(std::span<const uint8_t> image,
                                        TWavSamples samples = TWavSamples::kRequired);

}  // namespace lexivo

#endif  // LEXIVO_UTIL_WAV_HEADER_H_
