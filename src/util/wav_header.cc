#include "util/wav_header.h"

#include "util/coding.h"

namespace lexivo {
namespace {

uint32_t U32(std::span<const uint8_t> b, size_t at) { return DecodeLe32(b.data() + at); }
uint16_t U16(std::span<const uint8_t> b, size_t at) { return DecodeLe16(b.data() + at); }
bool Tag(std::span<const uint8_t> b, size_t at, const char* tag) {
  return b[at] == tag[0] && b[at + 1] == tag[1] && b[at + 2] == tag[2] && b[at + 3] == tag[3];
}

}  // namespace

std::optional<TWavFormat> ReadWavHeader(std::span<const uint8_t> image, TWavSamples samples) {
  if (image.size() < 12 || !Tag(image, 0, "RIFF") || !Tag(image, 8, "WAVE")) return std::nullopt;
  std::optional<TWavFormat> format;
  // Chunks follow one another, each padded to an even length.
  // A chunk of odd size is padded, so the next one may start past the end: compare without
  // subtracting, which would wrap.
  for (size_t at = 12; at <= image.size() && image.size() - at >= 8;) {
    const size_t size = U32(image, at + 4);
    const size_t body = at + 8;
    const size_t available = image.size() - body;
    if (Tag(image, at, "fmt ")) {
      if (size < 16 || available < 16) return std::nullopt;
      TWavFormat f;
      const uint16_t tag = U16(image, body);
      f.Channels = U16(image, body + 2);
      f.SampleRate = static_cast<int>(U32(image, body + 4));
      f.BitsPerSample = U16(image, body + 14);
      if (tag != 1 || (f.Channels != 1 && f.Channels != 2) || (f.BitsPerSample != 8 && f.BitsPerSample != 16) ||
          f.SampleRate < 1000 || f.SampleRate > 192000)
        return std::nullopt;
      format = f;
    } else if (Tag(image, at, "data")) {
      if (!format) return std::nullopt;
      const size_t frame = static_cast<size_t>(format->Channels * format->BitsPerSample / 8);
      format->DataOffset = body;
      format->DataSize = (size < available ? size : available) / frame * frame;
      if (format->DataSize == 0 && samples == TWavSamples::kRequired) return std::nullopt;
      return format;
    }
    if (size > available) return std::nullopt;
    at = body + size + (size & 1);
  }
  return std::nullopt;
}

}  // namespace lexivo
