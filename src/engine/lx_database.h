// TLxDatabase: the open dictionary file "lexivo.lx6" and the last lookup made in it.
//
// The file is a synset area from offset 0, a bucket area and a root-word area found
// through the 92-byte trailer at the end, and a data section (index directory,
// substitution table, morpher lists, notice). The database opens the file under a
// reference count around each operation, reads the trailer, directory, substitution
// table and morpher lists once (InitDatabase), reads single synsets by offset on
// demand, and drives lookups whose result it keeps (WordLookup()).
//
// Every offset, length and count read from the file is checked; a corrupt, truncated
// or foreign file raises ELxError naming the problem. The writing side (InitEmpty,
// WriteDatabaseData, SaveDatabaseData) serves the database builder.
// Not safe for concurrent use: give each thread its own TLxDatabase.
#ifndef LEXIVO_ENGINE_LX_DATABASE_H_
#define LEXIVO_ENGINE_LX_DATABASE_H_

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "lexical/byte_stream.h"
#include "engine/data_compressor.h"
#include "engine/data_file.h"
#include "engine/index_lookup.h"
#include "lexical/lexical_types.h"
#include "engine/synset.h"
#include "engine/word_lookup.h"
#include "morph/word_morpher.h"

namespace lexivo {

// The trailer, the last 92 bytes of the file; every field an Int32.
struct TDataFileData {
  static constexpr int kSize = 92;
  int32_t MinLxVersion = 0;
  int32_t SynSetEnd = 0;
  int32_t IndexOffset = 0;
  int32_t IndexEnd = 0;
  int32_t IndexRecordOffset = 0;
  int32_t DataDataOffset = 0;
  std::array<int32_t, kWordTypeCount> TypeEnds{};
  std::array<int32_t, 2> PronSoundEnds{};
  int32_t FileOptions = 0;
  int32_t Reserved = 0;

  void Read(TByteReader& s);
  void Write(TByteWriter& s) const;
  // Throws ELxError unless every area lies inside [0, DataDataOffset] of a file of
  // `file_size` bytes, TypeEnds never decreases and ends at SynSetEnd <= 2^24.
  void Validate(int64_t file_size) const;
  bool operator==(const TDataFileData&) const = default;
};

class TLxDatabase {
 public:
  // Provider of synsets by offset: returns false to answer with what it left in `synset`
  // (possibly null); true with null to let the file be read.
  using TOnLookupPointer = std::function<bool(int32_t index, std::unique_ptr<TSynset>& synset)>;
  // Filter after reading: false drops the synset.
  using TOnAddSynSet = std::function<bool(std::unique_ptr<TSynset>& synset)>;
  using TNotifyEvent = std::function<void(TLxDatabase& sender)>;

  // Opens nothing: options at their defaults, morpher set to the user's English.
  TLxDatabase();
  virtual ~TLxDatabase();
  TLxDatabase(const TLxDatabase&) = delete;
  TLxDatabase& operator=(const TLxDatabase&) = delete;

  const std::string& DatabaseFileName() const { return FDatabaseFileName; }
  // Throws ELxError "Cannot change open database file" while an open is outstanding.
  // A different name drops what was loaded from the old file.
  void SetDatabaseFileName(const std::string& name);

  // Counted open: the first open maps the file (or keeps the last mapping when the file
  // on disk is unchanged); the count rises only when that succeeded. When the file
  // changed on disk since it was initialised, the loaded tables are dropped and read
  // again by the next InitDatabase.
  void OpenDataFile();
  // Counted close; at zero no read is allowed until the next open.
  void CloseDataFile();
  int DataOpenCount() const { return FDataOpenCount; }
  // The mapped file. REQUIRES: open. Throws ELxError otherwise.
  std::span<const uint8_t> DatabaseStream() const;

  // Reads the trailer, directory, substitution table and morpher lists once. On any
  // failure everything is dropped (the next call retries) and the error propagates.
  virtual void InitDatabase();
  bool Initialised() const { return FIndexLookup != nullptr; }
  // For builders: an empty index, a fresh morpher and an empty substitution table.
  virtual void InitEmpty();
  // Writes the data section and the trailer into `s`, which the caller places at file
  // offset `position` (DataDataOffset := position).
  virtual void WriteDatabaseData(TByteWriter& s, int64_t position);
  // Replaces the file's data section and trailer (from DataDataOffset on) with the
  // current ones, atomically: the file is rewritten whole and renamed over the old one.
  // REQUIRES: no open outstanding.
  void SaveDatabaseData();

  // The part of speech of the synset at offset `p`; ELxError "Invalid database pointer"
  // for an offset outside the synset area.
  TWordType DatposToWordType(int32_t p) const;
  // A new synset the caller owns, or null; with `words_only` read without its definition,
  // label and examples (TSynset::WordsOnly). REQUIRES: file open, database initialised.
  std::unique_ptr<TSynset> ReadSynSet(int32_t ix, bool words_only = false);
  // Every synset of the synset area in file order. The callback may take the object.
  void ForEachSynset(const std::function<void(std::unique_ptr<TSynset>& synset)>& on_read);

  // Lookup driver.
  void SetLookupWord(std::u16string_view value);
  const std::u16string& LookupWord() const { return FKeyWord; }
  const std::u16string& InLookupWord() const { return FInKeyWord; }
  bool TryDerivedForms() const { return FTryDerivedForms; }
  void SetTryDerivedForms(bool b);
  bool MatchPartOfSpeech() const { return FMatchPartOfSpeech; }
  void SetMatchPartOfSpeech(bool b);
  bool DisableCurrentWordUpdates = false;
  // Whether the index holds `s` or one of its candidate roots; the result is untouched.
  bool HasMatch(std::u16string_view s);
  // Recorded pronunciations to offer for English variety `lang`.
  std::vector<int32_t> FilterPronSound(const std::vector<int32_t>& p, TWordUsage lang) const;

  TWordLookup& WordLookup() { return *FWordLookup; }
  // REQUIRES: initialised (or InitEmpty).
  TIndexLookup& IndexLookup();
  TWordMorpher& Morpher() { return *FMorpher; }
  TDataCompressor& Compressor() { return FCompressor; }
  const TDataCompressor& Compressor() const { return FCompressor; }
  // The bytes of the root-word area (from IndexRecordOffset to the data section).
  // REQUIRES: file open, initialised.
  std::span<const uint8_t> RootWordArea() const;
  // The bytes of the bucket area. REQUIRES: file open, initialised.
  std::span<const uint8_t> BucketArea() const;
  // The rest of the data section after the morpher lists: the tables added to the
  // format since (each begins with a tag of its own), then the notice. Readers that know
  // no such table read nothing here. REQUIRES: file open, initialised.
  std::span<const uint8_t> ExtraTables() const;

  TDataFileData DataFileData;
  std::u16string NoticeText = u"Lexivo dictionary database. Contains WordNet 3.0 data, copyright Princeton University.";
  // For builders: written between the morpher lists and the notice (see ExtraTables).
  std::string ExtraTableData;
  TNotifyEvent OnInitDatabase;
  TOnLookupPointer OnLookupPointer;
  TOnAddSynSet OnReadSynSet;

 private:
  void ResetLoaded();
  void AddIndexPointers(TIndexRec& p, TWordTypeSet allowed);

  // Shared with the lists read in place from it (the directory, the morpher's lists).
  std::shared_ptr<const TDataFile> FDataFile;
  int FDataOpenCount = 0;
  std::string FDatabaseFileName;
  TDataFile::Stamp FInitStamp;
  int64_t FExtraTablesOffset = 0;  // file offset where the morpher lists end
  std::u16string FKeyWord;
  std::u16string FInKeyWord;
  std::unique_ptr<TIndexLookup> FIndexLookup;
  bool FTryDerivedForms = true;
  bool FMatchPartOfSpeech = true;
  bool FLookedUp = false;
  std::unique_ptr<TWordLookup> FWordLookup;
  std::unique_ptr<TWordMorpher> FMorpher;
  TDataCompressor FCompressor;
};

// Holds one open of the database file for a scope.
class TDataFileOpen {
 public:
  explicit TDataFileOpen(TLxDatabase& db) : db_(db) { db_.OpenDataFile(); }
  ~TDataFileOpen() { db_.CloseDataFile(); }
  TDataFileOpen(const TDataFileOpen&) = delete;
  TDataFileOpen& operator=(const TDataFileOpen&) = delete;

 private:
  TLxDatabase& db_;
};

}  // namespace lexivo

#endif  // LEXIVO_ENGINE_LX_DATABASE_H_
