// TLxDatabaseWriter: assembles a whole database file from synsets and headwords.
//
// The caller adds synsets (links point at other synsets by the number AddSynset
// returned) and headwords with their root records (pointers likewise by synset
// number), fills the substitution table and the morpher lists, and calls Write. The
// writer orders the synsets by part of speech, resolves every reference to a file
// offset, files the headwords into buckets by index key, and writes the file
// atomically (a temporary file renamed over the target). Every record goes through the
// same writers the reader mirrors, and every format limit raises ELxError naming the
// record: nothing is ever truncated. Not safe for concurrent use.
#ifndef LEXIVO_ENGINE_DATABASE_WRITER_H_
#define LEXIVO_ENGINE_DATABASE_WRITER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/lx_database.h"
#include "engine/root_words.h"
#include "engine/synset.h"

namespace lexivo {

class TLxDatabaseWriter {
 public:
  TLxDatabaseWriter();

  // Takes a synset; its Links[i].Point are synset numbers. Returns its number.
  int AddSynset(std::unique_ptr<TSynset> synset);
  // Adds a headword; the record's Pointers are synset numbers.
  TWordRootInfo& AddHeadword(std::u16string_view word, TWordUsages usage);

  TDataCompressor& Compressor() { return FDatabase.Compressor(); }
  TWordMorpher& Morpher() { return FDatabase.Morpher(); }
  TDataFileData& Trailer() { return FDatabase.DataFileData; }
  // Tables written after the morpher lists (TLxDatabase::ExtraTables), tags included.
  std::string& ExtraTableData() { return FDatabase.ExtraTableData; }

  // A bucket closes once it holds this many entries (a key is never split).
  int EntriesPerBucket = 64;

  struct TSummary {
    int Synsets = 0;
    int Headwords = 0;
    int Buckets = 0;
    int64_t SynsetBytes = 0;
    int64_t BucketBytes = 0;
    int64_t RootBytes = 0;
    int64_t DataBytes = 0;
    int64_t FileBytes = 0;
  };
  // Writes the file at `path` (via "<path>.tmp" and a rename). Returns the sizes.
  // Throws ELxError for a format limit or an I/O error; the target is then untouched.
  TSummary Write(const std::string& path);
  // The file offset each synset number received in the last Write.
  const std::vector<int32_t>& SynsetOffsets() const { return FOffsets; }

 private:
  struct THeadword {
    std::u16string Word;
    std::u16string Key;
    TWordUsages Usage = 0;
    std::unique_ptr<TWordRootInfo> Record;
  };
  TLxDatabase FDatabase;
  std::vector<std::unique_ptr<TSynset>> FSynsets;
  std::vector<THeadword> FHeadwords;
  std::vector<int32_t> FOffsets;
};

}  // namespace lexivo

#endif  // LEXIVO_ENGINE_DATABASE_WRITER_H_
