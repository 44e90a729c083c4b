/*
 * Builds a whole database file in memory from synsets and headwords and then writes it to disk in
 * one step. Synsets and headwords refer to synsets by their list numbers. Write first sorts the
 * synsets by part of speech and measures each one to give it a file offset. It then writes the
 * synsets, root records and index buckets with those numbers replaced by offsets, and puts the
 * original numbers back afterwards. The bucket directory goes to the database's index lookup, and
 * the database's remaining data is appended last.
 */
#include "engine/database_writer.h"

#include <algorithm>
#include <system_error>

#include "lexical/errors.h"
#include "lexical/index_key.h"
#include "util/file_io.h"
#include "util/text.h"

namespace lexivo {

TLxDatabaseWriter::TLxDatabaseWriter() { FDatabase.InitEmpty(); }

int TLxDatabaseWriter::AddSynset(std::unique_ptr<TSynset> synset) {
  FSynsets.push_back(std::move(synset));
  // The number is the synset's position in FSynsets; links and root pointers use it until Write
  // replaces it with a file offset.
  return static_cast<int>(FSynsets.size()) - 1;
}

TWordRootInfo& TLxDatabaseWriter::AddHeadword(std::u16string_view word, TWordUsages usage) {
  // The record sits in its own heap object, so the returned reference stays valid as headwords are
  // added and after Write sorts FHeadwords; the index key is computed once here for both sorting
  // and bucket grouping.
  THeadword h{std::u16string(word), MakeIndexKey(word), usage, std::make_unique<TWordRootInfo>()};
  h.Record->RootWord = h.Word;
  FHeadwords.push_back(std::move(h));
  return *FHeadwords.back().Record;
}

TLxDatabaseWriter::TSummary TLxDatabaseWriter::Write(const std::string& path) {
  TSummary sum;
  TDataFileData& trailer = FDatabase.DataFileData;
  const TDataCompressor& comp = FDatabase.Compressor();

  // Synsets in part-of-speech runs; a record's size does not depend on its targets'
  // offsets, so one sizing pass gives every offset.
  std::vector<int> order(FSynsets.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(),
                   [this](int a, int b) { return FSynsets[a]->WordType < FSynsets[b]->WordType; });
  FOffsets.assign(FSynsets.size(), 0);
  int64_t pos = 0;
  for (int i : order) {
    // The synset is measured with every link target set to 0, its real links swapped out and back,
    // so the sizing writes never change the numbered links.
    TSynset probe;
    probe.Links = FSynsets[i]->Links;
    for (auto& l : probe.Links) l.Point = 0;
    TByteWriter w;
    TSynset& s = *FSynsets[i];
    std::swap(probe.Links, s.Links);
    int32_t size = s.SaveToStream(w, comp);
    std::swap(probe.Links, s.Links);
    FOffsets[i] = static_cast<int32_t>(pos);
    pos += size;
    // The check follows the addition, so the synset area may end exactly at 1 << 24 bytes but
    // never beyond it.
    if (pos > (1 << 24)) throw ELxError("the synset area exceeds 16 MiB");
  }
  TByteWriter file("database file " + path);
  trailer.TypeEnds.fill(0);
  for (int i : order) {
    TSynset& s = *FSynsets[i];
    std::vector<TPointRec> numbered = s.Links;
    for (auto& l : s.Links) {
      if (l.Point < 0 || static_cast<size_t>(l.Point) >= FSynsets.size())
        throw ELxError("a link of synset \"" + (s.UnMappedWords.empty() ? std::string() : U8(s.UnMappedWords[0].Word)) +
                       "\" names no synset");
      l.Point = FOffsets[static_cast<size_t>(l.Point)];
    }
    s.SaveToStream(file, comp);
    s.Links = std::move(numbered);
    // Each synset moves the end of its own type and of every later type to the current position,
    // so TypeEnds[t] ends up where the run of type t ends; a type with no synsets shares the end
    // of the run before it, and with no synsets every end stays 0.
    for (int t = static_cast<int>(s.WordType); t < kWordTypeCount; ++t)
      trailer.TypeEnds[t] = static_cast<int32_t>(file.Position());
  }
  trailer.SynSetEnd = static_cast<int32_t>(file.Position());
  sum.Synsets = static_cast<int>(FSynsets.size());
  sum.SynsetBytes = trailer.SynSetEnd;

  // Root records, in index-key order, each pointing at synset offsets.
  std::stable_sort(FHeadwords.begin(), FHeadwords.end(),
                   [](const THeadword& a, const THeadword& b) { return a.Key < b.Key; });
  TByteWriter roots("root-word area");
  std::vector<int32_t> root_offsets;
  std::vector<TWordTypeSet> root_types;
  for (THeadword& h : FHeadwords) {
    if (h.Key.empty()) throw ELxError("headword \"" + U8(h.Word) + "\" has an empty index key");
    TWordRootInfo& rec = *h.Record;
    std::vector<int32_t> numbered = rec.Pointers;
    TWordTypeSet types = 0;
    for (int32_t& p : rec.Pointers) {
      if (p < 0 || static_cast<size_t>(p) >= FSynsets.size())
        throw ELxError("headword \"" + U8(h.Word) + "\" points at no synset");
      types |= WordTypeBit(FSynsets[static_cast<size_t>(p)]->WordType);
      p = FOffsets[static_cast<size_t>(p)];
    }
    // Tested before the offset is taken because each root-record offset is stored in 3 bytes.
    if (roots.Position() > static_cast<size_t>(kMax3Byte)) throw ELxError("the root-word area exceeds 16 MiB");
    root_offsets.push_back(static_cast<int32_t>(roots.Position()));
    root_types.push_back(types);
    roots.SetContext("root-word record of \"" + U8(h.Word) + "\"");
    rec.SaveToStream(roots);
    rec.Pointers = std::move(numbered);
  }

  // Buckets: whole keys only, so that every entry of a key is in the bucket its key finds.
  std::vector<std::u16string> keys;
  std::vector<int32_t> bucket_offsets;
  TByteWriter buckets("bucket area");
  for (size_t i = 0; i < FHeadwords.size();) {
    TIndexDiskRec bucket;
    bucket.IndexKey = FHeadwords[i].Key;
    // A bucket takes entries while it holds fewer than EntriesPerBucket, then keeps taking entries
    // whose key equals the previous one; with 64 per bucket and entries 63 to 66 sharing a key,
    // the first bucket holds 67 entries and the next starts at entry 67, which keeps directory
    // keys strictly ascending as SetDirectory requires.
    while (i < FHeadwords.size() &&
           (bucket.Count() < EntriesPerBucket || FHeadwords[i].Key == FHeadwords[i - 1].Key)) {
      bucket.AddEntry(FHeadwords[i].Word, FHeadwords[i].Usage, root_offsets[i], root_types[i]);
      ++i;
    }
    if (buckets.Position() > static_cast<size_t>(kMax3Byte)) throw ELxError("the bucket area exceeds 16 MiB");
    keys.push_back(bucket.IndexKey);
    bucket_offsets.push_back(static_cast<int32_t>(buckets.Position()));
    buckets.SetContext("index bucket \"" + U8(bucket.IndexKey) + "\"");
    bucket.WriteToStream(buckets, comp);
  }
  FDatabase.IndexLookup().SetDirectory(std::move(keys), std::move(bucket_offsets));
  sum.Headwords = static_cast<int>(FHeadwords.size());
  sum.Buckets = static_cast<int>(FDatabase.IndexLookup().IndexStrings().size());

  trailer.IndexOffset = static_cast<int32_t>(file.Position());
  // IndexEnd is the bucket area's length, not a file position, because bucket offsets count from
  // the start of that area.
  trailer.IndexEnd = static_cast<int32_t>(buckets.Position());
  file.WriteBytes(buckets.Data());
  trailer.IndexRecordOffset = static_cast<int32_t>(file.Position());
  file.WriteBytes(roots.Data());
  sum.BucketBytes = trailer.IndexEnd;
  sum.RootBytes = static_cast<int64_t>(roots.Position());
  const int64_t data_start = static_cast<int64_t>(file.Position());
  FDatabase.WriteDatabaseData(file, data_start);
  sum.DataBytes = static_cast<int64_t>(file.Position()) - data_start;
  sum.FileBytes = static_cast<int64_t>(file.Position());
  // The database is read by every user of the machine, so a new one is world-readable.
  try {
    WriteFileAtomically(path, file.Data(), 0644);
  } catch (const std::system_error& e) {
    throw ELxError("Cannot write " + path + ": " + e.code().message());
  }
  return sum;
}

}  // namespace lexivo
