// The word index: a directory of bucket keys held in memory and compressed buckets
// on disk, read on demand through a small most-recently-used cache.
//
// TIndexLookup finds every entry whose index key equals a query's key and, when asked,
// the entries of the roots the morpher derives from an inflected query. Entries carry
// the headword as stored, its parts of speech and usage labels and the offset of its
// root-word record. It also lists the headwords around a word and walks all headwords.
// Belongs to one TLxDatabase; not safe for concurrent use.
#ifndef LEXIVO_ENGINE_INDEX_LOOKUP_H_
#define LEXIVO_ENGINE_INDEX_LOOKUP_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "lexical/byte_stream.h"
#include "engine/data_compressor.h"
#include "lexical/lexical_types.h"
#include "engine/root_words.h"
#include "util/shared_text.h"

namespace lexivo {

class TLxDatabase;

// One index entry. Owned by its bucket; a caller must finish with it before the next
// bucket read can recycle it (the root record survives through its shared pointer).
class TIndexRec {
 public:
  std::u16string Word;     // the headword as stored
  std::u16string RootStr;  // the key under which the current lookup reached it
  TDerivedForm DerivedForm = TDerivedForm::Root;
  TWordUsages WordUsage = 0;
  TWordTypeSet WordTypes = 0;
  int32_t RootWordIndex = 0;  // offset of the root record from IndexRecordOffset

  const std::shared_ptr<TWordRootInfo>& RootInfo() const { return FRootInfo; }
  // Loads the root record from `area` (the bytes from IndexRecordOffset to the data
  // section) once per entry, then decides whether the entry is a derived form of
  // another root. Throws ELxError for an offset outside the area or a corrupt record.
  void LoadData(std::span<const uint8_t> area);

 private:
  std::shared_ptr<TWordRootInfo> FRootInfo;
};

// One bucket in memory: its entries sorted by index key (several may share a key).
class TIndexDiskRec {
 public:
  std::u16string IndexKey;  // the bucket's directory key

  int Count() const { return static_cast<int>(FCompWordsAndDat.size()); }
  TIndexRec& IndexRec(int i) { return *FCompWordsAndDat[i].Rec; }
  const TIndexRec& IndexRec(int i) const { return *FCompWordsAndDat[i].Rec; }
  const std::u16string& Key(int i) const { return FCompWordsAndDat[i].Key; }
  // Index of the first entry with `key`, or -1.
  int Find(std::u16string_view key) const;
  void ClearCompWordsAndDat() { FCompWordsAndDat.clear(); }
  void DeleteItem(int i);
  // For builders and tests: adds an entry and keeps the list sorted by key (stable).
  TIndexRec& AddEntry(std::u16string_view word, TWordUsages usage, int32_t root_word_index,
                      TWordTypeSet types);

  // Replaces the entries with the bucket stored in `bytes`. Throws ELxError for a
  // bucket without its 0 byte, too few entry records or an undecodable text.
  void ConvertFromDisk(std::span<const uint8_t> bytes, const TDataCompressor& comp);
  // Writes the bucket: the compressed entry text with its 0 byte, then per entry its
  // root-record offset (3 bytes) and parts of speech (2 bytes).
  void WriteToStream(TByteWriter& s, const TDataCompressor& comp) const;

 private:
  struct Line {
    std::u16string Key;
    std::unique_ptr<TIndexRec> Rec;
  };
  std::vector<Line> FCompWordsAndDat;
};

class TIndexLookup {
 public:
  // Called once per entry found, with the part-of-speech filter that applies to it.
  using TAddIndexPointersProc = std::function<void(TIndexRec& p, TWordTypeSet allowed)>;
  // Called before each form is looked up.
  using TOnIndexLookup = std::function<void(std::u16string_view s, TWordTypeSet t, TDerivedForm form)>;
  using TOnIndexWord = std::function<void(const std::u16string& word)>;

  explicit TIndexLookup(TLxDatabase& database);
  TIndexLookup(const TIndexLookup&) = delete;
  TIndexLookup& operator=(const TIndexLookup&) = delete;

  static constexpr int CacheLevel = 12;

  // Reads / writes the directory (keys as one LongUTF8 text joined by LF, then one
  // 3-byte offset per key) and then the database's substitution table. Reading
  // requires strictly ascending keys and offsets inside the bucket area; otherwise
  // throws ELxError and leaves the directory empty. With `owner` the keys are read in
  // place: the reader's bytes stay valid while it lives.
  void ReadIndexData(TByteReader& s, std::shared_ptr<const void> owner = nullptr);
  void SaveIndexData(TByteWriter& s) const;
  // For builders: the directory, keys strictly ascending with their bucket offsets.
  void SetDirectory(std::vector<std::u16string> keys, std::vector<int32_t> offsets);

  // The bucket that may hold key `h`: exact match, else the bucket before the
  // insertion point; false when `h` sorts before every bucket.
  bool GetIndexPointer(std::u16string_view h, std::u16string& hkey, int32_t& ix, int32_t& size) const;
  // Makes the bucket for `h` current (DiskRec()), through the cache. REQUIRES: file open.
  bool ReadIndexDiskRec(std::u16string_view h);
  // Reads the bucket for `h` into a new object the caller owns, bypassing the cache.
  bool GetIndexDiskRec(std::unique_ptr<TIndexDiskRec>& d, std::u16string_view h) const;

  // Delivers every entry under the key of `in_s` (an exact-case match first) and, with
  // `try_derived_forms`, one entry per candidate root of `in_s` read as an inflected
  // noun, verb or adjective. REQUIRES: the database is initialised and its file open.
  void Lookup(std::u16string_view in_s, const TAddIndexPointersProc& add_proc, bool try_derived_forms,
              bool load_root_info);

  void SetEmpty();
  bool CacheEnabled() const { return FCacheEnabled; }
  void SetCacheEnabled(bool enabled);

  // Headwords around `wd` (or the last lookup when empty), whole buckets at a time, in
  // index-key order, each with its usage set. Returns the position of `wd` in `s` (or
  // where it would stand), -1 when there is nothing to centre on (then `s` is untouched).
  int GetClosestWords(std::vector<TTaggedWord>& s, int num_above_below, std::u16string_view wd,
                      bool above_only);
  // Calls `do_add` for every headword of `lx_dat2` that is not a derived form (or, with
  // `equiv`, for every distinct index key). Entries whose record cannot be read are
  // skipped; returns their number.
  int ForEachIndexWord(TLxDatabase& lx_dat2, const TOnIndexWord& do_add, bool equiv);

  TIndexDiskRec& DiskRec() { return *FDiskRec; }
  // The directory's keys: their number, key `i` (REQUIRES: 0 <= i < KeyCount()), and a
  // copy of them all.
  size_t KeyCount() const { return FIndexOffsets.size(); }
  std::u16string Key(size_t i) const;
  std::vector<std::u16string> IndexStrings() const;
  const std::vector<int32_t>& IndexOffsets() const { return FIndexOffsets; }
  const std::u16string& LastLookupWord() const { return FLastLookupWord; }
  const std::u16string& LastLookupString() const { return FLastLookupString; }
  // Number of buckets read from the file since creation (for tests and benchmarks).
  int64_t BucketReads() const { return FBucketReads; }

  TOnIndexLookup OnIndexLookup;

 private:
  // Reads bucket `pos` of the directory into `d`.
  void ReadBucket(int pos, TIndexDiskRec& d) const;
  int DirectoryPosition(std::u16string_view key, bool& exact) const;
  // Key `i` as stored (UTF-8).
  std::string_view KeyBytes(size_t i) const {
    return FKeyText.View().substr(FKeyStarts[i], FKeyStarts[i + 1] - 1 - FKeyStarts[i]);
  }
  // Reads bucket `pos` through the cache and makes it current.
  TIndexDiskRec& CachedBucket(int pos);
  void Deliver(TIndexRec& rec, std::u16string_view root_str, TDerivedForm form, TWordTypeSet filter,
               bool load_root_info, const TAddIndexPointersProc& add_proc);

  TLxDatabase& Database;
  std::vector<std::unique_ptr<TIndexDiskRec>> DiskRecCache;  // least recently used first
  bool FCacheEnabled = true;
  std::u16string FLastLookupString;
  std::u16string FLastLookupWord;
  TIndexDiskRec NulDiskRec;
  TIndexDiskRec* FDiskRec = &NulDiskRec;
  // The keys as stored (UTF-8), one text joined by LF and read in place from the file:
  // key i runs from FKeyStarts[i] to the LF before FKeyStarts[i + 1] (the last start is
  // one past the text's end). No copy and no string per key keeps opening a database cheap.
  TSharedText FKeyText;
  std::vector<uint32_t> FKeyStarts{0};
  std::vector<int32_t> FIndexOffsets;
  mutable int64_t FBucketReads = 0;
};

}  // namespace lexivo

#endif  // LEXIVO_ENGINE_INDEX_LOOKUP_H_
