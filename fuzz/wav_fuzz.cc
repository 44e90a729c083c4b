// Reads arbitrary bytes as a WAVE image and as the recorded-sounds file: the header
// reader must stay inside the bytes and give whole sample frames, and the sound file's
// reader may only raise ELxError, with an image whose header reads back as the one the
// audio output plays.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lexical/errors.h"
#include "util/coding.h"
#include "util/file_io.h"
#include "util/wav_header.h"
#include "window/sound_container.h"

namespace {

using lexivo::TWavFormat;
using lexivo::TWavSamples;

void CheckHeader(std::span<const uint8_t> image, TWavSamples samples) {
  const std::optional<TWavFormat> f = lexivo::ReadWavHeader(image, samples);
  if (!f) return;
  const size_t frame = static_cast<size_t>(f->Channels * f->BitsPerSample / 8);
  if (frame == 0 || f->DataOffset > image.size() || f->DataSize > image.size() - f->DataOffset ||
      f->DataSize % frame != 0 || (samples == TWavSamples::kRequired && f->DataSize == 0)) {
    std::abort();
  }
}

std::string InputPath() {
  const char* dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
  return std::string(dir ? dir : "/tmp") + "/lexivo-wav-fuzz-" + std::to_string(::getpid()) + ".bin";
}

// The sound file for one input, removed at exit.
struct TInputFile {
  std::string Path = InputPath();
  ~TInputFile() { ::unlink(Path.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  CheckHeader(bytes, TWavSamples::kRequired);
  CheckHeader(bytes, TWavSamples::kMayBeEmpty);

  static const TInputFile file;
  {
    const lexivo::TFd fd = lexivo::OpenFile(file.Path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!fd.Valid()) std::abort();
    lexivo::WriteAll(fd.Get(), std::string_view(reinterpret_cast<const char*>(data), size));
  }
  // The first sound, and the sounds at the offsets the last bytes name.
  std::vector<int64_t> offsets = {44};
  if (size >= 4) offsets.push_back(lexivo::DecodeLe32(data + size - 4));
  if (size >= 2) offsets.push_back(lexivo::DecodeLe16(data + size - 2));
  for (const int64_t offset : offsets) {
    try {
      const std::vector<uint8_t> image = lexivo::SoundImage(file.Path, offset);
      if (image.size() < 44 || image.size() - 8 != lexivo::DecodeLe32(image.data() + 4)) std::abort();
      const std::optional<TWavFormat> f = lexivo::ReadWavHeader(image, TWavSamples::kMayBeEmpty);
      if (!f || f->DataOffset != 44) std::abort();
    } catch (const lexivo::ELxError&) {
    }
  }
  return 0;
}
