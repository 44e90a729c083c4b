// How much physical memory the system can still hand out, as the kernel estimates it.
//
// Thread-safe.
#ifndef LEXIVO_UTIL_SYSTEM_MEMORY_H_
#define LEXIVO_UTIL_SYSTEM_MEMORY_H_

#include <cstdint>
#include <filesystem>
#include <optional>

namespace lexivo {

// Returns the "MemAvailable" figure of `meminfo` (the kernel's /proc/meminfo unless a
// test hands in its own) in bytes; nullopt when the file cannot be read or holds no
// readable figure.
std::optional<std::uint64_t> AvailablePhysicalMemory(
    const std::filesystem::path& meminfo = "/proc/meminfo");

}  // namespace lexivo

#endif  // LEXIVO_UTIL_SYSTEM_MEMORY_H_
