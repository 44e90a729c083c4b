// The word-sounds table: how common each dictionary word (and each common inflected
// form, "writing") is, and which common words share a sound key (suggest/sound_key.h). The suggestions use both to put the word a
// writer meant first: a common word before a rare one at the same distance, and a word
// spelt by ear ("kwik") next to the word it sounds like ("quick").
//
// The table rides in the database's data section after the morpher lists and before
// the notice, which readers never interpret; a reader that does not know it reads the
// file as before, and a file without it (built before the table existed) simply gives
// no commonness and no sounds-alike words. Stored format, all integers little-endian:
//
//   "LXWS"  Int32 body length, then the body:
//   Int32 version: 2; 1 for a table built before the common inflected forms were
//         listed (the layout is the same)
//   Int32 N, then N UInt32 ascending: (hash of the lower-cased word >> 4) << 4 | level,
//         level 1..10 for SCOWL sizes 10, 20, 35, 40, 50, 55, 60, 70, 80, 95
//   Int32 S (slots, a power of two), then S + 1 T3Byte offsets into the group area:
//         slot i holds the groups whose key hashes to i, from offset i to offset i + 1
//   Int32 G, then G bytes of groups: a check byte (the key's hash >> 24), a length
//         (1 byte, or 255 then Int32) and the members' UTF-8 joined by LF, compressed
//         with the database's substitution table
//
// The hash is 32-bit FNV-1a over UTF-8 (of the lower-cased word, or of the key). A
// word that hashes like a listed one takes its level (some 1 in 5,000 of the words
// outside the lists), and 1 in 256 of the keys that share a slot with another get its
// words too: both are ranking hints, never a claim that a word exists.
//
// TWordSounds reads a table in place; it holds views into the bytes it was given,
// which must outlive it. Thread-compatible.
#ifndef LEXIVO_SUGGEST_WORD_SOUNDS_H_
#define LEXIVO_SUGGEST_WORD_SOUNDS_H_

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data_compressor.h"

namespace lexivo {

// Commonness level of a word: 0 when the word is in no list (rare, or no table),
// 1 for the commonest (SCOWL size 10) to 10 (size 95).
constexpr int kLevelUnknown = 0;
constexpr int kLevelCount = 10;
// The level of SCOWL size `size` (10, 20, ... 95); 0 for another number.
int LevelOfScowlSize(int size);

class TWordSounds {
 public:
  static constexpr std::string_view kTag = "LXWS";

  // Reads the table at the start of `bytes` (which may go on after it); nullopt when
  // `bytes` does not begin with the tag (no table) or the table is of a later version.
  // Throws ELxError for a table that is there but corrupt. `comp` must outlive the
  // reader.
  static std::optional<TWordSounds> Read(std::span<const uint8_t> bytes, const TDataCompressor& comp);

  // The commonness level of `word` (letter case ignored); kLevelUnknown when unlisted.
  int Level(std::u16string_view word) const;
  // Whether the levels cover the common inflected forms ("writing") as well as the
  // headwords; when they do, a form left unlisted is known to be no common one.
  bool FormsListed() const { return forms_listed_; }
  // The words filed under sound key `key`, in stored order. Throws ELxError for a
  // corrupt group.
  std::vector<std::u16string> Words(std::string_view key) const;

  // For builders: the table's bytes (tag and length included). `levels` maps words to
  // levels 1..10; `groups` maps sound keys to their words. Throws ELxError for a level
  // out of range or a word holding LF.
  static std::string Write(const std::map<std::u16string, int>& levels,
                           const std::map<std::string, std::vector<std::u16string>>& groups,
                           const TDataCompressor& comp);

 private:
  TWordSounds(const TDataCompressor& comp) : comp_(&comp) {}

  const TDataCompressor* comp_;
  std::span<const uint8_t> levels_;   // N × 4 bytes
  std::span<const uint8_t> slots_;    // (S + 1) × 3 bytes
  uint32_t slot_count_ = 0;
  std::span<const uint8_t> groups_;
  bool forms_listed_ = false;
};

}  // namespace lexivo

#endif  // LEXIVO_SUGGEST_WORD_SOUNDS_H_
