/*
 * Tests AvailablePhysicalMemory against the live /proc/meminfo and against small meminfo files
 * written into a fresh mkdtemp folder, each case pairing file content with the expected byte count
 * or nullopt.
 */
#include "util/system_memory.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace lexivo {
namespace {

namespace fs = std::filesystem;

TEST(AvailablePhysicalMemoryTest, ReadsTheKernelsFigure) {
  const auto available = AvailablePhysicalMemory();
  ASSERT_TRUE(available.has_value());
  EXPECT_GT(*available, 0u);
  // The kernel gives the figure in kB, so the byte count is expected to be a whole multiple of
  // 1024.
  EXPECT_EQ(*available % 1024, 0u);
}

TEST(AvailablePhysicalMemoryTest, ParsesKibibytesAndRefusesOddFigures) {
  std::string pattern = (fs::temp_directory_path() / "lexivo-meminfo-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path file = fs::path(pattern) / "meminfo";
  struct Case {
    const char* content;
    std::optional<std::uint64_t> bytes;
  };
  // Each kB figure times 1024 is the expected byte count: 8388608 kB gives 8589934592, while
  // 18014398509481984 kB is 2^54, which times 2^10 reaches 2^64 and no longer fits in 64 bits.
  const std::vector<Case> cases = {
      {"MemTotal:       16000000 kB\nMemFree:  1 kB\nMemAvailable:    8388608 kB\n", 8589934592ull},
      {"MemAvailable: 0 kB\n", 0ull},
      {"MemAvailable:  4294967296 kB\n", 4398046511104ull},  // beyond 32 bits: no clamp
      {"MemTotal: 1 kB\n", std::nullopt},
      {"MemAvailable: -1 kB\n", std::nullopt},
      {"MemAvailable: 12 MB\n", std::nullopt},
      {"MemAvailable: 99999999999999999999 kB\n", std::nullopt},
      {"MemAvailable: 18014398509481984 kB\n", std::nullopt},  // bytes beyond 64 bits
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    std::ofstream(file) << c.content;
    EXPECT_EQ(AvailablePhysicalMemory(file), c.bytes) << c.content;
  }
  EXPECT_EQ(AvailablePhysicalMemory(fs::path(pattern) / "missing"), std::nullopt);
  fs::remove_all(pattern);
}

}  // namespace
}  // namespace lexivo
