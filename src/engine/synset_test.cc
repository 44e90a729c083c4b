/*
 * Exercises TSynset through whole records: loading and saving byte strings, parsing text into
 * words, label, definition and examples, refusing corrupt input on reading and unstorable fields
 * on writing. Further groups check what SetKeyWord does to Words and Links, link queries and
 * edits, per-word usages and ids, and part-of-speech names. The last group checks example
 * selection and caching in WordExamples, with a morpher that knows one US/UK spelling pair. Load
 * and Save assert that the returned size matches the bytes, so every case also checks record
 * sizes.
 */
#include "engine/synset.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "lexical/errors.h"
#include "morph/word_morpher.h"
#include "util/text.h"

namespace lexivo {
namespace {

std::string Bytes(std::initializer_list<uint8_t> b) { return std::string(b.begin(), b.end()); }

// Views the string's bytes without copying, so the string must outlive the span.
std::span<const uint8_t> Span(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// The code of an empty link list, as the coder writes it.
const std::string kNoLinks = Bytes({0x01, 0x00});
const std::string kCurText = "cur:a mongrel dog";
// kCurText is 17 bytes, so kCur is 2 + 17 + 1 = 20 bytes.
const std::string kCur = kNoLinks + kCurText + '\0';
// The same synset with one TypeOf link, whole synset to whole synset, to offset 0x000123.
const std::string kCurTypeOf = Bytes({0xEC, 0xF0, 0x23, 0x01, 0x00}) + kCurText + '\0';

// A record without links whose text is `text` (with the empty table).
std::string TextRecord(const std::string& text) { return kNoLinks + text + '\0'; }

TSynset Load(const std::string& bytes, const TDataCompressor& comp = TDataCompressor()) {
  TSynset s;
  // Expecting the whole input to be used checks that the reported size counts every byte, the
  // final 0 included.
  EXPECT_EQ(s.LoadFromStream(Span(bytes), comp), static_cast<int32_t>(bytes.size()));
  return s;
}

std::string Save(const TSynset& s, const TDataCompressor& comp = TDataCompressor()) {
  TByteWriter w;
  int32_t size = s.SaveToStream(w, comp);
  // The writer starts empty, so the returned size must equal its position.
  EXPECT_EQ(static_cast<size_t>(size), w.Position());
  return w.Take();
}

constexpr TWordUsages kUS = UsageBit(TWordUsage::EngUS);
constexpr TWordUsages kUK = UsageBit(TWordUsage::EngUK);

TEST(SynsetRecord, StoredVectors) {
  TSynset cur = Load(kCur);
  EXPECT_EQ(cur.UnMappedWords, (std::vector<TTaggedWord>{{u"cur", 0}}));
  // Without a key word, Words and UnMappedWords hold the same list.
  EXPECT_EQ(cur.Words, cur.UnMappedWords);
  EXPECT_EQ(cur.Definition, u"a mongrel dog");
  EXPECT_EQ(cur.NumPs(), 0);
  // Saving reproduces the input byte for byte, link code included.
  EXPECT_EQ(Save(cur), kCur);

  TSynset linked = Load(kCurTypeOf);
  ASSERT_EQ(linked.NumPs(), 1);
  EXPECT_EQ(linked.Links[0], (TPointRec{TSynType::TypeOf, 0x123, 0, 0}));
  EXPECT_EQ(linked.Definition, u"a mongrel dog");
  EXPECT_EQ(Save(linked), kCurTypeOf);

  // Whatever follows the record is not part of it.
  TSynset s;
  std::string two = kCurTypeOf + kCur;
  // Only the first record is read, the 23 bytes of kCurTypeOf, and kCur is left over.
  EXPECT_EQ(s.LoadFromStream(Span(two), TDataCompressor()), 23);
}

TEST(SynsetRecord, TextParsing) {
  // The cases cover a missing ':', usage tags, a missing '}', an empty definition, an empty word
  // slot, CRLF and blank example lines, a second ':' and non-ASCII UTF-8.
  const struct {
    const char* text;
    std::vector<TTaggedWord> words;
    const char16_t* label;
    const char16_t* definition;
    std::vector<std::u16string> examples;
  } cases[] = {
      {"a text without a colon", {}, u"", u"a text without a colon", {}},
      {"car;auto^A;automobile:a motor vehicle\nthey parked the ^",
       {{u"car", 0}, {u"auto", kUS}, {u"automobile", 0}},
       u"",
       u"a motor vehicle",
       {u"they parked the ^"}},
      {"idiom:{Noun phrase}a fixed expression", {{u"idiom", 0}}, u"Noun phrase", u"a fixed expression", {}},
      {"x:{no closing brace", {{u"x", 0}}, u"", u"{no closing brace", {}},
      {"colour^BA;color^A^B:", {{u"colour", kUS | kUK}, {u"color", kUS | kUK}}, u"", u"colour, color", {}},
      {"a;;b:gap", {{u"a", 0}, {u"", 0}, {u"b", 0}}, u"", u"gap", {}},
      {":no words", {}, u"", u"no words", {}},
      {"w:d\none\r\ntwo\n\nfour\n", {{u"w", 0}}, u"", u"d", {u"one", u"two", u"", u"four"}},
      {"w:time: a duration", {{u"w", 0}}, u"", u"time: a duration", {}},
      {"caf\xC3\xA9:\xE2\x80\x9Cquoted\xE2\x80\x9D", {{u"caf\u00E9", 0}}, u"", u"\u201Cquoted\u201D", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TSynset s = Load(TextRecord(c.text));
    EXPECT_EQ(s.UnMappedWords, c.words);
    EXPECT_EQ(s.Words, c.words);
    EXPECT_EQ(s.CustomTypeStr, c.label);
    EXPECT_EQ(s.Definition, c.definition);
    EXPECT_EQ(s.Examples, c.examples);
  }
}

// Each case is a cut-off valid record or a byte run with no end mark, and each must raise rather
// than read past the span.
TEST(SynsetRecord, CorruptRecordsRaise) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"no bytes", ""},
      {"cut inside the link code", kCurTypeOf.substr(0, 1)},
      {"cut inside the pointers", kCurTypeOf.substr(0, 4)},
      {"cut right after the pointers", kCurTypeOf.substr(0, 5)},
      {"text without its 0 byte", kCurTypeOf.substr(0, kCurTypeOf.size() - 1)},
      {"link code that never ends", std::string(64, '\xFF')},
      {"link code that never ends, long", std::string(4096, '\x55')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSynset s;
    EXPECT_THROW(s.LoadFromStream(Span(c.bytes), TDataCompressor()), ELxError);
  }
}

TEST(SynsetRecord, LoadingReplacesThePreviousSynset) {
  TWordMorpher morpher;
  // Key word, word id, derived form, ID and cached examples are set first so the reload shows
  // which of them it resets.
  TSynset s = Load(TextRecord("a;b:first\nan a here"));
  s.SetKeyWord(u"a");
  s.SetWordId(1, 99);
  s.DerivedForm = TDerivedForm::Plural;
  s.ID = 7;
  ASSERT_EQ(s.WordExamples(u"a", morpher, TWordUsage::EngUS, false).size(), 1u);

  // Reloading into the same object returns the new record's size, 23.
  ASSERT_EQ(s.LoadFromStream(Span(kCurTypeOf), TDataCompressor()), 23);
  EXPECT_EQ(s.KeyWord(), u"");
  EXPECT_EQ(s.WordLocale, 0u);
  EXPECT_EQ(s.DerivedForm, TDerivedForm::Root);
  // Ids go with the old words, so even stored word 0 reads -1.
  EXPECT_EQ(s.WordId(0), -1);
  EXPECT_EQ(s.ID, 7);  // the caller's
  EXPECT_EQ(s.UnMappedWords, (std::vector<TTaggedWord>{{u"cur", 0}}));
  // The cache was reset and the new record has no examples, so asking again for "a" gives nothing.
  EXPECT_TRUE(s.WordExamples(u"a", morpher, TWordUsage::EngUS, false).empty());
}

TDataCompressor SampleTable() {
  TDataCompressor comp;
  comp.SetFromText("4\n200:the \n201:tion\n202:ing\n203:ed \n");
  return comp;
}

TEST(SynsetRecord, FullRoundTrip) {
  TDataCompressor comp = SampleTable();
  TSynset s;
  // The words mix tags, a non-ASCII letter and an untagged word; the definition carries ';' and
  // braces, legal there because a label is set.
  s.UnMappedWords = {{u"station", 0}, {u"depot", kUS}, {u"caf\u00E9", kUK | UsageBit(TWordUsage::Informal)}};
  s.Words = s.UnMappedWords;
  s.CustomTypeStr = u"Noun phrase";
  s.Definition = u"the place where trains stop; a {bracketed} note";
  s.Examples = {u"the ^ was crowded", u"she waited at the station", u"\u201Cquoted\u201D"};
  const TSynType kinds[] = {TSynType::Antonym, TSynType::TypeOf, TSynType::Types, TSynType::Derived,
                            TSynType::Similar, TSynType::Topic};
  uint8_t n = 0;
  // Six links, n = 0..5: targets 0x123 up to 0x50123, PointFrom cycling 0, 1, 2, 3, 0, 1, and
  // PointTo equal to n except for the last, which takes the largest storable number, 27.
  for (TSynType k : kinds) {
    TPointRec& l = s.AddLink();
    l.PointerType = k;
    l.Point = 0x10000 * n + 0x123;
    l.PointFrom = n % 4;
    l.PointTo = n == 5 ? kMaxWordNumber : n;
    ++n;
  }

  std::string bytes = Save(s, comp);
  TSynset back = Load(bytes, comp);
  EXPECT_EQ(back.UnMappedWords, s.UnMappedWords);
  EXPECT_EQ(back.CustomTypeStr, s.CustomTypeStr);
  EXPECT_EQ(back.Definition, s.Definition);
  EXPECT_EQ(back.Examples, s.Examples);
  EXPECT_EQ(back.Links, s.Links);
  EXPECT_EQ(back.GetWordTypeStr(), u"Noun phrase");
  EXPECT_LT(bytes.size(), Save(s).size());  // the table did compress

  // Kept raw, the text is written back as it was read.
  TSynset raw;
  raw.DontExpandTextData = true;
  // With DontExpandTextData no words are parsed, yet the reported size is still the whole record.
  ASSERT_EQ(raw.LoadFromStream(Span(bytes), comp), static_cast<int32_t>(bytes.size()));
  EXPECT_TRUE(raw.UnMappedWords.empty());
  EXPECT_FALSE(raw.ReadDictData.empty());
  // Writing the kept bytes back gives the same record, links included.
  EXPECT_EQ(Save(raw, comp), bytes);
}

// A related sense read for its words only has the words and links of a whole read, and
// occupies as many bytes: also when the ":" ending the words sits inside a substitution.
TEST(SynsetRecord, WordsOnlyReadsTheSameWordsAndLinks) {
  TDataCompressor colon_table;
  colon_table.SetFromText("2\n200:on:\n201:the \n");
  TSynset linked;
  linked.UnMappedWords = {{u"depot", kUS}, {u"station", 0}};  // "station:" holds "on:"
  linked.Words = linked.UnMappedWords;
  linked.CustomTypeStr = u"label";
  linked.Definition = u"the place";
  linked.Examples = {u"the ^ was crowded"};
  linked.AddLink() = {TSynType::TypeOf, 0x123, 0, 2};
  struct Case {
    const char* name;
    std::string bytes;
    TDataCompressor comp;
  };
  // These include a record without words and one without any ':', where both reads find no words.
  const Case cases[] = {
      {"plain", kCurTypeOf, TDataCompressor()},
      {"no words", TextRecord(":a mongrel dog"), TDataCompressor()},
      {"no colon", TextRecord("cur"), TDataCompressor()},
      {"table", Save(linked, SampleTable()), SampleTable()},
      {"colon in a substitution", Save(linked, colon_table), colon_table},
  };
  for (const Case& c : cases) {
    const TSynset whole = Load(c.bytes, c.comp);
    TSynset words;
    words.WordsOnly = true;
    // The words-only read must still report the full record size, text and 0 byte included.
    EXPECT_EQ(words.LoadFromStream(Span(c.bytes), c.comp), static_cast<int32_t>(c.bytes.size())) << c.name;
    EXPECT_EQ(words.UnMappedWords, whole.UnMappedWords) << c.name;
    EXPECT_EQ(words.Words, whole.Words) << c.name;
    EXPECT_EQ(words.Links, whole.Links) << c.name;
    EXPECT_TRUE(words.Definition.empty() && words.Examples.empty() && words.CustomTypeStr.empty()) << c.name;
  }
}

TEST(SynsetRecord, RecordOfExactly4096BytesIsAccepted) {
  TSynset s;
  s.UnMappedWords = {{u"w", 0}};
  s.Definition.assign(4096 - 2 - 2 - 1, u'd');  // link code, "w:", text, 0 byte
  std::string bytes = Save(s);
  // 4091 definition characters plus the parts counted above make exactly 4096.
  ASSERT_EQ(bytes.size(), 4096u);
  EXPECT_EQ(Load(bytes).Definition, s.Definition);

  // One more character makes 4097 bytes, one past the limit.
  s.Definition += u'd';
  TByteWriter w;
  EXPECT_THROW(s.SaveToStream(w, TDataCompressor()), ELxError);
}

TEST(SynsetRecord, WriterRefusesWhatTheFormatCannotHold) {
  const struct {
    const char* name;
    void (*edit)(TSynset&);
  } cases[] = {
      {"record over 4096 bytes", [](TSynset& s) { s.Examples.assign(500, u"a long example"); }},
      {"word number 28", [](TSynset& s) { s.AddLink().PointTo = 28; }},
      {"link kind Synonym", [](TSynset& s) { s.AddLink().PointerType = TSynType::Synonym; }},
      {"target over 24 bits", [](TSynset& s) { s.AddLink().Point = kMax3Byte + 1; }},
      {"word with a semicolon", [](TSynset& s) { s.UnMappedWords.push_back({u"a;b", 0}); }},
      {"word with a colon", [](TSynset& s) { s.UnMappedWords.push_back({u"a:b", 0}); }},
      {"word with a caret", [](TSynset& s) { s.UnMappedWords.push_back({u"a^b", 0}); }},
      {"empty word", [](TSynset& s) { s.UnMappedWords.push_back({u"", 0}); }},
      {"label with a brace", [](TSynset& s) { s.CustomTypeStr = u"a}b"; }},
      {"unlabelled definition opening with a brace", [](TSynset& s) { s.Definition = u"{x} y"; }},
      {"definition with a line feed", [](TSynset& s) { s.Definition = u"a\nb"; }},
      {"example with a line break", [](TSynset& s) { s.Examples = {u"a\rb"}; }},
      {"empty example", [](TSynset& s) { s.Examples = {u"a", u""}; }},
      {"0 character", [](TSynset& s) { s.Definition = std::u16string(u"a\0b", 3); }},
  };
  // Each edit breaks one rule on an otherwise valid one-word synset, and the error must name it as
  // synset "dog".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSynset s;
    s.UnMappedWords = {{u"dog", 0}};
    s.Definition = u"a domestic animal";
    c.edit(s);
    TByteWriter w;
    // A byte written beforehand lets the check below see that a refusal adds nothing to the
    // writer.
    w.WriteByte(0x55);
    try {
      s.SaveToStream(w, TDataCompressor());
      ADD_FAILURE() << "no error";
    } catch (const ELxError& e) {
      EXPECT_NE(std::string(e.what()).find("synset \"dog\""), std::string::npos) << e.what();
    }
    EXPECT_EQ(w.Data(), "\x55");
  }
}

// Words a;b;c with one link from the whole synset and one from each word.
TSynset ThreeWords() {
  TSynset s = Load(TextRecord("a^i;b^A;c:three words"));
  // Links to 100..103 come in turn from the whole synset and from words 1, 2 and 3.
  for (uint8_t from = 0; from <= 3; ++from) {
    TPointRec& l = s.AddLink();
    l.PointerType = TSynType::SeeAlso;
    l.Point = 100 + from;
    l.PointFrom = from;
  }
  return s;
}

TEST(SynsetKeyWord, KeepsTheLinksOfTheKeyWordAndTheWholeSynset) {
  for (const char16_t* value : {u"b", u"B"}) {  // exact, then by index key
    SCOPED_TRACE(U8(value));
    TSynset s = ThreeWords();
    s.SetKeyWord(value);
    // Either way the key word is the stored spelling "b".
    EXPECT_EQ(s.KeyWord(), u"b");
    EXPECT_EQ(s.WordLocale, kUS);
    // Words loses only "b"; UnMappedWords keeps all three.
    EXPECT_EQ(s.Words, (std::vector<TTaggedWord>{{u"a", UsageBit(TWordUsage::Informal)}, {u"c", 0}}));
    EXPECT_EQ(s.UnMappedWords.size(), 3u);
    // Of the links from 0..3, those from the whole synset and from word 2 ("b") remain.
    ASSERT_EQ(s.NumPs(), 2);
    EXPECT_EQ(s.Links[0].PointFrom, 0);
    EXPECT_EQ(s.Links[1].PointFrom, 2);
    // A second call finds the same word in stored order.
    s.SetKeyWord(value);
    EXPECT_EQ(s.KeyWord(), u"b");
    EXPECT_EQ(s.WordLocale, kUS);
    EXPECT_EQ(s.NumPs(), 2);
  }
}

TEST(SynsetKeyWord, MissingWordRaises) {
  TSynset s = ThreeWords();
  try {
    s.SetKeyWord(u"d");
    ADD_FAILURE() << "no error";
  } catch (const ELxKeyWordError& e) {
    EXPECT_STREQ(e.what(), "Key does not exist in synset");
  }
  // A failed lookup leaves all four links and all three words in place.
  EXPECT_EQ(s.NumPs(), 4);
  EXPECT_EQ(s.Words.size(), 3u);
}

TEST(SynsetLinks, QueriesAndEdits) {
  TSynset s = ThreeWords();
  // Links[2] is the link from word 2, to target 102.
  s.Links[2].PointerType = TSynType::Antonym;
  EXPECT_EQ(s.GetPointerTypes(), SynTypeBit(TSynType::SeeAlso) | SynTypeBit(TSynType::Antonym));
  EXPECT_TRUE(s.HasLink(102, TSynType::Antonym));
  EXPECT_FALSE(s.HasLink(102, TSynType::SeeAlso));
  s.DeleteLink(0);
  // Deleting the first link moves the one to 101 to the front and leaves three, so index 3 is out
  // of range below.
  EXPECT_EQ(s.Links[0].Point, 101);
  EXPECT_THROW(s.DeleteLink(3), ELxError);
  // A new link equals a default-initialized TPointRec.
  EXPECT_EQ(s.AddLink(), TPointRec{});
}

TEST(SynsetWords, UsagesIdsAndTags) {
  TSynset s = ThreeWords();
  // Word 1 is "b", tagged for the US in ThreeWords.
  EXPECT_EQ(s.WordUsages(1), kUS);
  s.SetWordUsages(2, kUK);
  EXPECT_EQ(s.UnMappedWords[2].Usage, kUK);
  EXPECT_EQ(s.WordId(0), -1);
  s.SetWordId(1, 42);
  EXPECT_EQ(s.WordId(1), 42);
  // Setting word 1 filled the other slots with -1.
  EXPECT_EQ(s.WordId(2), -1);
  // With three stored words, 3 is the first invalid index; -1 is refused as well.
  EXPECT_THROW(s.WordUsages(3), ELxError);
  EXPECT_THROW(s.SetWordId(-1, 1), ELxError);

  TSynset p;
  // Only the first entry still carries a caret, so only it is re-split; "color" keeps kUS.
  p.UnMappedWords = {{u"colour^B", 0}, {u"color", kUS}};
  p.UseTaggedWordsToWords();
  EXPECT_EQ(p.UnMappedWords, (std::vector<TTaggedWord>{{u"colour", kUK}, {u"color", kUS}}));
  EXPECT_EQ(p.Words, p.UnMappedWords);
}

TEST(SynsetWords, PartOfSpeechNames) {
  TSynset s;
  s.WordType = TWordType::Adj;
  EXPECT_EQ(s.GetWordTypeStr(), u"Adjective");
  EXPECT_EQ(s.GetShortWordTypeStr(), u"Adj.");
  // The expectations show surrounding spaces dropped for the custom label and "verb" matched
  // regardless of case.
  s.SetTypeStr(u" Noun phrase ");
  EXPECT_EQ(s.WordType, TWordType::Other);
  EXPECT_EQ(s.GetShortWordTypeStr(), u"Noun phrase");
  s.SetTypeStr(u"verb");
  EXPECT_EQ(s.WordType, TWordType::Verb);
  EXPECT_EQ(s.GetWordTypeStr(), u"Verb");
}

class SynsetExamples : public ::testing::Test {
 protected:
  SynsetExamples() {
    // One US/UK spelling pair, used by the examples that mention "color".
    morpher_.SetEnglishTranslations("color=colour\n");
    // Each example line tests one selection rule, as SelectsExamplesOfTheWord shows.
    s_ = Load(TextRecord(
        "car;auto:a motor vehicle\n"
        "the car is red\n"
        "the car is blue\n"  // opens like the one before
        "a ^ in the garage\n"
        "two cars passed\n"
        "a sidecar is no car word\n"
        "an autocar here\n"
        "the color of it"));
    s_.WordType = TWordType::Noun;
  }
  TWordMorpher morpher_;
  TSynset s_;
};

TEST_F(SynsetExamples, SelectsExamplesOfTheWord) {
  // For "car", the blue example is dropped by the 8-character opening check and the caret line is
  // filled. "cars" passes as a form, and the sidecar line passes through its standalone "car". The
  // "autocar" and "color" lines drop out.
  EXPECT_EQ(s_.WordExamples(u"car", morpher_, TWordUsage::EngUS, false),
            (std::vector<std::u16string>{u"the car is red", u"a car in the garage", u"two cars passed",
                                         u"a sidecar is no car word"}));
  // Only the caret example illustrates "Auto[mobile]", and its caret takes "Auto", the part before
  // '['.
  EXPECT_EQ(s_.WordExamples(u"Auto[mobile]", morpher_, TWordUsage::EngUS, false),
            (std::vector<std::u16string>{u"a Auto in the garage"}));
  // An empty word matches nowhere; only "^" keeps an example.
  EXPECT_EQ(s_.WordExamples(u"", morpher_, TWordUsage::EngUS, false),
            (std::vector<std::u16string>{u"a  in the garage"}));
}

TEST_F(SynsetExamples, CacheIsKeyedOnWordAndLanguage) {
  // The list is a reference to the synset's own cache.
  const auto& first = s_.WordExamples(u"auto", morpher_, TWordUsage::EngUS, false);
  s_.Examples = {u"the color of the auto"};
  const auto& second = s_.WordExamples(u"auto", morpher_, TWordUsage::EngUS, false);
  // Same word and language: the same list comes back unchanged although Examples was replaced.
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(second, (std::vector<std::u16string>{u"a auto in the garage"}));  // not rebuilt

  // A new language rebuilds from the new Examples, respelled for a UK reader since "color" is not
  // a form of "auto".
  EXPECT_EQ(s_.WordExamples(u"auto", morpher_, TWordUsage::EngUK, false),
            (std::vector<std::u16string>{u"the colour of the auto"}));
  // Switching back rebuilds again, with the US spelling.
  EXPECT_EQ(s_.WordExamples(u"auto", morpher_, TWordUsage::EngUS, false),
            (std::vector<std::u16string>{u"the color of the auto"}));
  s_.Examples = {u"another auto"};
  // force_redo rebuilds even for an unchanged word and language.
  EXPECT_EQ(s_.WordExamples(u"auto", morpher_, TWordUsage::EngUS, true),
            (std::vector<std::u16string>{u"another auto"}));
}

TEST_F(SynsetExamples, SingleWordSynsetKeepsEveryExample) {
  // A one-word synset keeps every example whatever its words, and "she ran " and "he runs " open
  // differently, so neither is dropped.
  TSynset one = Load(TextRecord("run:go fast\nshe ran home\nhe runs daily"));
  one.WordType = TWordType::Verb;
  EXPECT_EQ(one.WordExamples(u"run", morpher_, TWordUsage::EngUS, false),
            (std::vector<std::u16string>{u"she ran home", u"he runs daily"}));
}

}  // namespace
}  // namespace lexivo
