/*
 * Implements the dictionary database: reading and checking the fixed trailer at the end of the
 * file, counting opens around a shared mapping of the file, loading the index directory and
 * morpher lists once, and reading synsets by offset. OpenDataFile and CloseDataFile keep a count;
 * DatabaseStream, and every reader built on it, needs that count above zero, which TDataFileOpen
 * provides for a scope. InitDatabase fills the index and morpher from the data section the trailer
 * points to and records the file stamp, so a later open of a changed file drops them through
 * ResetLoaded. The write path rebuilds the data section and trailer and replaces the file whole.
 */
#include "engine/lx_database.h"

#include <system_error>

#include "lexical/errors.h"
#include "util/file_io.h"
#include "util/text.h"

namespace lexivo {

// ---- TDataFileData ----

void TDataFileData::Read(TByteReader& s) {
  // The fields carry no tags, so this order must match Write exactly.
  MinLxVersion = s.ReadI32();
  SynSetEnd = s.ReadI32();
  IndexOffset = s.ReadI32();
  IndexEnd = s.ReadI32();
  IndexRecordOffset = s.ReadI32();
  DataDataOffset = s.ReadI32();
  for (auto& e : TypeEnds) e = s.ReadI32();
  for (auto& e : PronSoundEnds) e = s.ReadI32();
  FileOptions = s.ReadI32();
  Reserved = s.ReadI32();
}

void TDataFileData::Write(TByteWriter& s) const {
  s.WriteI32(MinLxVersion);
  s.WriteI32(SynSetEnd);
  s.WriteI32(IndexOffset);
  s.WriteI32(IndexEnd);
  s.WriteI32(IndexRecordOffset);
  s.WriteI32(DataDataOffset);
  for (auto e : TypeEnds) s.WriteI32(e);
  for (auto e : PronSoundEnds) s.WriteI32(e);
  s.WriteI32(FileOptions);
  s.WriteI32(Reserved);
}

// Example: for a file of 1000 bytes, DataDataOffset may be at most 908, leaving room for the
// 92-byte trailer.
void TDataFileData::Validate(int64_t file_size) const {
  auto fail = [](const std::string& what) { ThrowCorrupt("trailer: " + what); };
  const int64_t data = DataDataOffset;
  if (data < 0 || data > file_size - kSize) fail("data section offset " + std::to_string(data) + " outside the file");
  if (SynSetEnd < 0 || SynSetEnd > data || SynSetEnd > (1 << 24))
    fail("synset area end " + std::to_string(SynSetEnd) + " outside the file");
  // The sum is taken in 64 bits so that two large Int32 values cannot wrap around and pass the
  // check.
  if (IndexOffset < SynSetEnd || IndexEnd < 0 || int64_t{IndexOffset} + IndexEnd > data)
    fail("bucket area outside the file");
  if (IndexRecordOffset < SynSetEnd || IndexRecordOffset > data) fail("root-word area outside the file");
  // Only the start of the root-word area is tested against the bucket range; RootWordArea then
  // ends the area at IndexOffset when it starts before the buckets.
  if (IndexEnd > 0 && IndexRecordOffset >= IndexOffset && IndexRecordOffset < int64_t{IndexOffset} + IndexEnd)
    fail("root-word area overlaps the bucket area");
  // TypeEnds are cumulative ends, one per part of speech, so they may not decrease from 0 and the
  // last must equal SynSetEnd; DatposToWordType depends on this.
  int32_t prev = 0;
  for (int32_t e : TypeEnds) {
    if (e < prev) fail("part-of-speech ends decrease");
    prev = e;
  }
  if (TypeEnds.back() != SynSetEnd) fail("part-of-speech ends do not end at the synset area end");
}

// ---- TLxDatabase ----

TLxDatabase::TLxDatabase()
    : FWordLookup(std::make_unique<TWordLookup>(*this)), FMorpher(std::make_unique<TWordMorpher>()) {
  FMorpher->SetDefEnglish();
}

TLxDatabase::~TLxDatabase() = default;

void TLxDatabase::SetDatabaseFileName(const std::string& name) {
  if (FDataOpenCount != 0) throw ELxError("Cannot change open database file");
  // The same name keeps the loaded tables and the mapping.
  if (name != FDatabaseFileName) {
    ResetLoaded();
    FDataFile.reset();
  }
  FDatabaseFileName = name;
}

// Drops everything read from the file but keeps the morpher's British preference, so a reload does
// not lose that setting.
void TLxDatabase::ResetLoaded() {
  FWordLookup->Reset();
  FIndexLookup.reset();
  DataFileData = TDataFileData{};
  FCompressor = TDataCompressor();
  TWordMorpher fresh;
  fresh.SetPreferBritish(FMorpher->PreferBritish());
  *FMorpher = std::move(fresh);
  FInitStamp = TDataFile::Stamp{};
  FExtraTablesOffset = 0;
}

void TLxDatabase::OpenDataFile() {
  if (FDataOpenCount == 0) {
    // The mapping of the last open is kept while the file on disk is the same one:
    // mapping and unmapping on every lookup would cost more than the lookup.
    if (!FDataFile || !(TDataFile::StampOf(FDatabaseFileName) == FDataFile->FileStamp())) {
      FDataFile.reset();
      auto file = std::make_shared<const TDataFile>(FDatabaseFileName);
      // The file was replaced since its tables were read: read them again.
      if (Initialised() && !(file->FileStamp() == FInitStamp)) ResetLoaded();
      FDataFile = std::move(file);
    }
  }
  // The count rises only after the mapping succeeded; a throw while mapping leaves it unchanged,
  // so no close is owed.
  ++FDataOpenCount;
}

void TLxDatabase::CloseDataFile() {
  // Extra closes are ignored rather than driving the count below zero.
  if (FDataOpenCount > 0) --FDataOpenCount;
}

std::span<const uint8_t> TLxDatabase::DatabaseStream() const {
  if (FDataOpenCount == 0 || !FDataFile) throw ELxError("Database file is not open");
  return FDataFile->Bytes();
}

TIndexLookup& TLxDatabase::IndexLookup() {
  if (!FIndexLookup) throw ELxError("Database is not initialised");
  return *FIndexLookup;
}

void TLxDatabase::InitDatabase() {
  // A failed earlier attempt left FIndexLookup null, so calling again retries the load.
  if (FIndexLookup) return;
  {
    // Holds its own open so DatabaseStream works even when the caller opened nothing.
    TDataFileOpen open(*this);
    try {
      std::span<const uint8_t> bytes = DatabaseStream();
      const int64_t size = static_cast<int64_t>(bytes.size());
      if (size < TDataFileData::kSize)
        ThrowCorrupt("file of " + std::to_string(size) + " bytes is shorter than its trailer");
      TByteReader trailer(bytes.subspan(bytes.size() - TDataFileData::kSize), "trailer");
      DataFileData.Read(trailer);
      // Validate runs before any other offset is used, so the subspans below stay inside the file.
      DataFileData.Validate(size);
      auto index = std::make_unique<TIndexLookup>(*this);
      const auto data_start = static_cast<size_t>(DataFileData.DataDataOffset);
      // The data section runs from DataDataOffset to the start of the trailer; Validate ensured
      // DataDataOffset <= size - kSize, so this length cannot be negative.
      TByteReader data(bytes.subspan(data_start, bytes.size() - TDataFileData::kSize - data_start), "data section");
      // The directory and the morpher's lists are read in place: they keep the mapping alive.
      index->ReadIndexData(data, FDataFile);
      // The index and morpher are built in locals and moved in only after every read succeeded, so
      // nothing half-loaded is ever installed.
      TWordMorpher morpher;
      morpher.SetPreferBritish(FMorpher->PreferBritish());
      morpher.LoadFromStream(data, FDataFile);
      // What follows the morpher lists is the extra-tables area; its file offset is the section
      // start plus the bytes the reader consumed.
      FExtraTablesOffset = static_cast<int64_t>(data_start + data.Position());
      *FMorpher = std::move(morpher);
      FIndexLookup = std::move(index);
      FInitStamp = FDataFile->FileStamp();
    } catch (...) {
      ResetLoaded();
      throw;
    }
  }
  // Fires only when this call did the load, and only after its open has been released.
  if (OnInitDatabase) OnInitDatabase(*this);
}

// Does nothing if an index already exists, whether loaded from a file or created empty.
void TLxDatabase::InitEmpty() {
  if (FIndexLookup) return;
  FIndexLookup = std::make_unique<TIndexLookup>(*this);
  FCompressor = TDataCompressor();
  TWordMorpher fresh;
  fresh.SetDefEnglish();
  *FMorpher = std::move(fresh);
}

void TLxDatabase::WriteDatabaseData(TByteWriter& s, int64_t position) {
  // The offset goes into an Int32 trailer field, so it must fit.
  if (position < 0 || position > INT32_MAX) throw ELxError("data section offset out of range");
  DataFileData.DataDataOffset = static_cast<int32_t>(position);
  const size_t start = s.Position();
  IndexLookup().SaveIndexData(s);
  FMorpher->SaveToStream(s);
  s.WriteBytes(ExtraTableData);
  for (char16_t c : NoticeText) s.WriteU16(c);
  // The final size is the prefix up to `position`, the bytes written since `start`, and the
  // trailer; for example, position 5000 with 300 bytes written gives 5392.
  const int64_t file_size = position + static_cast<int64_t>(s.Position() - start) + TDataFileData::kSize;
  // A bad layout throws here, before the trailer is appended.
  DataFileData.Validate(file_size);
  DataFileData.Write(s);
}

void TLxDatabase::SaveDatabaseData() {
  if (FDataOpenCount != 0) throw ELxError("Cannot write open database file");
  FDataFile.reset();
  TByteWriter w("database file " + FDatabaseFileName);
  // The current DataDataOffset is kept, so the new data section starts where the old one did.
  WriteDatabaseData(w, DataFileData.DataDataOffset);
  // Everything before the data section stays; the new file replaces the old one whole, so
  // a failure part-way leaves the old database readable.
  try {
    // The old file is read whole and cut at the data offset; the synset, bucket and root-word
    // areas before it carry over unchanged.
    std::string bytes = ReadFileBytes(FDatabaseFileName);
    const auto keep = static_cast<size_t>(DataFileData.DataDataOffset);
    if (bytes.size() < keep) {
      ThrowCorrupt("database file " + FDatabaseFileName + " is shorter than its data offset");
    }
    bytes.resize(keep);
    bytes += w.Data();
    WriteFileAtomically(FDatabaseFileName, bytes, 0644);
  } catch (const std::system_error& e) {
    throw ELxError("Cannot write database file " + FDatabaseFileName + ": " + e.code().message());
  }
}

// Finds the first part whose cumulative end exceeds p; with ends 100, 250, and so on, offset 120
// belongs to the second part. Negative offsets and offsets at or past the last end throw.
TWordType TLxDatabase::DatposToWordType(int32_t p) const {
  if (p >= 0)
    for (int t = 0; t < kWordTypeCount; ++t)
      if (p < DataFileData.TypeEnds[t]) return static_cast<TWordType>(t);
  throw ELxError("Invalid database pointer");
}

std::span<const uint8_t> TLxDatabase::RootWordArea() const {
  std::span<const uint8_t> bytes = DatabaseStream();
  const auto& d = DataFileData;
  // The root-word area runs to the bucket area when it lies before it, else to the data section.
  int32_t end = d.IndexRecordOffset < d.IndexOffset ? d.IndexOffset : d.DataDataOffset;
  // An end before the start or past the mapped bytes gives an empty span instead of throwing.
  if (end < d.IndexRecordOffset || static_cast<size_t>(end) > bytes.size()) return {};
  return bytes.subspan(static_cast<size_t>(d.IndexRecordOffset), static_cast<size_t>(end - d.IndexRecordOffset));
}

std::span<const uint8_t> TLxDatabase::BucketArea() const {
  std::span<const uint8_t> bytes = DatabaseStream();
  const auto& d = DataFileData;
  // Summed in 64 bits so the check cannot wrap; an out-of-range area gives an empty span.
  if (static_cast<int64_t>(d.IndexOffset) + d.IndexEnd > static_cast<int64_t>(bytes.size())) return {};
  return bytes.subspan(static_cast<size_t>(d.IndexOffset), static_cast<size_t>(d.IndexEnd));
}

std::span<const uint8_t> TLxDatabase::ExtraTables() const {
  std::span<const uint8_t> bytes = DatabaseStream();
  const int64_t end = static_cast<int64_t>(bytes.size()) - TDataFileData::kSize;
  // Zero means InitDatabase has not set the offset since the last reset; the trailer is never part
  // of the span.
  if (FExtraTablesOffset <= 0 || FExtraTablesOffset > end) return {};
  return bytes.subspan(static_cast<size_t>(FExtraTablesOffset), static_cast<size_t>(end - FExtraTablesOffset));
}

std::unique_ptr<TSynset> TLxDatabase::ReadSynSet(int32_t ix, bool words_only) {
  std::unique_ptr<TSynset> synset;
  // A provider answers instead of the file when it returns false, with whatever it left there,
  // even null, or when it returns true with a synset; only true with null falls through to the
  // file.
  if (OnLookupPointer) {
    bool read_file = OnLookupPointer(ix, synset);
    if (!read_file || synset) return synset;
  }
  // This must run before the range check, because SynSetEnd comes from the trailer it loads.
  InitDatabase();
  if (ix < 0 || ix >= DataFileData.SynSetEnd) throw ELxError("Invalid database pointer");
  std::span<const uint8_t> bytes = DatabaseStream();
  // At most 4096 bytes are offered, never past the synset area: ix 10000 with SynSetEnd 12000
  // gives 2000.
  size_t len = std::min<size_t>(4096, static_cast<size_t>(DataFileData.SynSetEnd - ix));
  synset = std::make_unique<TSynset>();
  synset->WordsOnly = words_only;
  synset->LoadFromStream(bytes.subspan(static_cast<size_t>(ix), len), FCompressor);
  synset->ID = ix;
  synset->WordType = DatposToWordType(ix);
  // The filter may refuse the synset, and the caller then gets null.
  if (OnReadSynSet && !OnReadSynSet(synset)) return nullptr;
  return synset;
}

void TLxDatabase::ForEachSynset(const std::function<void(std::unique_ptr<TSynset>& synset)>& on_read) {
  InitDatabase();
  std::span<const uint8_t> bytes = DatabaseStream();
  const int32_t end = DataFileData.SynSetEnd;
  std::unique_ptr<TSynset> synset;
  // Synsets lie back to back, so each step advances by the byte count LoadFromStream reports. A
  // new object is made only when the callback took the last one, and neither OnLookupPointer nor
  // OnReadSynSet is consulted here.
  for (int32_t p = 0; p < end;) {
    if (!synset) synset = std::make_unique<TSynset>();
    size_t len = std::min<size_t>(4096, static_cast<size_t>(end - p));
    int32_t used = synset->LoadFromStream(bytes.subspan(static_cast<size_t>(p), len), FCompressor);
    synset->ID = p;
    synset->WordType = DatposToWordType(p);
    on_read(synset);
    p += used;
  }
}

}  // namespace lexivo
