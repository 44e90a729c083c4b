#include "util/wav_header.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lexivo {
namespace {

void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void PutTag(std::vector<uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}

struct TWavFields {
  uint16_t Format = 1, Channels = 1, Bits = 16;
  uint32_t Rate = 22050;
  bool ListChunk = false;        // an odd-sized chunk before "fmt "
  uint32_t DataClaim = 0;        // the data chunk's stated size (0: the real one)
  size_t DataBytes = 100;
};

std::vector<uint8_t> Wav(const TWavFields& s) {
  std::vector<uint8_t> b;
  PutTag(b, "RIFF");
  Put32(b, 0);
  PutTag(b, "WAVE");
  if (s.ListChunk) {
    PutTag(b, "LIST");
    Put32(b, 3);
    for (uint8_t v : {1, 2, 3, 0}) b.push_back(v);  // padded to even
  }
  PutTag(b, "fmt ");
  Put32(b, 16);
  Put16(b, s.Format);
  Put16(b, s.Channels);
  Put32(b, s.Rate);
  Put32(b, s.Rate * s.Channels * s.Bits / 8);
  Put16(b, static_cast<uint16_t>(s.Channels * s.Bits / 8));
  Put16(b, s.Bits);
  PutTag(b, "data");
  Put32(b, s.DataClaim ? s.DataClaim : static_cast<uint32_t>(s.DataBytes));
  b.resize(b.size() + s.DataBytes, 0x10);
  return b;
}

TEST(WavHeaderTest, ReadsPcmAndRejectsWhatCannotBePlayed) {
  const struct {
    const char* name;
    TWavFields fields;
    bool ok;
    size_t offset, size;
  } cases[] = {
      {"mono 16-bit", {}, true, 44, 100},
      {"chunk before fmt", {.ListChunk = true}, true, 56, 100},
      {"stereo 8-bit", {.Channels = 2, .Bits = 8, .DataBytes = 7}, true, 44, 6},
      {"data claims more than there is", {.DataClaim = 1000000, .DataBytes = 10}, true, 44, 10},
      {"compressed", {.Format = 2}, false, 0, 0},
      {"24-bit", {.Bits = 24}, false, 0, 0},
      {"no channels", {.Channels = 0}, false, 0, 0},
      {"absurd rate", {.Rate = 5}, false, 0, 0},
      {"no samples", {.DataBytes = 0}, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<TWavFormat> f = ReadWavHeader(Wav(c.fields));
    ASSERT_EQ(f.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(f->DataOffset, c.offset);
    EXPECT_EQ(f->DataSize, c.size);
  }
  // The sound file's shared header has no samples of its own.
  const std::optional<TWavFormat> bare = ReadWavHeader(Wav({.DataBytes = 0}), TWavSamples::kMayBeEmpty);
  ASSERT_TRUE(bare.has_value());
  EXPECT_EQ(bare->DataOffset, 44u);
  EXPECT_EQ(bare->DataSize, 0u);
}

TEST(WavHeaderTest, TruncatedOrForeignImagesAreRejected) {
  const std::vector<uint8_t> whole = Wav({});
  for (size_t n : {0u, 4u, 11u, 12u, 20u, 36u, 43u, 44u}) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(ReadWavHeader(std::span(whole.data(), n)).has_value());
  }
  std::vector<uint8_t> riff_avi = whole;
  riff_avi[8] = 'A';
  EXPECT_FALSE(ReadWavHeader(riff_avi).has_value());
  // A chunk whose size runs past the end stops the walk.
  std::vector<uint8_t> huge_chunk = Wav({.ListChunk = true});
  huge_chunk[16] = 0xFF;
  huge_chunk[17] = 0xFF;
  EXPECT_FALSE(ReadWavHeader(huge_chunk).has_value());
}

}  // namespace
}  // namespace lexivo
