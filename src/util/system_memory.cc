/*
 * Reads a meminfo-style file through ReadFileBytes and returns the first "MemAvailable:" value
 * converted from kB to bytes. An unreadable file, a missing line or a malformed value all give
 * nullopt.
 */
#include "util/system_memory.h"

#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

#include "util/text.h"
#include "util/text_file.h"

namespace lexivo {

std::optional<std::uint64_t> AvailablePhysicalMemory(const std::filesystem::path& meminfo) {
  std::string bytes;
  try {
    bytes = ReadFileBytes(meminfo);
  } catch (const std::system_error&) {
    return std::nullopt;
  }
  constexpr std::string_view kKey = "MemAvailable:";
  for (const std::string& raw : SplitAt(bytes, '\n')) {
    std::string_view line = raw;
    if (!line.starts_with(kKey)) continue;
    line.remove_prefix(kKey.size());
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    std::uint64_t kib = 0;
    // The number must be followed by exactly " kB": "MemAvailable:   8123456 kB" gives 8123456 *
    // 1024 = 8318418944 bytes.
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), kib);
    if (error != std::errc() || end == line.data() || std::string_view(end, line.data() + line.size()) != " kB" ||
        kib > UINT64_MAX / 1024) {
      return std::nullopt;
    }
    return kib * 1024;
  }
  return std::nullopt;
}

}  // namespace lexivo
