#include "window/sound_container.h"

#include <cstring>
#include <fstream>
#include <optional>
#include <span>
#include <system_error>

#include "lexical/errors.h"
#include "util/coding.h"
#include "util/text.h"
#include "util/wav_header.h"

namespace lexivo {
namespace {

constexpr int64_t kHeaderSize = 44;

[[noreturn]] void Fail() { throw ELxError(Utf16ToUtf8(kSoundError)); }

// A canonical 44-byte header: "RIFF" .. "WAVE", a PCM "fmt " chunk, then the "data"
// chunk's header, so that the samples start right after it.
bool IsPcmWaveHeader(std::span<const uint8_t> header) {
  const std::optional<TWavFormat> format = ReadWavHeader(header, TWavSamples::kMayBeEmpty);
  return format && format->DataOffset == kHeaderSize;
}

}  // namespace

std::vector<uint8_t> SoundImage(const std::filesystem::path& file, int64_t offset) {
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail();
  std::error_code ec;
  const auto file_size = std::filesystem::file_size(file, ec);
  if (ec) Fail();
  uint8_t header[kHeaderSize];
  if (!in.read(reinterpret_cast<char*>(header), kHeaderSize) || !IsPcmWaveHeader(header)) Fail();
  // The sound's size field and its samples must follow the shared header and end inside
  // the file; a size under the header's would give a negative sample count.
  if (offset < kHeaderSize || static_cast<uint64_t>(offset) + 2 > file_size) Fail();
  uint8_t size_field[2];
  in.seekg(offset);
  if (!in.read(reinterpret_cast<char*>(size_field), 2)) Fail();
  const int64_t n = DecodeLe16(size_field);
  if (n < kHeaderSize || static_cast<uint64_t>(offset) + 2 + (n - kHeaderSize) > file_size) Fail();
  std::vector<uint8_t> image(static_cast<size_t>(n));
  std::memcpy(image.data(), header, kHeaderSize);
  if (n > kHeaderSize &&
      !in.read(reinterpret_cast<char*>(image.data() + kHeaderSize), n - kHeaderSize)) {
    Fail();
  }
  // Both sizes describe this image, so a player reads exactly its samples.
  EncodeLe32(image.data() + 4, static_cast<uint32_t>(n - 8));
  EncodeLe32(image.data() + 40, static_cast<uint32_t>(n - kHeaderSize));
  return image;
}

std::filesystem::path FindSoundFile(const std::filesystem::path& database_file,
                                    const std::filesystem::path& system_folder) {
  std::error_code ec;
  for (const auto& folder : {database_file.parent_path(), system_folder}) {
    if (folder.empty()) continue;
    auto candidate = folder / kSoundFileName;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return {};
}

}  // namespace lexivo
