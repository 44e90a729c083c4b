// Cost of the steps of one lookup on a real database file (the synthetic test
// dictionary, built once in a temporary folder): the index key, finding a headword in
// its bucket with and without the bucket cache, reading a root-word record and a synset
// from the file, and whole lookups through the driver. The link decoder and the text
// expansion on their own are in compressor_bench.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <iterator>
#include <string>

#include "lexical/byte_stream.h"
#include "lexical/index_key.h"
#include "engine/index_lookup.h"
#include "engine/lx_database.h"
#include "engine/root_words.h"
#include "tests/synthetic_db.h"

namespace {

using lexivo::TDataFileOpen;
using lexivo::TLxDatabase;

struct SyntheticFile {
  lexivo::testing::TempDir dir;
  lexivo::testing::SyntheticDb built = lexivo::testing::BuildSyntheticDb(dir.File("lexivo.lx6"));
  TLxDatabase db;

  SyntheticFile() {
    db.SetDatabaseFileName(built.path);
    db.InitDatabase();
  }
};

SyntheticFile& Synthetic() {
  static SyntheticFile file;
  return file;
}

// Offset of the root-word record of `word` in the root-word area. REQUIRES: file open.
int32_t RootRecordOffset(TLxDatabase& db, const std::u16string& word) {
  lexivo::TIndexLookup& index = db.IndexLookup();
  const std::u16string key = lexivo::MakeIndexKey(word);
  if (!index.ReadIndexDiskRec(key)) return -1;
  lexivo::TIndexDiskRec& bucket = index.DiskRec();
  for (int i = bucket.Find(key); i >= 0 && i < bucket.Count() && bucket.Key(i) == key; ++i)
    if (bucket.IndexRec(i).Word == word) return bucket.IndexRec(i).RootWordIndex;
  return -1;
}

// Typical headwords: plain, multi-word, accented, ligatures, apostrophes and hyphens.
const std::u16string kKeyWords[] = {
    u"dog",          u"Canis familiaris", u"caf\u00E9",     u"rock 'n' roll",        u"\u00C6sop",
    u"mother-in-law", u"o'clock",         u"S\u00E3o Paulo", u"co\u00F6rdinate",      u"T. S. Eliot",
};

void BM_MakeIndexKey(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lexivo::MakeIndexKey(kKeyWords[i]));
    i = (i + 1) % std::size(kKeyWords);
  }
}
BENCHMARK(BM_MakeIndexKey);

// One headword found in its bucket. With the cache the bucket stays expanded in memory;
// without it every search reads the bucket from the file and expands it again.
void BM_BucketFind(benchmark::State& state, bool cached) {
  TLxDatabase& db = Synthetic().db;
  lexivo::TIndexLookup& index = db.IndexLookup();
  index.SetCacheEnabled(cached);
  TDataFileOpen open(db);
  const std::u16string key = lexivo::MakeIndexKey(u"dog");
  index.ReadIndexDiskRec(key);
  const int64_t reads_before = index.BucketReads();
  int found = -1;
  for (auto _ : state) {
    index.ReadIndexDiskRec(key);
    // Through a const: GCC with the sanitizers lost the value behind the library's
    // non-const DoNotOptimize.
    const int pos = index.DiskRec().Find(key);
    benchmark::DoNotOptimize(pos);
    found = pos;
  }
  state.counters["bucket_reads"] =
      benchmark::Counter(static_cast<double>(index.BucketReads() - reads_before), benchmark::Counter::kAvgIterations);
  index.SetCacheEnabled(true);
  if (found < 0) state.SkipWithError("\"dog\" not found in its bucket");
}
BENCHMARK_CAPTURE(BM_BucketFind, cached, true);
BENCHMARK_CAPTURE(BM_BucketFind, uncached, false);

// The record of "dog": two senses, a pronunciation, recorded sounds, confused words,
// see-also lines and a verb override.
void BM_RootRecordRead(benchmark::State& state) {
  TLxDatabase& db = Synthetic().db;
  TDataFileOpen open(db);
  const int32_t offset = RootRecordOffset(db, u"dog");
  if (offset < 0) {
    state.SkipWithError("no root-word record for \"dog\"");
    return;
  }
  lexivo::TByteReader reader(db.RootWordArea(), "root-word record");
  for (auto _ : state) {
    lexivo::TWordRootInfo record;
    reader.Seek(static_cast<size_t>(offset));
    record.LoadFromStream(reader);
    benchmark::DoNotOptimize(record.SeeAlso.data());
  }
}
BENCHMARK(BM_RootRecordRead);

// The noun synset of "dog" read from the file, its text expanded and parsed: three
// words, a definition, two examples and four links.
void BM_SynsetReadExpand(benchmark::State& state) {
  SyntheticFile& file = Synthetic();
  TDataFileOpen open(file.db);
  const int32_t offset = file.built.offset.at("dog.n");
  for (auto _ : state) benchmark::DoNotOptimize(file.db.ReadSynSet(offset));
}
BENCHMARK(BM_SynsetReadExpand);

// A whole lookup as one assignment of the lookup word makes it: an exact headword with
// two parts of speech, a headword with many senses, and an irregular plural traced to
// its root. With `hold_open` the file stays open across lookups, which measures the
// engine alone; without it each lookup opens (maps) and closes the file, as a lookup
// from the window does.
void BM_LookupWord(benchmark::State& state, const char16_t* word, bool hold_open) {
  TLxDatabase& db = Synthetic().db;
  std::optional<TDataFileOpen> open;
  if (hold_open) open.emplace(db);
  for (auto _ : state) db.SetLookupWord(word);
  if (db.WordLookup().Count() == 0) state.SkipWithError("the lookup found nothing");
}
BENCHMARK_CAPTURE(BM_LookupWord, dog, u"dog", true);
BENCHMARK_CAPTURE(BM_LookupWord, set, u"set", true);
BENCHMARK_CAPTURE(BM_LookupWord, mice, u"mice", true);
BENCHMARK_CAPTURE(BM_LookupWord, dog_open_close, u"dog", false);

}  // namespace
