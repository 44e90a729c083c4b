/*
 * Tests the engine's database object against a hand-filled trailer and against a small database
 * file built fresh for each fixture test. The trailer tests check how a data offset maps to a part
 * of speech and which area layouts Validate accepts for a given file size. The file tests check
 * that opens and closes are counted in pairs, that the file name is locked while a lookup runs,
 * and that initialisation happens once but is retried after a failure. They also check that a file
 * replaced between lookups is read again, and how the synset provider and filter callbacks change
 * what ReadSynSet returns.
 */
#include "engine/lx_database.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "lexical/errors.h"
#include "tests/error_text.h"
#include "tests/synthetic_db.h"

namespace lexivo {
namespace {

using testing::BuildSyntheticDb;
using testing::ErrorOf;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

TEST(DataFileData, PartOfSpeechByOffset) {
  TLxDatabase db;
  // Entries are ends in part-of-speech order, so nouns take offsets 0 to 99, adjectives 100 to 249
  // and every later kind is empty; 250, the last end, is already past the synsets.
  db.DataFileData.TypeEnds = {100, 100, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250};
  struct Case {
    int32_t p;
    TWordType want;
  } cases[] = {{0, TWordType::Noun}, {99, TWordType::Noun}, {100, TWordType::Adj}, {249, TWordType::Adj}};
  for (const Case& c : cases) EXPECT_EQ(db.DatposToWordType(c.p), c.want) << c.p;
  // Offsets at or past the last end and negative offsets get the same error, including one far out
  // at 1 << 24.
  for (int32_t bad : {250, -1, 1 << 24}) EXPECT_EQ(ErrorOf([&] { db.DatposToWordType(bad); }), "Invalid database pointer");
}

TEST(DataFileData, TrailerAreasAreCheckedAgainstTheFile) {
  TDataFileData good;
  good.SynSetEnd = 100;
  good.TypeEnds.fill(100);
  good.IndexOffset = 100;
  // IndexEnd acts as the bucket area's length: 100 + 50 ends the buckets at 150, where
  // IndexRecordOffset starts the root area.
  good.IndexEnd = 50;
  good.IndexRecordOffset = 150;
  good.DataDataOffset = 200;
  // The areas end at 200 + 40 = 240, and the trailer takes the last kSize bytes, so no offset may
  // reach past 240.
  const int64_t size = 200 + 40 + TDataFileData::kSize;
  EXPECT_NO_THROW(good.Validate(size));
  struct Case {
    const char* name;
    std::function<void(TDataFileData&)> damage;
  } cases[] = {
      {"data section past the trailer", [](TDataFileData& d) { d.DataDataOffset = 400; }},
      {"negative data offset", [](TDataFileData& d) { d.DataDataOffset = -5; }},
      {"synset area past data", [](TDataFileData& d) { d.SynSetEnd = 300; }},
      {"bucket area runs into data", [](TDataFileData& d) { d.IndexEnd = 120; }},
      {"bucket area overlaps synsets", [](TDataFileData& d) { d.IndexOffset = 50; }},
      {"negative bucket size", [](TDataFileData& d) { d.IndexEnd = -1; }},
      {"root area inside buckets", [](TDataFileData& d) { d.IndexRecordOffset = 120; }},
      {"type ends decrease", [](TDataFileData& d) { d.TypeEnds[3] = 50; }},
      {"type ends miss the synset end", [](TDataFileData& d) { d.TypeEnds.back() = 90; }},
      {"offset sum overflows 32 bits", [](TDataFileData& d) { d.IndexOffset = 0x7FFFFFF0; d.IndexEnd = 0x7FFFFFF0; }},
  };
  for (const Case& c : cases) {
    // Each case damages a fresh copy of the accepted layout, so each throw comes from that one
    // change alone.
    TDataFileData d = good;
    c.damage(d);
    EXPECT_THROW(d.Validate(size), ELxError) << c.name;
  }
  // A 100-byte file cannot even hold the areas that end at 240, let alone the trailer after them.
  EXPECT_THROW(good.Validate(100), ELxError) << "file too short for its own areas";
}

class DatabaseFile : public ::testing::Test {
 protected:
  // Every test gets its own temporary directory and database file, so tests that truncate or
  // replace the file do not affect one another.
  void SetUp() override { path_ = BuildSyntheticDb(dir_.File("lexivo.lx6")).path; }
  TempDir dir_;
  std::string path_;
};

TEST_F(DatabaseFile, OpenCountPairsOpensWithCloses) {
  TLxDatabase db;
  db.SetDatabaseFileName(path_);
  db.OpenDataFile();
  db.OpenDataFile();
  // Two opens and one close leave one open, so the stream can still be reached.
  db.CloseDataFile();
  EXPECT_EQ(db.DataOpenCount(), 1);
  EXPECT_NO_THROW(db.DatabaseStream());
  db.CloseDataFile();
  db.CloseDataFile();  // already zero: nothing more happens
  EXPECT_EQ(db.DataOpenCount(), 0);
  // Once the count is back at zero, asking for the stream throws instead of handing out a closed
  // file.
  EXPECT_THROW(db.DatabaseStream(), ELxError);
}

TEST_F(DatabaseFile, AFailedOpenLeavesTheCountAlone) {
  TLxDatabase db;
  db.SetDatabaseFileName(dir_.File("missing.lx6"));
  EXPECT_THROW(db.OpenDataFile(), ELxError);
  // The failed open must not leave a count behind; the lookup that follows then works from a clean
  // state.
  EXPECT_EQ(db.DataOpenCount(), 0);
  db.SetDatabaseFileName(path_);
  db.SetLookupWord(u"dog");
  EXPECT_GT(db.WordLookup().Count(), 0);
}

TEST_F(DatabaseFile, FileNameCannotChangeWhileOpen) {
  TLxDatabase db;
  db.SetDatabaseFileName(path_);
  db.SetLookupWord(u"dog");
  db.SetDatabaseFileName(path_);  // between lookups: accepted
  db.OnReadSynSet = [&](std::unique_ptr<TSynset>&) {
    // The callback runs while the lookup holds the file open, so changing the name here is
    // refused.
    EXPECT_EQ(ErrorOf([&] { db.SetDatabaseFileName("other.lx6"); }), "Cannot change open database file");
    return true;
  };
  db.SetLookupWord(u"dog");
  EXPECT_EQ(db.DatabaseFileName(), path_);
}

TEST_F(DatabaseFile, InitReadsTheFileOnce) {
  TLxDatabase db;
  db.SetDatabaseFileName(path_);
  int inits = 0;
  db.OnInitDatabase = [&](TLxDatabase&) { ++inits; };
  db.InitDatabase();
  db.InitDatabase();
  db.SetLookupWord(u"dog");
  // Two explicit inits and a lookup still read the file only once.
  EXPECT_EQ(inits, 1);
}

TEST_F(DatabaseFile, AFailedInitIsRetriedNotRememberedAsEmpty) {
  const std::string good = ReadBytes(path_);
  // Fifty bytes are fewer than the trailer needs, so reading the trailer fails.
  WriteBytes(path_, good.substr(0, 50));
  TLxDatabase db;
  db.SetDatabaseFileName(path_);
  EXPECT_NE(ErrorOf([&] { db.SetLookupWord(u"dog"); }).find("shorter than its trailer"), std::string::npos);
  // The failure is not kept as an empty database, so the next lookup tries again and raises the
  // same error.
  EXPECT_FALSE(db.Initialised());
  EXPECT_THROW(db.SetLookupWord(u"dog"), ELxError) << "the error is reported again, not hidden";
  WriteBytes(path_, good);
  // With the original bytes back, the retry succeeds on the same object.
  db.SetLookupWord(u"dog");
  EXPECT_GT(db.WordLookup().Count(), 0);
}

TEST_F(DatabaseFile, AReplacedFileIsReadAgain) {
  TLxDatabase db;
  db.SetDatabaseFileName(path_);
  db.SetLookupWord(u"dog");
  ASSERT_GT(db.WordLookup().Count(), 0);
  // A different database renamed over the file between two lookups.
  TempDir other;
  const std::string other_path = BuildSyntheticDb(other.File("x.lx6"), 10).path;
  // The rename replaces the file between two lookups on the same object.
  std::filesystem::rename(other_path, path_);
  db.SetLookupWord(u"dog");
  ASSERT_GT(db.WordLookup().Count(), 0);
  EXPECT_EQ(db.WordLookup().SynSet(0).KeyWord(), u"dog");
  // Fewer than 20 index strings shows that the directory comes from the new file, not the one read
  // first.
  EXPECT_EQ(db.IndexLookup().IndexStrings().size() < 20, true) << "the new file's directory is in use";
}

TEST_F(DatabaseFile, ReadSynSetRejectsOffsetsOutsideTheSynsetArea) {
  TLxDatabase db;
  db.SetDatabaseFileName(path_);
  TDataFileOpen open(db);
  db.InitDatabase();
  // The filter accepts everything, so only the offset check can refuse.
  db.OnReadSynSet = [](std::unique_ptr<TSynset>&) { return true; };
  // SynSetEnd itself is refused: valid synset offsets lie below it.
  for (int32_t bad : {-1, db.DataFileData.SynSetEnd, db.DataFileData.SynSetEnd + 10})
    EXPECT_EQ(ErrorOf([&] { db.ReadSynSet(bad); }), "Invalid database pointer") << bad;
}

TEST_F(DatabaseFile, SynsetProviderAndFilter) {
  TLxDatabase db;
  db.SetDatabaseFileName(path_);
  TDataFileOpen open(db);
  db.InitDatabase();
  // Returning true with a synset supplies that synset, and returning false means there is none;
  // returning true and leaving s empty falls through to reading the file, as offset 0 shows.
  db.OnLookupPointer = [](int32_t ix, std::unique_ptr<TSynset>& s) {
    if (ix == 7) {
      s = std::make_unique<TSynset>();
      s->Definition = u"provided";
      return true;
    }
    return ix != 9;  // 9: the provider answers "none"
  };
  EXPECT_EQ(db.ReadSynSet(7)->Definition, u"provided");
  EXPECT_EQ(db.ReadSynSet(9), nullptr);
  EXPECT_NE(db.ReadSynSet(0), nullptr);
  // Synset 0 was read as a noun above, so a filter that refuses nouns turns it into null.
  db.OnReadSynSet = [](std::unique_ptr<TSynset>& s) { return s->WordType != TWordType::Noun; };
  EXPECT_EQ(db.ReadSynSet(0), nullptr);
}

TEST_F(DatabaseFile, FilterPronSoundByVariety) {
  TLxDatabase db;
  // Numbers below 30 and those at 30 or more are kept or dropped by variety, as traced in the
  // cases.
  db.DataFileData.PronSoundEnds[0] = 30;
  using enum TWordUsage;
  struct Case {
    std::vector<int32_t> in;
    TWordUsage lang;
    std::vector<int32_t> want;
  } cases[] = {{{3, 40}, EngUK, {40}}, {{3, 40}, EngUS, {3}}, {{3, 40}, EngIE, {3, 40}},
               {{3, 7}, EngUK, {3}},   {{40}, EngUS, {40}},   {{3, 7, 41, 50}, EngAU, {41, 50}}};
  for (const Case& c : cases) EXPECT_EQ(db.FilterPronSound(c.in, c.lang), c.want);
}

}  // namespace
}  // namespace lexivo
