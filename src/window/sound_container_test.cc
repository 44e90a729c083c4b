/*
 * Tests SoundImage and FindSoundFile against sound files built in memory and written to a
 * temporary folder. Header() makes the shared 44-byte PCM header, and its size fields hold values
 * that belong to no sound in the file. AddSound appends a 2-byte little-endian total size and then
 * the samples. The tests check that each image carries its own RIFF and data sizes. They check
 * that damaged files and bad offsets throw ELxError with the fixed message. They also check that
 * the database's folder is searched before the system folder.
 */
#include "window/sound_container.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "lexical/errors.h"
#include "tests/synthetic_db.h"

namespace lexivo {
namespace {

using Bytes = std::vector<uint8_t>;

// The top byte is cast before its shift so that a byte of 0x80 or more is not shifted into the
// sign bit of an int.
uint32_t Le32(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// A 44-byte PCM header whose sizes name some other sound, as stored files have them.
Bytes Header() {
  Bytes h(44, 0);
  std::memcpy(h.data(), "RIFF", 4);
  // Byte 4 starts the RIFF size and byte 40 the data size. Their non-zero values let the tests see
  // that SoundImage overwrites both.
  h[4] = 0x99;
  std::memcpy(h.data() + 8, "WAVEfmt ", 8);
  h[16] = 16;
  h[20] = 1;   // PCM
  h[22] = 1;   // mono
  h[24] = 0x40, h[25] = 0x1F;  // 8000 Hz
  h[34] = 16;
  std::memcpy(h.data() + 36, "data", 4);
  h[40] = 0x77;
  return h;
}

// Appends a sound of `samples` bytes and returns its offset.
int64_t AddSound(Bytes& file, size_t samples, uint8_t fill) {
  const int64_t at = static_cast<int64_t>(file.size());
  // N counts the 44 header bytes too: 1000 samples give N = 1044 = 0x414, stored as 0x14 then
  // 0x04.
  const size_t n = samples + 44;
  file.push_back(static_cast<uint8_t>(n & 0xFF));
  file.push_back(static_cast<uint8_t>(n >> 8));
  file.insert(file.end(), samples, fill);
  return at;
}

void Write(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

TEST(SoundContainer, BuildsTheImageOfEachSoundWithItsOwnSizes) {
  testing::TempDir dir;
  Bytes file = Header();
  const int64_t first = AddSound(file, 1000, 0x11);
  const int64_t second = AddSound(file, 30, 0x22);
  const int64_t empty = AddSound(file, 0, 0);
  Write(dir.File("s.bin"), file);

  // The 1000-sample sound gives 1044 bytes: RIFF size 1044 - 8 = 1036, data size 1000, and samples
  // from byte 44 to the end.
  const Bytes a = SoundImage(dir.File("s.bin"), first);
  ASSERT_EQ(a.size(), 1044u);
  EXPECT_EQ(Le32(a, 4), 1044u - 8);
  EXPECT_EQ(Le32(a, 40), 1000u) << "the data chunk names this sound's samples";
  EXPECT_EQ(a[44], 0x11);
  EXPECT_EQ(a.back(), 0x11);
  const Bytes b = SoundImage(dir.File("s.bin"), second);
  ASSERT_EQ(b.size(), 74u);
  EXPECT_EQ(Le32(b, 40), 30u);
  EXPECT_EQ(b[44], 0x22);
  // A sound with no samples still yields the bare 44-byte header.
  EXPECT_EQ(SoundImage(dir.File("s.bin"), empty).size(), 44u);
}

TEST(SoundContainer, DamagedFilesAndOffsetsAreErrorsNotReads) {
  testing::TempDir dir;
  Bytes good = Header();
  const int64_t sound = AddSound(good, 100, 1);
  // The last sample is missing. (Built from a range: GCC 12 warns falsely about
  // shrinking a copy in place.)
  const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() - 1));
  Bytes small = good;
  small[static_cast<size_t>(sound)] = 43, small[static_cast<size_t>(sound) + 1] = 0;  // N under the header's size
  Bytes not_pcm = good;
  not_pcm[20] = 3;  // floating-point samples
  Bytes not_wave = good;
  std::memcpy(not_wave.data(), "RIFX", 4);
  struct Case {
    const char* name;
    Bytes file;
    int64_t offset;
  } cases[] = {
      {"offset inside the header", good, 3},
      {"offset 40", good, 40},
      {"negative offset", good, -2},
      {"offset past the end", good, static_cast<int64_t>(good.size())},
      {"offset far past the end", good, int64_t{1} << 40},
      {"samples past the end", cut, sound},
      {"size under 44", small, sound},
      {"not PCM", not_pcm, sound},
      {"not RIFF", not_wave, sound},
      {"shorter than a header", Bytes(20, 0), 44},
  };
  // Every case rewrites the same file, so each read sees only that case's bytes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(dir.File("s.bin"), c.file);
    try {
      SoundImage(dir.File("s.bin"), c.offset);
      ADD_FAILURE() << "no error";
    } catch (const ELxError& e) {
      EXPECT_STREQ(e.what(), "Error playing sound file");
    }
  }
  EXPECT_THROW(SoundImage(dir.File("missing.bin"), 44), ELxError);
}

TEST(SoundContainer, TheDatabasesFolderComesFirst) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.File("db"));
  std::filesystem::create_directories(dir.File("sys"));
  Write(dir.File("sys/sounds_free.bin"), Header());
  // With only sys holding the file, the system folder is chosen. Once db holds one too, the
  // database's folder wins.
  EXPECT_EQ(FindSoundFile(dir.File("db/lexivo.lx6"), dir.File("sys")), dir.File("sys/sounds_free.bin"));
  Write(dir.File("db/sounds_free.bin"), Header());
  EXPECT_EQ(FindSoundFile(dir.File("db/lexivo.lx6"), dir.File("sys")), dir.File("db/sounds_free.bin"));
  // Neither folder has the file and the system folder is empty, so the result is an empty path.
  EXPECT_EQ(FindSoundFile(dir.File("none/lexivo.lx6"), ""), "");
}

}  // namespace
}  // namespace lexivo
