/*
 * Reads and writes the word index and answers lookups in it. The index is a directory of keys,
 * each with an offset into a bucket area, and each bucket holds entries with a headword, usage
 * labels, parts of speech and a root-record offset. A query's key is binary-searched in the
 * directory to choose the one bucket that can hold it. That bucket is decoded through a small
 * cache of recently used buckets, and the matching entries are passed to a callback, with their
 * root records loaded when asked.
 */
#include "engine/index_lookup.h"

#include <algorithm>
#include <cstring>

#include "lexical/errors.h"
#include "lexical/index_key.h"
#include "engine/lx_database.h"
#include "util/text.h"

namespace lexivo {

// ---- TIndexRec ----

void TIndexRec::LoadData(std::span<const uint8_t> area) {
  if (!FRootInfo) {
    if (RootWordIndex < 0 || static_cast<size_t>(RootWordIndex) >= area.size())
      ThrowCorrupt("root-word record of \"" + U8(Word) + "\" lies outside the root-word area");
    auto info = std::make_shared<TWordRootInfo>();
    info->RootWord = Word;
    TByteReader r(area, "root-word record of \"" + U8(Word) + "\"");
    r.Seek(static_cast<size_t>(RootWordIndex));
    info->LoadFromStream(r);
    FRootInfo = std::move(info);
  }
  // The record names another root in its first see-also line: this headword is a form
  // of that root (better -> good).
  const auto& see_also = FRootInfo->SeeAlso;
  if (!see_also.empty() && !see_also[0].empty() && see_also[0] != Word) {
    FRootInfo->IsDerivedForm = true;
    FRootInfo->RootWord = see_also[0];
    DerivedForm = TDerivedForm::OtherDerived;
  } else {
    FRootInfo->RootWord = Word;
  }
}

// ---- TIndexDiskRec ----

int TIndexDiskRec::Find(std::u16string_view key) const {
  auto it = std::lower_bound(FCompWordsAndDat.begin(), FCompWordsAndDat.end(), key,
                             [](const Line& l, std::u16string_view k) { return l.Key < k; });
  if (it == FCompWordsAndDat.end() || it->Key != key) return -1;
  return static_cast<int>(it - FCompWordsAndDat.begin());
}

void TIndexDiskRec::DeleteItem(int i) { FCompWordsAndDat.erase(FCompWordsAndDat.begin() + i); }

TIndexRec& TIndexDiskRec::AddEntry(std::u16string_view word, TWordUsages usage, int32_t root_word_index,
                                   TWordTypeSet types) {
  auto rec = std::make_unique<TIndexRec>();
  rec->Word = word;
  rec->WordUsage = usage;
  rec->RootWordIndex = root_word_index;
  rec->WordTypes = types;
  std::u16string key = MakeIndexKey(word);
  auto it = std::upper_bound(FCompWordsAndDat.begin(), FCompWordsAndDat.end(), key,
                             [](const std::u16string& k, const Line& l) { return k < l.Key; });
  auto inserted = FCompWordsAndDat.insert(it, Line{std::move(key), std::move(rec)});
  return *inserted->Rec;
}

void TIndexDiskRec::ConvertFromDisk(std::span<const uint8_t> bytes, const TDataCompressor& comp) {
  FCompWordsAndDat.clear();
  TByteReader r(bytes, "index bucket \"" + U8(IndexKey) + "\"");
  if (bytes.empty()) r.Fail("empty bucket");
  // A 0 first byte means a bucket with no entries, while an empty span is a corrupt bucket.
  if (bytes[0] == 0) return;
  // The compressed entry text runs to the first 0 byte; after it come 5-byte records, 3 bytes of
  // root-record offset and 2 of parts of speech, one per entry in text order.
  auto nul = std::find(bytes.begin(), bytes.end(), uint8_t{0});
  if (nul == bytes.end()) r.Fail("entry text without its end mark");
  size_t text_len = static_cast<size_t>(nul - bytes.begin());
  std::u16string text = Utf8ToUtf16(comp.Expand(r.ReadBytes(text_len)));
  r.ReadByte();
  std::vector<std::u16string> entries = SplitAt(text, u';');
  // Checked before any record is read: 2 entries need 10 bytes after the 0 byte, so with 7 left
  // the error reports room for only 1.
  if (entries.size() * 5 > r.Remaining())
    r.Fail(std::to_string(entries.size()) + " entries but room for only " + std::to_string(r.Remaining() / 5) +
           " entry records");
  FCompWordsAndDat.reserve(entries.size());
  for (auto& e : entries) {
    auto rec = std::make_unique<TIndexRec>();
    // Only the last caret starts usage letters, and bits outside the mask are dropped; an entry
    // without a caret keeps usage 0.
    size_t caret = e.rfind(u'^');
    if (caret != std::u16string::npos) {
      rec->WordUsage = LettersToUsages(std::u16string_view(e).substr(caret + 1)) & kAllUsagesMask;
      e.resize(caret);
    }
    rec->RootWordIndex = r.Read3Byte();
    rec->WordTypes = r.ReadU16() & kAllWordTypes;
    std::u16string key = MakeIndexKey(e);
    rec->Word = std::move(e);
    FCompWordsAndDat.push_back(Line{std::move(key), std::move(rec)});
  }
  // The builder writes buckets in key order; only a bucket of another origin is sorted.
  auto by_key = [](const Line& a, const Line& b) { return a.Key < b.Key; };
  if (!std::is_sorted(FCompWordsAndDat.begin(), FCompWordsAndDat.end(), by_key))
    std::stable_sort(FCompWordsAndDat.begin(), FCompWordsAndDat.end(), by_key);
}

void TIndexDiskRec::WriteToStream(TByteWriter& s, const TDataCompressor& comp) const {
  std::u16string text;
  for (size_t i = 0; i < FCompWordsAndDat.size(); ++i) {
    const TIndexRec& rec = *FCompWordsAndDat[i].Rec;
    // Semicolon separates entries, caret starts usage letters and 0 ends the text, so a word
    // holding any of them, or an empty word, could not be read back and is refused.
    if (rec.Word.empty() || rec.Word.find_first_of(std::u16string_view(u";^\0", 3)) != std::u16string::npos)
      s.Fail("headword \"" + U8(rec.Word) + "\" cannot be stored in an index bucket");
    if (i) text += u';';
    text += rec.Word;
    if (rec.WordUsage) text += u'^' + UsagesToLetters(rec.WordUsage);
  }
  s.WriteBytes(comp.Compress(Utf16ToUtf8(text)));
  s.WriteByte(0);
  if (text.empty()) return;
  for (const auto& line : FCompWordsAndDat) {
    s.Write3Byte(line.Rec->RootWordIndex);
    s.WriteU16(line.Rec->WordTypes);
  }
}

// ---- TIndexLookup ----

TIndexLookup::TIndexLookup(TLxDatabase& database) : Database(database) {}

void TIndexLookup::ReadIndexData(TByteReader& s, std::shared_ptr<const void> owner) {
  // Emptied first, and the new members are set only after every check passes, so a failed read
  // leaves an empty directory.
  SetEmpty();
  const int32_t length = s.ReadI32();
  if (length < 0) s.Fail("negative length " + std::to_string(length));
  std::string_view text = s.ReadBytes(static_cast<size_t>(length));
  if (size_t nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  // starts holds each key's first byte plus a final value one past an imagined LF after the text:
  // for "ab\ncd" it is {0, 3, 6}, giving key 0 as bytes 0 to 1 and key 1 as bytes 3 to 4; an empty
  // text leaves {0} and no keys.
  std::vector<uint32_t> starts{0};
  if (!text.empty()) {
    starts.reserve(text.size() / 8);
    for (const char* p = text.data(); (p = static_cast<const char*>(std::memchr(p, '\n', text.data() + text.size() - p)));)
      starts.push_back(static_cast<uint32_t>(++p - text.data()));
    starts.push_back(static_cast<uint32_t>(text.size() + 1));
  }
  const size_t count = starts.size() - 1;
  // Each key needs a 3-byte offset, so the count is checked against the bytes left before any
  // offset is read.
  if (count * 3 > s.Remaining()) s.Fail("index directory has more keys than bucket offsets");
  std::vector<int32_t> offsets;
  offsets.reserve(count);
  for (size_t i = 0; i < count; ++i) offsets.push_back(s.Read3Byte());
  auto key = [&](size_t i) { return text.substr(starts[i], starts[i + 1] - 1 - starts[i]); };
  const int32_t index_end = Database.DataFileData.IndexEnd;
  for (size_t i = 0; i < count; ++i) {
    // Keys are compared in UTF-16 order, the order SetDirectory enforces and DirectoryPosition
    // searches in.
    if (i > 0 && CompareUtf8AsUtf16(key(i - 1), key(i)) >= 0)
      s.Fail("index directory keys out of order at \"" + std::string(key(i)) + "\"");
    if (i > 0 && offsets[i] <= offsets[i - 1])
      s.Fail("index bucket offsets do not ascend at \"" + std::string(key(i)) + "\"");
    if (offsets[i] >= index_end) s.Fail("index bucket \"" + std::string(key(i)) + "\" starts past the bucket area");
  }
  Database.Compressor().ReadCompData(s);
  // With an owner the keys stay a view into the reader's bytes, which the owner keeps alive;
  // without one the text is copied.
  FKeyText = owner ? TSharedText(text, std::move(owner)) : TSharedText(std::string(text));
  FKeyStarts = std::move(starts);
  FIndexOffsets = std::move(offsets);
}

void TIndexLookup::SaveIndexData(TByteWriter& s) const {
  s.WriteLongBytes(FKeyText);
  for (int32_t off : FIndexOffsets) s.Write3Byte(off);
  Database.Compressor().SaveCompData(s);
}

void TIndexLookup::SetDirectory(std::vector<std::u16string> keys, std::vector<int32_t> offsets) {
  if (keys.size() != offsets.size()) throw ELxError("index directory: one offset per key is required");
  for (size_t i = 0; i < keys.size(); ++i) {
    // LF separates keys in the stored text and a NUL would cut it short when read, so neither may
    // appear in a key.
    if (keys[i].find_first_of(std::u16string_view(u"\n\0", 2)) != std::u16string::npos)
      throw ELxError("index directory key \"" + U8(keys[i]) + "\" holds a line break");
    // Strictly ascending keys rule out duplicates, and the offsets must ascend with them, matching
    // the checks ReadIndexData makes.
    if (i > 0 && (!(keys[i - 1] < keys[i]) || offsets[i] <= offsets[i - 1]))
      throw ELxError("index directory keys and offsets must ascend strictly");
  }
  SetEmpty();
  std::string text;
  std::vector<uint32_t> starts{0};
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i) text += '\n';
    text += U8(keys[i]);
    starts.push_back(static_cast<uint32_t>(text.size() + 1));
  }
  FKeyText = TSharedText(std::move(text));
  FKeyStarts = std::move(starts);
  FIndexOffsets = std::move(offsets);
}

std::u16string TIndexLookup::Key(size_t i) const { return Utf8ToUtf16(KeyBytes(i)); }

std::vector<std::u16string> TIndexLookup::IndexStrings() const {
  std::vector<std::u16string> keys;
  keys.reserve(KeyCount());
  for (size_t i = 0; i < KeyCount(); ++i) keys.emplace_back(Key(i));
  return keys;
}

int TIndexLookup::DirectoryPosition(std::u16string_view key, bool& exact) const {
  const std::string bytes = Utf16ToUtf8(key);
  // A lower-bound binary search: lo ends at the first key not less than `key`, or at KeyCount();
  // exact is set only when that key's bytes are equal.
  size_t lo = 0, hi = KeyCount();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (CompareUtf8AsUtf16(KeyBytes(mid), bytes) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  exact = lo < KeyCount() && KeyBytes(lo) == bytes;
  return static_cast<int>(lo);
}

bool TIndexLookup::GetIndexPointer(std::u16string_view h, std::u16string& hkey, int32_t& ix, int32_t& size) const {
  bool exact = false;
  int pos = DirectoryPosition(h, exact);
  // Without an exact match, the bucket before the insertion point is the one whose range covers
  // `h`; with offsets {0, 120, 300} and IndexEnd 410, a key between keys 1 and 2 gives pos 1, ix
  // 120 and size 180, and one after the last key gives pos 2 and size 110.
  if (!exact) --pos;
  if (pos < 0) return false;
  hkey = Key(static_cast<size_t>(pos));
  ix = FIndexOffsets[pos];
  int32_t next = static_cast<size_t>(pos) + 1 < FIndexOffsets.size() ? FIndexOffsets[pos + 1]
                                                                      : Database.DataFileData.IndexEnd;
  size = next - ix;
  return true;
}

void TIndexLookup::ReadBucket(int pos, TIndexDiskRec& d) const {
  int32_t ix = FIndexOffsets[pos];
  int32_t end = static_cast<size_t>(pos) + 1 < FIndexOffsets.size() ? FIndexOffsets[pos + 1]
                                                                     : Database.DataFileData.IndexEnd;
  std::span<const uint8_t> area = Database.BucketArea();
  d.IndexKey = Key(static_cast<size_t>(pos));
  // A bucket ends where the next begins and the last one ends at IndexEnd; the span must lie
  // inside the bucket area before the read counter rises.
  if (ix < 0 || end <= ix || static_cast<size_t>(end) > area.size())
    ThrowCorrupt("index bucket \"" + U8(d.IndexKey) + "\" lies outside the bucket area");
  ++FBucketReads;
  d.ConvertFromDisk(area.subspan(static_cast<size_t>(ix), static_cast<size_t>(end - ix)), Database.Compressor());
}

TIndexDiskRec& TIndexLookup::CachedBucket(int pos) {
  const std::u16string key = Key(static_cast<size_t>(pos));
  if (FCacheEnabled) {
    // A hit moves the bucket to the back, the most recently used end, and makes it current without
    // reading the file.
    for (size_t i = 0; i < DiskRecCache.size(); ++i) {
      if (DiskRecCache[i]->IndexKey == key) {
        std::rotate(DiskRecCache.begin() + static_cast<std::ptrdiff_t>(i),
                    DiskRecCache.begin() + static_cast<std::ptrdiff_t>(i) + 1, DiskRecCache.end());
        FDiskRec = DiskRecCache.back().get();
        return *FDiskRec;
      }
    }
  }
  std::unique_ptr<TIndexDiskRec> d;
  // A new object is made while the enabled cache is below CacheLevel, or when the cache is empty;
  // otherwise the least recently used bucket is taken from the front and reused, which invalidates
  // entries handed out from it. With the cache off it holds at most one bucket, reused on each
  // read.
  if ((FCacheEnabled && DiskRecCache.size() < static_cast<size_t>(CacheLevel)) || DiskRecCache.empty()) {
    d = std::make_unique<TIndexDiskRec>();
  } else {
    d = std::move(DiskRecCache.front());
    DiskRecCache.erase(DiskRecCache.begin());
  }
  // The reused object has left the cache, so the empty bucket stays current until the read
  // succeeds.
  FDiskRec = &NulDiskRec;
  // A bucket enters the cache only once it was read whole, so a failed read never
  // leaves an empty bucket behind that later lookups would trust.
  ReadBucket(pos, *d);
  DiskRecCache.push_back(std::move(d));
  FDiskRec = DiskRecCache.back().get();
  return *FDiskRec;
}

bool TIndexLookup::ReadIndexDiskRec(std::u16string_view h) {
  bool exact = false;
  int pos = DirectoryPosition(h, exact);
  if (!exact) --pos;
  if (pos < 0) {
    FDiskRec = &NulDiskRec;
    return false;
  }
  CachedBucket(pos);
  return true;
}

bool TIndexLookup::GetIndexDiskRec(std::unique_ptr<TIndexDiskRec>& d, std::u16string_view h) const {
  bool exact = false;
  int pos = DirectoryPosition(h, exact);
  if (!exact) --pos;
  if (pos < 0) return false;
  auto bucket = std::make_unique<TIndexDiskRec>();
  ReadBucket(pos, *bucket);
  d = std::move(bucket);
  return true;
}

void TIndexLookup::SetEmpty() {
  DiskRecCache.clear();
  FDiskRec = &NulDiskRec;
  FKeyText = TSharedText();
  FKeyStarts.assign(1, 0);
  FIndexOffsets.clear();
}

void TIndexLookup::SetCacheEnabled(bool enabled) {
  if (!enabled) {
    // The current bucket may live in the cache being dropped, so it falls back to the empty one.
    DiskRecCache.clear();
    FDiskRec = &NulDiskRec;
  }
  FCacheEnabled = enabled;
}

void TIndexLookup::Deliver(TIndexRec& rec, std::u16string_view root_str, TDerivedForm form, TWordTypeSet filter,
                           bool load_root_info, const TAddIndexPointersProc& add_proc) {
  rec.RootStr = root_str;
  rec.DerivedForm = form;
  // The root record is loaded first because it may mark the entry OtherDerived, which widens the
  // filter below.
  if (load_root_info) rec.LoadData(Database.RootWordArea());
  // An entry that is itself a form of another root shows all of that root's senses.
  if (rec.DerivedForm == TDerivedForm::OtherDerived) filter = kAllWordTypes;
  add_proc(rec, filter);
}

void TIndexLookup::Lookup(std::u16string_view in_s, const TAddIndexPointersProc& add_proc, bool try_derived_forms,
                          bool load_root_info) {
  const std::u16string key = MakeIndexKey(in_s);
  FLastLookupWord = key;
  FLastLookupString = in_s;
  if (OnIndexLookup) OnIndexLookup(in_s, kAllWordTypes, TDerivedForm::Root);

  if (!key.empty() && ReadIndexDiskRec(key)) {
    TIndexDiskRec& bucket = *FDiskRec;
    int first = bucket.Find(key);
    if (first >= 0) {
      // The builder keeps all entries of a key in one bucket, so this run is complete; an entry
      // whose word equals the input exactly is delivered first and the others follow in bucket
      // order.
      int last = first;
      while (last < bucket.Count() && bucket.Key(last) == key) ++last;
      int exact = -1;
      for (int i = first; i < last && exact < 0; ++i)
        if (bucket.IndexRec(i).Word == in_s) exact = i;
      if (exact >= 0)
        Deliver(bucket.IndexRec(exact), key, TDerivedForm::Root, kAllWordTypes, load_root_info, add_proc);
      for (int i = first; i < last; ++i)
        if (i != exact)
          Deliver(bucket.IndexRec(i), key, TDerivedForm::Root, kAllWordTypes, load_root_info, add_proc);
    }
  }

  if (!try_derived_forms) return;
  TWordMorpher& morpher = Database.Morpher();
  for (TWordType t : {TWordType::Noun, TWordType::Verb, TWordType::Adj}) {
    // Noun candidates are delivered as Plural; the verb and adjective calls are also given form,
    // which is then delivered with their candidates.
    TDerivedForm form = TDerivedForm::Plural;
    std::vector<std::u16string> candidates;
    switch (t) {
      case TWordType::Noun: morpher.GetNounRoot(in_s, candidates, true); break;
      case TWordType::Verb: morpher.GetVerbRoot(in_s, candidates, form, true); break;
      default: morpher.GetAdjRoot(in_s, candidates, form, true); break;
    }
    // A comparative or superlative may be an adverb's as well (harder, best).
    const TWordTypeSet tbit =
        t == TWordType::Adj ? WordTypeBit(TWordType::Adj) | WordTypeBit(TWordType::Adv) : WordTypeBit(t);
    for (const std::u16string& c : candidates) {
      if (OnIndexLookup) OnIndexLookup(c, tbit, form);
      std::u16string ckey = MakeIndexKey(c);
      // A candidate with the query's own key was handled above and is skipped, as are empty keys
      // and keys that sort before every bucket.
      if (ckey == key || ckey.empty() || !ReadIndexDiskRec(ckey)) continue;
      TIndexDiskRec& bucket = *FDiskRec;
      int first = bucket.Find(ckey);
      if (first < 0) continue;
      // At most one entry per candidate: an entry of the wanted type whose word equals the
      // candidate exactly, otherwise the first entry of that type under the key.
      int found = -1;
      for (int i = first; i < bucket.Count() && bucket.Key(i) == ckey && found < 0; ++i)
        if ((bucket.IndexRec(i).WordTypes & tbit) && bucket.IndexRec(i).Word == c) found = i;
      for (int i = first; i < bucket.Count() && bucket.Key(i) == ckey && found < 0; ++i)
        if (bucket.IndexRec(i).WordTypes & tbit) found = i;
      if (found >= 0) Deliver(bucket.IndexRec(found), ckey, form, tbit, load_root_info, add_proc);
    }
  }
}

}  // namespace lexivo
