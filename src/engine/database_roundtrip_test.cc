// Write -> read round trip of a whole database, and the reader's behaviour on every
// truncation and on damaged bytes in every region of the file.
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "lexical/errors.h"
#include "lexical/index_key.h"
#include "engine/lx_database.h"
#include "tests/synthetic_db.h"
#include "util/text.h"

namespace lexivo {
namespace {

using testing::BuildSyntheticDb;
using testing::SyntheticDb;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Text fields are compared as UTF-8, so a failure prints readable strings.
void ExpectSameTypeInfo(const TWordRootTypeInfo& got, const TWordRootTypeInfo& want) {
  EXPECT_EQ(got.FWordUsage, want.FWordUsage);
  EXPECT_EQ(U8(got.FPron), U8(want.FPron));
  EXPECT_EQ(U8(got.FEquiv), U8(want.FEquiv));
  EXPECT_EQ(got.FPronSound, want.FPronSound);
}

// The entry of headword `word` exactly, with its record loaded.
struct Found {
  bool found = false;
  TIndexRec entry;
};

// Keeps the first candidate whose Word matches exactly and copies only the fields the tests read;
// later callbacks are ignored.
Found FindEntry(TLxDatabase& db, const std::u16string& word) {
  Found f;
  db.IndexLookup().Lookup(
      word,
      [&](TIndexRec& p, TWordTypeSet) {
        if (p.Word == word && !f.found) {
          f.found = true;
          f.entry.Word = p.Word;
          f.entry.WordUsage = p.WordUsage;
          f.entry.WordTypes = p.WordTypes;
          f.entry.DerivedForm = p.DerivedForm;
          f.entry.RootWordIndex = p.RootWordIndex;
        }
      },
      false, false);
  return f;
}

class DatabaseRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    syn_ = BuildSyntheticDb(dir_.File("lexivo.lx6"));
    db_.SetDatabaseFileName(syn_.path);
  }
  TempDir dir_;
  SyntheticDb syn_;
  TLxDatabase db_;
};

TEST_F(DatabaseRoundTrip, EverySynsetReadsBackAsWritten) {
  TDataFileOpen open(db_);
  size_t n = 0;
  db_.ForEachSynset([&](std::unique_ptr<TSynset>& got) {
    // Guards against the walk producing more synsets than were written.
    ASSERT_LT(n, syn_.synsets.size());
    // The writer orders synsets by part of speech; match them by offset.
    const TSynset* want = nullptr;
    // A linear search by ID, which holds the synset's offset.
    for (const auto& s : syn_.synsets)
      if (s->ID == got->ID) want = s.get();
    ASSERT_NE(want, nullptr) << "no synset written at " << got->ID;
    EXPECT_EQ(got->WordType, want->WordType);
    EXPECT_EQ(U8(got->CustomTypeStr), U8(want->CustomTypeStr));
    EXPECT_EQ(U8(got->Definition), U8(want->Definition));
    EXPECT_EQ(got->Examples, want->Examples);
    EXPECT_EQ(got->UnMappedWords, want->UnMappedWords);
    EXPECT_EQ(got->Words, want->Words);
    EXPECT_EQ(got->Links, want->Links);
    ++n;
  });
  EXPECT_EQ(n, syn_.synsets.size());
  // ReadSynSet gives the same record as the walk.
  auto dog = db_.ReadSynSet(syn_.offset["dog.n"]);
  ASSERT_NE(dog, nullptr);
  EXPECT_EQ(U8(dog->UnMappedWords[1].Word), "domestic dog");
  EXPECT_EQ(dog->NumPs(), 4);
}

TEST_F(DatabaseRoundTrip, EveryIndexEntryAndRootRecordReadsBackAsWritten) {
  TDataFileOpen open(db_);
  db_.InitDatabase();
  // For each headword: the usage, the type set rebuilt from the root record's pointers through
  // DatposToWordType, then the root record loaded at RootWordIndex within RootWordArea.
  for (const auto& [word, want] : syn_.records) {
    SCOPED_TRACE(U8(word));
    Found f = FindEntry(db_, word);
    ASSERT_TRUE(f.found);
    EXPECT_EQ(f.entry.WordUsage, syn_.entry_usage[word]);
    TWordTypeSet types = 0;
    for (int32_t p : want->Pointers) types |= WordTypeBit(db_.DatposToWordType(p));
    EXPECT_EQ(f.entry.WordTypes, types);

    TWordRootInfo got;
    TByteReader r(db_.RootWordArea(), "record");
    r.Seek(static_cast<size_t>(f.entry.RootWordIndex));
    got.LoadFromStream(r);
    EXPECT_EQ(got.Pointers, want->Pointers);
    ExpectSameTypeInfo(got, *want);
    EXPECT_EQ(got.Confused, want->Confused);
    // When no SeeAlso was written, the reader may give an empty list or one holding only the
    // headword.
    if (want->SeeAlso.empty()) {
      EXPECT_TRUE(got.SeeAlso.empty() || got.SeeAlso == std::vector<std::u16string>{word});
    } else {
      EXPECT_EQ(got.SeeAlso, want->SeeAlso);
      // Starts at 1, so the infos of entry 0 are not compared.
      for (size_t i = 1; i < want->SeeAlso.size(); ++i) {
        EXPECT_EQ(got.SeeAlsoInfos.at(i).Kind, want->SeeAlsoInfos.at(i).Kind);
        EXPECT_EQ(got.SeeAlsoInfos.at(i).Usage, want->SeeAlsoInfos.at(i).Usage);
      }
    }
    ASSERT_EQ(got.WordTypes.size(), want->WordTypes.size());
    for (size_t i = 0; i < want->WordTypes.size(); ++i) {
      EXPECT_EQ(got.WordTypes[i]->FWordType, want->WordTypes[i]->FWordType);
      ExpectSameTypeInfo(*got.WordTypes[i], *want->WordTypes[i]);
    }
  }
}

TEST_F(DatabaseRoundTrip, DataSectionAndTrailerReadBack) {
  TDataFileOpen open(db_);
  db_.InitDatabase();
  EXPECT_EQ(db_.DataFileData.MinLxVersion, 821);
  EXPECT_EQ(db_.DataFileData.PronSoundEnds[0], 30);
  // The last type range ends where the synset section ends.
  EXPECT_EQ(db_.DataFileData.TypeEnds.back(), db_.DataFileData.SynSetEnd);
  EXPECT_EQ(db_.Morpher().Irregulars[0], "\nmouse,mice\nman,men\n");
  EXPECT_EQ(db_.Morpher().DoubleLetterVerbs, "\nSTOP\nSET\n");
  EXPECT_EQ(db_.Morpher().Homonyms, ",,dog,dogg,,bare,bear,,");
  EXPECT_EQ(db_.Compressor().Mapping(129), "ing");
  // Buckets of three entries: many buckets, ascending keys.
  const auto& keys = db_.IndexLookup().IndexStrings();
  EXPECT_GT(keys.size(), 20u);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
}

// Building the same synthetic database twice must give identical bytes.
TEST_F(DatabaseRoundTrip, WritingTwiceGivesIdenticalBytes) {
  BuildSyntheticDb(dir_.File("again.lx6"));
  EXPECT_EQ(ReadBytes(syn_.path), ReadBytes(dir_.File("again.lx6")));
}

TEST_F(DatabaseRoundTrip, SaveDatabaseDataRewritesTheDataSectionInPlace) {
  const std::string before = ReadBytes(syn_.path);
  {
    TDataFileOpen open(db_);
    db_.InitDatabase();
  }
  db_.Morpher().Homonyms = ",,one,won,,";
  db_.SaveDatabaseData();
  TLxDatabase again;
  again.SetDatabaseFileName(syn_.path);
  TDataFileOpen open(again);
  again.InitDatabase();
  EXPECT_EQ(again.Morpher().Homonyms, ",,one,won,,");
  // The rewrite keeps SynSetEnd, and every byte before DataDataOffset stays the same.
  EXPECT_EQ(again.DataFileData.SynSetEnd, db_.DataFileData.SynSetEnd);
  const std::string after = ReadBytes(syn_.path);
  EXPECT_EQ(after.substr(0, static_cast<size_t>(db_.DataFileData.DataDataOffset)),
            before.substr(0, static_cast<size_t>(db_.DataFileData.DataDataOffset)));
}

// Everything a reader does with a file: each step may raise ELxError on a damaged file,
// nothing else may escape and nothing may crash or hang.
void ExerciseReader(const std::string& path) {
  TLxDatabase db;
  db.SetDatabaseFileName(path);
  // Covers exact headwords, inflected forms, an apostrophe form and a word that is absent.
  for (const char16_t* w : {u"dog", u"set", u"mice", u"better", u"colour", u"dog's", u"zzz"}) {
    try {
      db.SetLookupWord(w);
      for (int i = 0; i < db.WordLookup().Count(); ++i) db.WordLookup().SynSet(i).WordExamples(w, db.Morpher(), TWordUsage::EngUK, false);
      db.WordLookup().GetRelatedWords(0x0FFF);
      bool higher = false;
      db.WordLookup().GetRelatedSynSetsOrder(TSynType::Antonym, 3, higher);
    } catch (const ELxError&) {
    }
  }
  // Each part has its own try block, so an error in one part still lets the later parts run.
  try {
    std::vector<TTaggedWord> near;
    db.IndexLookup();
    db.IndexLookup().GetClosestWords(near, 10, u"dog", false);
  } catch (const ELxError&) {
  }
  try {
    TDataFileOpen open(db);
    db.ForEachSynset([](std::unique_ptr<TSynset>&) {});
  } catch (const ELxError&) {
  }
  try {
    db.IndexLookup();
    db.IndexLookup().ForEachIndexWord(db, [](const std::u16string&) {}, false);
  } catch (const ELxError&) {
  }
}

TEST_F(DatabaseRoundTrip, EveryTruncationEndsInAnErrorOrAValidResult) {
  const std::string bytes = ReadBytes(syn_.path);
  const std::string cut = dir_.File("cut.lx6");
  // Every prefix strictly shorter than the file is tried, from the empty file up.
  for (size_t len = 0; len < bytes.size(); ++len) {
    WriteBytes(cut, bytes.substr(0, len));
    SCOPED_TRACE(len);
    ExerciseReader(cut);
    TLxDatabase db;
    db.SetDatabaseFileName(cut);
    // A shorter file must fail on the first lookup, not just on some later read.
    EXPECT_THROW(db.SetLookupWord(u"dog"), ELxError) << "a cut file must never pass as whole";
  }
}

TEST_F(DatabaseRoundTrip, DamagedBytesInEveryRegionEndInAnErrorOrAValidResult) {
  const std::string bytes = ReadBytes(syn_.path);
  const std::string bad = dir_.File("bad.lx6");
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Each byte is damaged three ways: all bits flipped, only the low bit and only the high bit,
    // giving three reader runs per byte.
    for (uint8_t pattern : {uint8_t{0xFF}, uint8_t{0x01}, uint8_t{0x80}}) {
      std::string damaged = bytes;
      damaged[i] = static_cast<char>(damaged[i] ^ pattern);
      WriteBytes(bad, damaged);
      SCOPED_TRACE(i);
      ExerciseReader(bad);
    }
  }
}

}  // namespace
}  // namespace lexivo
