/*
 * Reads and writes the word-sounds table. Write packs each word's hash and level into a sorted
 * array, and files each sound key's words as a compressed group in one of a power-of-two number of
 * slots. Read checks the tag, version and every count and offset, then keeps views into the
 * caller's bytes. Level binary-searches the array by masked hash. Words masks the key's hash to a
 * slot, skips groups whose check byte differs, and expands and splits the rest. Writer and readers
 * must agree on the hash, the slot mask and the length encoding.
 */
#include "suggest/word_sounds.h"

#include <algorithm>

#include "lexical/byte_stream.h"
#include "lexical/errors.h"
#include "util/text.h"

namespace lexivo {

namespace {

// Read accepts this and the older version, and sets forms_listed_ only for this one.
constexpr int32_t kVersion = 2;
constexpr int32_t kVersionWithoutForms = 1;  // same layout
constexpr uint32_t kLevelMask = 0xF;
// Index i holds the SCOWL size of level i + 1, so every level, 10 at most, fits the four bits
// kLevelMask keeps free.
constexpr int kScowlSizes[kLevelCount] = {10, 20, 35, 40, 50, 55, 60, 70, 80, 95};
// Write doubles the slot count until slots × 4 reaches the member count: 10 words go 1, 2, 4,
// since 4 × 4 = 16 ≥ 10.
constexpr size_t kWordsPerSlot = 4;  // about; the slot count is a power of two

// 32-bit FNV-1a with its standard offset basis and prime.
uint32_t Fnv1a(std::string_view bytes) {
  uint32_t h = 2166136261u;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

// Tells apart the keys that share a slot (all but 1 in 256 of them).
uint8_t KeyCheck(std::string_view key) { return static_cast<uint8_t>(Fnv1a(key) >> 24); }

// The low four bits are cleared so that a level can be ORed into them; hashes differing only there
// count as one word.
uint32_t WordHash(std::u16string_view word) { return Fnv1a(Utf16ToUtf8(LowerCase(word))) & ~kLevelMask; }

uint32_t LoadU32(std::span<const uint8_t> b, size_t i) {
  return uint32_t{b[i]} | uint32_t{b[i + 1]} << 8 | uint32_t{b[i + 2]} << 16 | uint32_t{b[i + 3]} << 24;
}

uint32_t Load3(std::span<const uint8_t> b, size_t i) {
  return uint32_t{b[i]} | uint32_t{b[i + 1]} << 8 | uint32_t{b[i + 2]} << 16;
}

[[noreturn]] void Corrupt(const std::string& what) { ThrowCorrupt("word-sounds table: " + what); }

}  // namespace

// Linear search over the ten sizes: 35 gives 3, and 30 gives kLevelUnknown.
int LevelOfScowlSize(int size) {
  for (int i = 0; i < kLevelCount; ++i)
    if (kScowlSizes[i] == size) return i + 1;
  return kLevelUnknown;
}

std::optional<TWordSounds> TWordSounds::Read(std::span<const uint8_t> bytes, const TDataCompressor& comp) {
  // A missing tag means no table rather than an error, so files without one still load.
  if (bytes.size() < kTag.size() ||
      std::string_view(reinterpret_cast<const char*>(bytes.data()), kTag.size()) != kTag)
    return std::nullopt;
  TByteReader outer(bytes.subspan(kTag.size()), "word-sounds table");
  const int32_t length = outer.ReadI32();
  // The length is checked against what follows it, so trailing bytes such as the notice are
  // allowed, but a cut-off table throws.
  if (length < 0 || static_cast<size_t>(length) > outer.Remaining()) Corrupt("length outside the file");
  TByteReader s(bytes.subspan(kTag.size() + 4, static_cast<size_t>(length)), "word-sounds table");
  const int32_t version = s.ReadI32();
  if (version != kVersion && version != kVersionWithoutForms) return std::nullopt;  // a later format: no table
  TWordSounds t(comp);
  t.forms_listed_ = version == kVersion;
  const int32_t n = s.ReadI32();
  // Dividing Remaining by 4 instead of multiplying n keeps the comparison from overflowing.
  if (n < 0 || static_cast<size_t>(n) > s.Remaining() / 4) Corrupt("level count outside the table");
  t.levels_ = std::span(reinterpret_cast<const uint8_t*>(s.ReadBytes(static_cast<size_t>(n) * 4).data()),
                        static_cast<size_t>(n) * 4);
  const int32_t slots = s.ReadI32();
  // A power of two lets Words pick a slot with a mask; the S + 1 offsets of 3 bytes each must also
  // fit.
  if (slots <= 0 || (slots & (slots - 1)) != 0 || static_cast<size_t>(slots) + 1 > s.Remaining() / 3)
    Corrupt("slot count outside the table");
  t.slot_count_ = static_cast<uint32_t>(slots);
  const size_t slot_bytes = (static_cast<size_t>(slots) + 1) * 3;
  t.slots_ = std::span(reinterpret_cast<const uint8_t*>(s.ReadBytes(slot_bytes).data()), slot_bytes);
  const int32_t g = s.ReadI32();
  if (g < 0 || static_cast<size_t>(g) > s.Remaining()) Corrupt("group area outside the table");
  t.groups_ = std::span(reinterpret_cast<const uint8_t*>(s.ReadBytes(static_cast<size_t>(g)).data()),
                        static_cast<size_t>(g));
  // Words takes subspans from consecutive offsets, so each pair must run forward and end inside
  // the group area.
  for (uint32_t i = 0; i < t.slot_count_; ++i)
    if (Load3(t.slots_, i * 3) > Load3(t.slots_, (i + 1) * 3) || Load3(t.slots_, (i + 1) * 3) > t.groups_.size())
      Corrupt("slot offsets outside the group area");
  return t;
}

int TWordSounds::Level(std::u16string_view word) const {
  const uint32_t h = WordHash(word);
  // Lower-bound search on the masked hash; Write emits the entries ascending because they come
  // from a map keyed by hash.
  size_t lo = 0, hi = levels_.size() / 4;
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if ((LoadU32(levels_, mid * 4) & ~kLevelMask) < h)
      lo = mid + 1;
    else
      hi = mid;
  }
  // Only an exact masked match counts: a stored hash | 3 gives level 3.
  if (lo < levels_.size() / 4) {
    const uint32_t v = LoadU32(levels_, lo * 4);
    if ((v & ~kLevelMask) == h) return static_cast<int>(v & kLevelMask);
  }
  return kLevelUnknown;
}

std::vector<std::u16string> TWordSounds::Words(std::string_view key) const {
  std::vector<std::u16string> out;
  const uint32_t slot = Fnv1a(key) & (slot_count_ - 1);
  const size_t from = Load3(slots_, slot * 3), to = Load3(slots_, (slot + 1) * 3);
  // Group lengths are read inside this slot's bytes, so a length running past the slot end is
  // corrupt rather than reading the next slot.
  TByteReader s(groups_.subspan(from, to - from), "word-sounds group");
  while (s.Remaining() > 0) {
    const uint8_t check = s.ReadByte();
    // 255 announces a 4-byte length; 0 to 254 are the length itself.
    size_t len = s.ReadByte();
    if (len == 255) {
      const int32_t long_len = s.ReadI32();
      if (long_len < 0) Corrupt("negative group length");
      len = static_cast<size_t>(long_len);
    }
    // The packed bytes are read even when the check fails, to step to the next group.
    const std::string_view packed = s.ReadBytes(len);
    if (check != KeyCheck(key)) continue;
    const std::string text = comp_->Expand(packed);
    size_t i = 0;
    while (i < text.size()) {
      size_t j = text.find('\n', i);
      if (j == std::string::npos) j = text.size();
      // Empty pieces are skipped: "a\n\nb" gives "a" and "b".
      if (j > i) out.push_back(Utf8ToUtf16(std::string_view(text).substr(i, j - i)));
      i = j + 1;
    }
  }
  return out;
}

std::string TWordSounds::Write(const std::map<std::u16string, int>& levels,
                               const std::map<std::string, std::vector<std::u16string>>& groups,
                               const TDataCompressor& comp) {
  TByteWriter body("word-sounds table");
  body.WriteI32(kVersion);
  std::map<uint32_t, int> by_hash;  // the commoner level wins a shared hash
  for (const auto& [word, level] : levels) {
    // Level 0 would read back as kLevelUnknown, and above 10 there is no SCOWL size.
    if (level < 1 || level > kLevelCount) throw ELxError("word-sounds table: level out of range for " + U8(word));
    auto [it, added] = by_hash.emplace(WordHash(word), level);
    // Two words on one hash with levels 3 and 7 keep 3.
    if (!added) it->second = std::min(it->second, level);
  }
  body.WriteI32(static_cast<int32_t>(by_hash.size()));
  for (const auto& [hash, level] : by_hash) body.WriteU32(hash | static_cast<uint32_t>(level));

  size_t words = 0;
  for (const auto& [key, members] : groups) words += members.size();
  uint32_t slots = 1;
  while (slots * kWordsPerSlot < words) slots <<= 1;
  std::vector<std::string> slot_text(slots);
  for (const auto& [key, members] : groups) {
    if (members.empty()) continue;
    TByteWriter g("word-sounds group");
    std::string text;
    for (const std::u16string& m : members) {
      // LF separates members, so a word holding one would split in two when read.
      if (m.find(u'\n') != std::u16string::npos) throw ELxError("word-sounds table: a word holds a line break");
      if (!text.empty()) text += '\n';
      text += Utf16ToUtf8(m);
    }
    const std::string packed = comp.Compress(text);
    g.WriteByte(KeyCheck(key));
    // A 254-byte group takes one length byte; a 255-byte one takes 255, then Int32 255.
    if (packed.size() < 255) {
      g.WriteByte(static_cast<uint8_t>(packed.size()));
    } else {
      g.WriteByte(255);
      g.WriteI32(static_cast<int32_t>(packed.size()));
    }
    g.WriteBytes(packed);
    // Groups sharing a slot are concatenated in key order.
    slot_text[Fnv1a(key) & (slots - 1)] += g.Data();
  }
  body.WriteI32(static_cast<int32_t>(slots));
  std::string area;
  for (const std::string& t : slot_text) {
    body.Write3Byte(static_cast<int64_t>(area.size()));
    area += t;
  }
  // The final offset closes the last slot, giving S + 1 offsets.
  body.Write3Byte(static_cast<int64_t>(area.size()));
  body.WriteI32(static_cast<int32_t>(area.size()));
  body.WriteBytes(area);

  TByteWriter out("word-sounds table");
  out.WriteBytes(kTag);
  out.WriteI32(static_cast<int32_t>(body.Data().size()));
  out.WriteBytes(body.Data());
  return out.Take();
}

}  // namespace lexivo
