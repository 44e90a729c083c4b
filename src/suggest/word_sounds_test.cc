#include "suggest/word_sounds.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>

#include "engine/database_writer.h"
#include "engine/lx_database.h"
#include "lexical/errors.h"
#include "tests/synthetic_db.h"
#include "util/text.h"

namespace lexivo {
namespace {

using Words = std::vector<std::u16string>;

std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// A substitution table like the builder's, so that the groups really are compressed.
TDataCompressor SomeCompressor() {
  TDataCompressor comp;
  comp.SetFromText("3\n200:ck\n201:ui\n202:ight\n");
  return comp;
}

TEST(WordSounds, StoredFormatIsByteExact) {
  const TDataCompressor plain;
  const std::string bytes = TWordSounds::Write({{u"cat", 1}}, {{"KT", {u"cat"}}}, plain);
  const std::string expected(
      "LXWS\x1f\x00\x00\x00"                  // tag, body length
      "\x02\x00\x00\x00"                      // version
      "\x01\x00\x00\x00\x01\x5c\x74\x06"      // one level: FNV-1a("cat") with its low 4 bits = level 1
      "\x01\x00\x00\x00"                      // one slot
      "\x00\x00\x00\x05\x00\x00"              // slot offsets 0 and 5
      "\x05\x00\x00\x00"                      // group area length
      "\x3a\x03" "cat",                       // check byte of "KT", length, the word
      39);
  EXPECT_EQ(bytes, expected);
}

TEST(WordSounds, ReadsWhatTheWriterWrote) {
  const TDataCompressor comp = SomeCompressor();
  std::map<std::string, Words> groups = {
      {"KWK", {u"quick", u"quack", u"Quaker"}},
      {"NT", {u"night", u"knight", u"note", u"net"}},
      {"0R", {u"through", u"three", u"there"}},
  };
  std::map<std::u16string, int> levels = {{u"quick", 1}, {u"night", 1}, {u"knight", 3}, {u"Quaker", 8}};
  for (int i = 0; i < 300; ++i) {  // enough words for many slots
    const std::u16string w = u"word" + Utf8ToUtf16(std::to_string(i));
    groups["W" + std::to_string(i % 40)].push_back(w);
    levels[w] = 1 + i % kLevelCount;
  }
  const std::string bytes = TWordSounds::Write(levels, groups, comp) + "notice that follows";
  const std::optional<TWordSounds> t = TWordSounds::Read(Bytes(bytes), comp);
  ASSERT_TRUE(t);
  for (const auto& [key, words] : groups) EXPECT_EQ(t->Words(key), words) << key;
  EXPECT_TRUE(t->Words("ZZZ").empty());
  for (const auto& [word, level] : levels) EXPECT_EQ(t->Level(word), level) << U8(word);
  EXPECT_EQ(t->Level(u"QUICK"), 1) << "letter case is ignored";
  EXPECT_EQ(t->Level(u"quaker"), 8);
  EXPECT_EQ(t->Level(u"zebra"), kLevelUnknown);
}

TEST(WordSounds, NoTagIsNoTableAndACorruptTableAnError) {
  const TDataCompressor comp;
  EXPECT_FALSE(TWordSounds::Read({}, comp));
  // What follows the morpher lists in a file without the table: the notice, UTF-16.
  const std::string notice("L\0e\0x\0i\0v\0o\0", 12);
  EXPECT_FALSE(TWordSounds::Read(Bytes(notice), comp));

  const std::string good = TWordSounds::Write({{u"cat", 1}}, {{"KT", {u"cat"}}}, comp);
  auto with = [&](size_t at, char byte) {
    std::string b = good;
    b[at] = byte;
    return b;
  };
  const std::string bad[] = {
      good.substr(0, good.size() - 1),  // shorter than its length says
      with(12, '\x7f'),                 // more levels than bytes
      with(20, '\x03'),                 // a slot count that is no power of two
      with(27, '\x09'),                 // a slot offset past the group area
  };
  for (const std::string& b : bad) EXPECT_THROW(TWordSounds::Read(Bytes(b), comp), ELxError);
  EXPECT_FALSE(TWordSounds::Read(Bytes(with(8, '\x03')), comp)) << "a later version reads as no table";
  // A table of the first version, built before the forms were listed, reads alike.
  // The table reads in place, so its bytes must outlive it.
  const std::string first_bytes = with(8, '\x01');
  const std::optional<TWordSounds> first = TWordSounds::Read(Bytes(first_bytes), comp);
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->FormsListed());
  EXPECT_EQ(first->Level(u"cat"), 1);
  EXPECT_TRUE(TWordSounds::Read(Bytes(good), comp)->FormsListed());
  // A group whose length runs past its slot.
  // The table reads in place, so its bytes must outlive it.
  const std::string long_group = with(35, '\x09');
  const std::optional<TWordSounds> t = TWordSounds::Read(Bytes(long_group), comp);
  ASSERT_TRUE(t);
  EXPECT_THROW(t->Words("KT"), ELxError);
}

// The table rides between the morpher lists and the notice: a database that has it
// reads as before, and one without it (an older file) offers no table.
TEST(WordSounds, TravelsInTheDatabaseFileWithoutDisturbingIt) {
  testing::TempDir dir;
  for (const bool with_table : {true, false}) {
    SCOPED_TRACE(with_table);
    const std::string path = dir.File(with_table ? "with.lx6" : "without.lx6");
    TLxDatabaseWriter writer;
    writer.Compressor() = SomeCompressor();
    for (const char16_t* w : {u"quick", u"night"}) {
      auto synset = std::make_unique<TSynset>();
      synset->Definition = u"a test word";
      synset->UnMappedWords = {{w, 0}};
      synset->Words = synset->UnMappedWords;
      writer.AddHeadword(w, 0).AddPointer(writer.AddSynset(std::move(synset)));
    }
    writer.Morpher().Homonyms = ",,night,knight,,";
    if (with_table)
      writer.ExtraTableData() =
          TWordSounds::Write({{u"quick", 1}}, {{"KWK", {u"quick"}}}, writer.Compressor());
    writer.Write(path);

    TLxDatabase db;
    db.SetDatabaseFileName(path);
    TDataFileOpen open(db);
    db.InitDatabase();
    EXPECT_TRUE(db.HasMatch(u"quick"));
    EXPECT_EQ(db.Morpher().Homonyms, ",,night,knight,,");
    const std::optional<TWordSounds> t = TWordSounds::Read(db.ExtraTables(), db.Compressor());
    ASSERT_EQ(t.has_value(), with_table);
    if (t) {
      EXPECT_EQ(t->Words("KWK"), Words{u"quick"});
      EXPECT_EQ(t->Level(u"quick"), 1);
    }
  }
}

}  // namespace
}  // namespace lexivo
