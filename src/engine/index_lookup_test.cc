/*
 * Tests the index lookup at two levels: single buckets decoded from raw bytes and written back,
 * and whole lookups against a synthetic database built in a temporary directory. The fixture opens
 * that database for each test and copies every record that Lookup delivers, with its word, root
 * key, derived form and part-of-speech filter, so cases can check both what was reached and in
 * which order. Further tests cover the directory search, the twelve-bucket cache, the list of
 * neighbouring words and the walk over all headwords.
 */
#include "engine/index_lookup.h"

#include <gtest/gtest.h>

#include "lexical/errors.h"
#include "lexical/index_key.h"
#include "engine/lx_database.h"
#include "tests/synthetic_db.h"
#include "util/text.h"

namespace lexivo {
namespace {

using testing::BuildSyntheticDb;
using testing::TempDir;

// Views the string's bytes without copying, so the span is only valid while `s` lives; each use
// here passes a named string or a temporary that lasts to the end of the ConvertFromDisk call.
std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Decodes a stored bucket of two entries that share one key, checks each record's fields, then
// writes the bucket back and expects the identical bytes; a bucket of a single zero byte holds no
// entries and writes back as that one byte.
TEST(IndexBucket, StoredBytesOfTwoEntriesUnderOneKey) {
  const std::string bytes("colour^B;Colour\0\x10\0\0\x01\0\x20\0\0\x03\0", 26);
  // The same default compressor is passed to reading and writing, so both directions of the round
  // trip use one table.
  TDataCompressor empty;
  TIndexDiskRec bucket;
  bucket.ConvertFromDisk(Bytes(bytes), empty);
  ASSERT_EQ(bucket.Count(), 2);
  // Both entries report one key, the headword folded to capitals, even though their spellings
  // differ in case.
  EXPECT_EQ(bucket.Key(0), u"COLOUR");
  EXPECT_EQ(bucket.Key(1), u"COLOUR");
  const TIndexRec& a = bucket.IndexRec(0);
  const TIndexRec& b = bucket.IndexRec(1);
  EXPECT_EQ(a.Word, u"colour");
  EXPECT_EQ(a.WordUsage, UsageBit(TWordUsage::EngUK));
  EXPECT_EQ(a.RootWordIndex, 16);
  EXPECT_EQ(a.WordTypes, WordTypeBit(TWordType::Noun));
  EXPECT_EQ(b.Word, u"Colour");
  EXPECT_EQ(b.WordUsage, 0u);
  EXPECT_EQ(b.RootWordIndex, 32);
  EXPECT_EQ(b.WordTypes, WordTypeBit(TWordType::Noun) | WordTypeBit(TWordType::Verb));
  TByteWriter w;
  bucket.WriteToStream(w, empty);
  EXPECT_EQ(w.Data(), bytes) << "writing gives back the stored bytes";

  TIndexDiskRec none;
  none.ConvertFromDisk(Bytes(std::string(1, '\0')), empty);
  EXPECT_EQ(none.Count(), 0);
  TByteWriter w0;
  none.WriteToStream(w0, empty);
  EXPECT_EQ(w0.Data(), std::string(1, '\0'));
}

// Each malformed buffer must raise ELxError rather than yield a partly filled bucket; the case
// name is printed with a failure so the broken input can be identified.
TEST(IndexBucket, DamagedBucketsRaiseInsteadOfReadingPastTheirBytes) {
  TDataCompressor empty;
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"no bytes", ""},
      {"text without its end", "colour;Colour"},
      {"too few entry records", std::string("a;b\0\x01\0\0\x01\0", 9)},
      {"records cut short", std::string("a\0\x01\0", 4)},
  };
  for (const Case& c : cases) {
    TIndexDiskRec bucket;
    EXPECT_THROW(bucket.ConvertFromDisk(Bytes(c.bytes), empty), ELxError) << c.name;
  }
  // Bits of a parts-of-speech mask beyond the thirteen parts are dropped.
  TIndexDiskRec bucket;
  bucket.ConvertFromDisk(Bytes(std::string("a\0\x01\0\0\xFF\xFF", 7)), empty);
  EXPECT_EQ(bucket.IndexRec(0).WordTypes, kAllWordTypes);
}

// AddEntry accepts these headwords; the check happens only in WriteToStream, which must throw for
// each of them.
TEST(IndexBucket, WriterRefusesHeadwordsTheReaderWouldSplit) {
  TDataCompressor empty;
  for (const char16_t* bad : {u"a;b", u"caret^", u""}) {
    TIndexDiskRec bucket;
    bucket.AddEntry(bad, 0, 1, 1);
    TByteWriter w;
    EXPECT_THROW(bucket.WriteToStream(w, empty), ELxError) << U8(bad);
  }
}

class IndexLookupTest : public ::testing::Test {
 protected:
  // Builds a fresh synthetic database in this test's temporary directory, loads its tables and
  // holds one open for the whole test; TearDown releases that open so the open count is balanced.
  void SetUp() override {
    db_.SetDatabaseFileName(BuildSyntheticDb(dir_.File("lexivo.lx6")).path);
    db_.InitDatabase();
    db_.OpenDataFile();
  }
  void TearDown() override { db_.CloseDataFile(); }

  // A copy of one delivery: the record's word, root key and derived form, plus the part-of-speech
  // filter passed alongside it.
  struct Delivered {
    std::u16string word, root_str;
    TDerivedForm form;
    TWordTypeSet filter;
  };
  // Returns deliveries in callback order so tests can check ordering; `derived` is passed as the
  // third Lookup argument, the one the lookup driver fills from its try-derived-forms option.
  std::vector<Delivered> Lookup(std::u16string_view w, bool derived = true) {
    std::vector<Delivered> out;
    db_.IndexLookup().Lookup(
        w, [&](TIndexRec& p, TWordTypeSet f) { out.push_back({p.Word, p.RootStr, p.DerivedForm, f}); }, derived,
        true);
    return out;
  }
  TempDir dir_;
  TLxDatabase db_;
};

// A key holds every entry that folds to it: the lower-case query gets "polish" then "Polish", the
// capitalised query puts "Polish" first, and the all-capitals query still gets both. Each arrives
// as a root with no part-of-speech restriction and with the folded key as its root string.
TEST_F(IndexLookupTest, EveryEntryOfTheKeyExactCaseFirst) {
  auto polish = Lookup(u"polish", false);
  ASSERT_EQ(polish.size(), 2u);
  EXPECT_EQ(polish[0].word, u"polish");
  EXPECT_EQ(polish[1].word, u"Polish");
  auto upper = Lookup(u"POLISH", false);
  ASSERT_EQ(upper.size(), 2u);
  auto name = Lookup(u"Polish", false);
  EXPECT_EQ(name[0].word, u"Polish");
  for (const auto& d : polish) {
    EXPECT_EQ(d.root_str, u"POLISH");
    EXPECT_EQ(d.form, TDerivedForm::Root);
    EXPECT_EQ(d.filter, kAllWordTypes);
  }
}

// Queries that differ from a headword by accents, case, hyphens, apostrophes, spaces, a ligature
// or a bracketed suffix must reach that headword; blank and empty queries and those sorting
// outside the directory deliver nothing.
TEST_F(IndexLookupTest, FoldedSpellingsMeetTheirHeadword) {
  struct Case {
    const char16_t* query;
    const char16_t* headword;
  } cases[] = {{u"cafe", u"café"}, {u"CAFÉ", u"café"}, {u"rock-n-roll", u"rock 'n' roll"},
               {u"rocknroll", u"rock'n'roll"}, {u"aesop", u"Æsop"}, {u"set[2]", u"set"}};
  for (const Case& c : cases) {
    bool found = false;
    // The headword only has to be among the deliveries, not the first of them.
    for (const auto& d : Lookup(c.query, false)) found = found || d.word == c.headword;
    EXPECT_TRUE(found) << U8(c.query);
  }
  EXPECT_TRUE(Lookup(u"   ", true).empty());
  EXPECT_TRUE(Lookup(u"", true).empty());
  EXPECT_TRUE(Lookup(u"aardvark", true).empty()) << "sorts before every bucket";
  EXPECT_TRUE(Lookup(u"zzz", true).empty());
}

// With derived forms on, each inflection is delivered exactly once through its root, with the form
// that produced it and a filter limiting the root's senses to the parts of speech that form can
// belong to.
TEST_F(IndexLookupTest, InflectedFormsReachTheirRoots) {
  struct Case {
    const char16_t* query;
    const char16_t* root;
    TDerivedForm form;
    TWordTypeSet filter;
  } cases[] = {
      {u"mice", u"mouse", TDerivedForm::Plural, WordTypeBit(TWordType::Noun)},
      {u"houses", u"house", TDerivedForm::Plural, WordTypeBit(TWordType::Noun)},
      {u"walked", u"walk", TDerivedForm::Past, WordTypeBit(TWordType::Verb)},
      {u"stopped", u"stop", TDerivedForm::Past, WordTypeBit(TWordType::Verb)},
      {u"setting", u"set", TDerivedForm::Ing, WordTypeBit(TWordType::Verb)},
      // A comparative may be an adverb's as well.
      {u"happier", u"happy", TDerivedForm::Comparitive,
       static_cast<TWordTypeSet>(WordTypeBit(TWordType::Adj) | WordTypeBit(TWordType::Adv))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.query));
    auto got = Lookup(c.query);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].word, c.root);
    EXPECT_EQ(got[0].form, c.form);
    EXPECT_EQ(got[0].filter, c.filter);
    EXPECT_EQ(got[0].root_str, MakeIndexKey(c.root));
  }
  // "dogs" reaches "dog" once as a noun and once as a verb (third person).
  auto dogs = Lookup(u"dogs");
  ASSERT_EQ(dogs.size(), 2u);
  EXPECT_EQ(dogs[0].form, TDerivedForm::Plural);
  EXPECT_EQ(dogs[1].form, TDerivedForm::ThirdPerson);
  // An entry that is itself a form of another root passes every part of speech.
  auto better = Lookup(u"better", false);
  ASSERT_EQ(better.size(), 1u);
  EXPECT_EQ(better[0].form, TDerivedForm::OtherDerived);
  EXPECT_EQ(better[0].filter, kAllWordTypes);
}

// OnIndexLookup is called for each string tried: the query as typed comes first, and the candidate
// root made from it appears later in the list.
TEST_F(IndexLookupTest, ObserverSeesEveryFormTried) {
  std::vector<std::u16string> tried;
  db_.IndexLookup().OnIndexLookup = [&](std::u16string_view s, TWordTypeSet, TDerivedForm) { tried.emplace_back(s); };
  Lookup(u"mice");
  ASSERT_FALSE(tried.empty());
  EXPECT_EQ(tried[0], u"mice");
  EXPECT_NE(std::find(tried.begin(), tried.end(), u"mouse"), tried.end());
}

// A key equal to a directory string lands on that bucket, whose size is the gap between its offset
// and the next one; the one-letter key "A" finds no bucket at all.
TEST_F(IndexLookupTest, DirectoryKeyEqualToTheQueryIsFoundByExactMatch) {
  TIndexLookup& index = db_.IndexLookup();
  const std::u16string second = index.IndexStrings()[1];
  std::u16string hkey;
  int32_t ix = 0, size = 0;
  ASSERT_TRUE(index.GetIndexPointer(second, hkey, ix, size));
  EXPECT_EQ(hkey, second);
  EXPECT_EQ(ix, index.IndexOffsets()[1]);
  EXPECT_EQ(size, index.IndexOffsets()[2] - index.IndexOffsets()[1]);
  EXPECT_FALSE(index.GetIndexPointer(u"A", hkey, ix, size));
}

// Counts file reads through BucketReads: a cache hit leaves the count unchanged and a miss adds
// one. Thirteen distinct buckets are read, one more than the cache holds.
TEST_F(IndexLookupTest, CacheKeepsTwelveBucketsLeastRecentlyUsedOut) {
  TIndexLookup& index = db_.IndexLookup();
  ASSERT_GE(index.IndexStrings().size(), 13u);
  auto reads = [&] { return index.BucketReads(); };
  // After this loop buckets 1 to 12 are cached; bucket 0, the least recently used, was evicted
  // when bucket 12 came in.
  for (int i = 0; i < 13; ++i) index.ReadIndexDiskRec(index.IndexStrings()[i]);
  int64_t after13 = reads();
  // This hit also makes bucket 1 the most recent, which leaves bucket 2 as the oldest.
  index.ReadIndexDiskRec(index.IndexStrings()[1]);
  EXPECT_EQ(reads(), after13) << "the second bucket is still cached";
  index.ReadIndexDiskRec(index.IndexStrings()[0]);
  EXPECT_EQ(reads(), after13 + 1) << "the first bucket was evicted";
  // This miss in turn evicts bucket 3, so bucket 1 is still cached for the next check.
  index.ReadIndexDiskRec(index.IndexStrings()[2]);
  EXPECT_EQ(reads(), after13 + 2) << "reading the first again evicted the third, the least recent";
  index.ReadIndexDiskRec(index.IndexStrings()[1]);
  EXPECT_EQ(reads(), after13 + 2);

  index.SetCacheEnabled(false);
  // Two reads of the same bucket add two, taking the count from after13 + 2 to after13 + 4.
  index.ReadIndexDiskRec(index.IndexStrings()[1]);
  index.ReadIndexDiskRec(index.IndexStrings()[1]);
  EXPECT_EQ(reads(), after13 + 4) << "without the cache every read goes to the file";
}

// GetClosestWords fills the list with words from the buckets around a centre key and returns the
// centre's position in it, or -1 when there is nothing to centre on.
TEST_F(IndexLookupTest, ClosestWordsAroundAWord) {
  TIndexLookup& index = db_.IndexLookup();
  std::vector<TTaggedWord> s = {{u"untouched", 0}};
  // A second database on the same file has loaded its tables but never looked anything up, so it
  // has no last key to fall back on when given an empty word.
  TLxDatabase fresh;
  fresh.SetDatabaseFileName(db_.DatabaseFileName());
  fresh.InitDatabase();
  EXPECT_EQ(fresh.IndexLookup().GetClosestWords(s, 5, u"", false), -1);
  EXPECT_EQ(s.size(), 1u) << "nothing to centre on leaves the list alone";

  auto keys_of = [](const std::vector<TTaggedWord>& l) {
    std::vector<std::u16string> k;
    for (const auto& w : l) k.push_back(MakeIndexKey(w.Word));
    return k;
  };
  // A word that is not in the index gets the place where it would stand.
  int pos = index.GetClosestWords(s, 4, u"doe", false);
  auto keys = keys_of(s);
  ASSERT_GT(pos, 0);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  EXPECT_LT(keys[pos - 1], u"DOE");
  EXPECT_GE(keys[pos], u"DOE");
  EXPECT_GE(s.size(), 8u);
  // The usage set travels with each word.
  index.GetClosestWords(s, 4, u"colour", false);
  auto colour = std::find_if(s.begin(), s.end(), [](const TTaggedWord& w) { return w.Word == u"colour"; });
  ASSERT_NE(colour, s.end());
  EXPECT_EQ(colour->Usage, UsageBit(TWordUsage::EngUK));

  // Before every key: the walk starts at bucket 0, whose words are not counted.
  pos = index.GetClosestWords(s, 3, u"aaa", false);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(MakeIndexKey(s[0].Word), index.IndexStrings()[0]);
  // Past every key: the position is the last word.
  pos = index.GetClosestWords(s, 3, u"zzzz", false);
  EXPECT_EQ(pos, static_cast<int>(s.size()) - 1);
  // With no word, the last lookup's key is the centre.
  Lookup(u"house", false);
  pos = index.GetClosestWords(s, 3, u"", false);
  EXPECT_EQ(s[pos].Word, u"house");
  // Above only: the start bucket and those after it, nothing before.
  const auto& dir = index.IndexStrings();
  // b0 is the bucket "HOUSE" falls in: the first directory key not below it, moved back one. With
  // above-only set the list must begin at that bucket's first key; without it, the list must begin
  // earlier.
  int b0 = static_cast<int>(std::lower_bound(dir.begin(), dir.end(), u"HOUSE") - dir.begin());
  if (b0 > 0) --b0;
  ASSERT_GT(b0, 0);
  index.GetClosestWords(s, 3, u"house", true);
  EXPECT_EQ(MakeIndexKey(s.front().Word), dir[b0]);
  index.GetClosestWords(s, 3, u"house", false);
  EXPECT_LT(MakeIndexKey(s.front().Word), dir[b0]);
}

// ForEachIndexWord returns 0 and calls back once per headword, or once per distinct key when its
// last argument is true; derived-form entries such as "better" are left out, and keys arrive
// sorted, with "POLISH" given once although two headwords share it.
TEST_F(IndexLookupTest, WalkOverEveryHeadword) {
  std::vector<std::u16string> words, keys;
  EXPECT_EQ(db_.IndexLookup().ForEachIndexWord(db_, [&](const std::u16string& w) { words.push_back(w); }, false), 0);
  db_.IndexLookup().ForEachIndexWord(db_, [&](const std::u16string& k) { keys.push_back(k); }, true);
  EXPECT_NE(std::find(words.begin(), words.end(), u"Polish"), words.end());
  EXPECT_NE(std::find(words.begin(), words.end(), u"polish"), words.end());
  EXPECT_EQ(std::find(words.begin(), words.end(), u"better"), words.end()) << "derived forms are not listed";
  EXPECT_EQ(std::count(keys.begin(), keys.end(), u"POLISH"), 1);
  EXPECT_LT(keys.size(), words.size());
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
}

}  // namespace
}  // namespace lexivo
