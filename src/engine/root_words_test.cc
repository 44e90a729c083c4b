#include "engine/root_words.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "lexical/errors.h"
#include "util/text.h"

namespace lexivo {
namespace {

// Lets a record be spelled as a list of byte values, zero bytes included.
std::string Bytes(std::initializer_list<uint8_t> b) { return std::string(b.begin(), b.end()); }

// Loads `bytes` as one record and checks that the record used all of them.
void Load(TWordRootInfo& r, const std::string& bytes) {
  TByteReader s(bytes, "root-word record");
  r.LoadFromStream(s);
  // If a field were misread, the reader would stop short of the end or run past it, so this check
  // catches misaligned fields that the field checks might miss.
  EXPECT_EQ(s.Position(), bytes.size());
}

std::string Save(const TWordRootInfo& r) {
  TByteWriter w;
  r.SaveToStream(w);
  return w.Take();
}

constexpr TWordUsages kInformal = UsageBit(TWordUsage::Informal);

// One pointer (256), flags 0x02, pronunciation "k1t".
const std::string kPronRecord = Bytes({0x01, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 'k', '1', 't'});

// Usage {Informal}, pronunciation "r1k", equivalent "x", one recorded sound (7), and a
// verb override with flags 0.
const std::string kVerbInherits = Bytes({0x00, 0x8F, 0x00, 0x00, 0x00, 0x01, 0x00, 0x03, 'r', '1', 'k', 0x01, 'x',
                                         0x01, 0x07, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00});

// See-also "happy\nhappiness:n^i" with kind SeeAlsoLink for line 1.
const std::string kHappiness = [] {
  std::string text = "happy\nhappiness:n^i";
  return Bytes({0x00, 0x40, 0x00, static_cast<uint8_t>(text.size()), 0x00}) + text + Bytes({0x02});
}();

TEST(RootWordRecord, PointersAndPronunciation) {
  TWordRootInfo r;
  Load(r, kPronRecord);
  // The three pointer bytes 0x00 0x01 0x00 read low byte first, which gives 1 * 256 = 256.
  EXPECT_EQ(r.Pointers, (std::vector<int32_t>{256}));
  EXPECT_EQ(r.NumPs(), 1);
  // The two flag bytes 0x02 0x00 also read low byte first, which gives kRootHasPron alone.
  EXPECT_EQ(r.Flags, 0x02);
  EXPECT_EQ(r.FPron, u"k1t");
  EXPECT_EQ(r.FWordUsage, 0u);
  EXPECT_TRUE(r.SeeAlso.empty());
}

TEST(RootWordRecord, FlagsZeroHasOnlyPointers) {
  TWordRootInfo r;
  // Two pointers, 0x05 0x00 0x00 = 5 and 0x10 0x00 0x00 = 16, then flags 0, so no field follows.
  Load(r, Bytes({0x02, 0x05, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_EQ(r.Pointers, (std::vector<int32_t>{5, 16}));
  EXPECT_TRUE(r.RootWord.empty());  // the index makes it the headword
  EXPECT_FALSE(r.IsDerivedForm);
  for (int t = 0; t < kWordTypeCount; ++t) {
    // With no overrides, every part of speech resolves to the record itself.
    TWordRootTypeInfo* info = r.InfoOfType(static_cast<TWordType>(t), false);
    EXPECT_EQ(info, &r);
    EXPECT_EQ(info->FWordUsage, 0u);
    EXPECT_TRUE(info->FPron.empty());
  }
}

TEST(RootWordRecord, TypeBlockWithFlagsZeroInheritsEverything) {
  TWordRootInfo r;
  Load(r, kVerbInherits);
  ASSERT_EQ(r.WordTypes.size(), 1u);
  // The verb override's flags are 0, so each of its fields is the record's value, copied when it
  // was loaded.
  TWordRootTypeInfo* verb = r.InfoOfType(TWordType::Verb, false);
  ASSERT_NE(verb, &r);
  EXPECT_EQ(verb->Parent, &r);
  EXPECT_EQ(verb->FWordType, TWordType::Verb);
  EXPECT_EQ(verb->FWordUsage, kInformal);
  EXPECT_EQ(verb->FPron, u"r1k");
  EXPECT_EQ(verb->FEquiv, u"x");
  EXPECT_EQ(verb->FPronSound, (std::vector<int32_t>{7}));
  EXPECT_EQ(r.UsageOfType(TWordType::Verb), kInformal);
  // No adverb override: the record answers for itself.
  EXPECT_EQ(r.InfoOfType(TWordType::Adv, false), &r);
}

TEST(RootWordRecord, SeeAlsoLineZeroNamesTheRoot) {
  // Stored for "better": its see-also list is the single line "good", no kind bytes.
  TWordRootInfo r;
  // The flags announce a see-also text of 4 bytes; being a single line, it is followed by no kind
  // bytes.
  Load(r, Bytes({0x00, 0x40, 0x00, 0x04, 0x00, 'g', 'o', 'o', 'd'}));
  EXPECT_EQ(r.SeeAlso, (std::vector<std::u16string>{u"good"}));
  EXPECT_EQ(r.RootWord, u"good");
  EXPECT_EQ(r.GetSeeAlsoInfo(0), nullptr);
}

TEST(RootWordRecord, SeeAlsoUsageTailIsSplitOff) {
  TWordRootInfo r;
  Load(r, kHappiness);
  EXPECT_EQ(r.SeeAlso, (std::vector<std::u16string>{u"happy", u"happiness:n"}));
  EXPECT_EQ(r.RootWord, u"happy");
  const TSeeAlsoInfo* info = r.GetSeeAlsoInfo(1);
  ASSERT_NE(info, nullptr);
  // The "^i" tail becomes the usage set and is cut from the line, which leaves "happiness:n".
  EXPECT_EQ(info->Usage, kInformal);
  EXPECT_EQ(info->Kind, TSeeAlsoWordKind::SeeAlsoLink);
  // DerivedKind is not stored, so it keeps its default.
  EXPECT_EQ(info->DerivedKind, TDerivedKind::DerivedOther);
  EXPECT_EQ(r.GetSeeAlsoInfo(0), nullptr);
  EXPECT_EQ(r.GetSeeAlsoInfo(2), nullptr);
  EXPECT_EQ(r.GetSeeAlsoInfo(-1), nullptr);
}

TEST(RootWordRecord, EmptySeeAlsoTextReadsNoKindBytes) {
  // Flag 0x40 with an empty text, then one verb override: the override must still be
  // read from the right place.
  TWordRootInfo r;
  // The flags 0xC0 announce a see-also text and overrides; a text length of 0 means no lines and
  // therefore no kind bytes, so the override count 1, type 1 and flags 0 are read next.
  Load(r, Bytes({0x00, 0xC0, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00}));
  EXPECT_TRUE(r.SeeAlso.empty());
  EXPECT_TRUE(r.RootWord.empty());
  ASSERT_EQ(r.WordTypes.size(), 1u);
  EXPECT_EQ(r.WordTypes[0]->FWordType, TWordType::Verb);
}

TEST(RootWordRecord, UnknownUsageBitsAreMasked) {
  TWordRootInfo r;
  // All 32 usage bits are set, and only the known labels survive the mask.
  Load(r, Bytes({0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(r.FWordUsage, kAllUsagesMask);
}

TEST(RootWordRecord, CorruptRecordsRaiseAndLeaveTheObjectEmpty) {
  // For example, 0x0D is part of speech 13, which is out of range; an override count of 2 is
  // followed by only one override; and a sound count of 2 is followed by only 4 bytes.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"cut in the pointers", Bytes({0x02, 0x01, 0x00, 0x00, 0x02})},
      {"cut before the flags", Bytes({0x00, 0x00})},
      {"pronunciation longer than the data", Bytes({0x00, 0x02, 0x00, 0x05, 'a'})},
      {"see-also kind 5", kHappiness.substr(0, kHappiness.size() - 1) + Bytes({0x05})},
      {"missing see-also kind", kHappiness.substr(0, kHappiness.size() - 1)},
      {"override part of speech 13", Bytes({0x00, 0x80, 0x00, 0x01, 0x0D, 0x00, 0x00})},
      {"override count past the data", Bytes({0x00, 0x80, 0x00, 0x02, 0x01, 0x00, 0x00})},
      {"recorded sounds past the data", Bytes({0x00, 0x08, 0x00, 0x02, 0x01, 0x00, 0x00, 0x00})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TWordRootInfo r;
    // The object is filled before each bad load, so the empty checks show that the failure clears
    // it, not merely that the object was new.
    Load(r, kVerbInherits);
    TByteReader s(c.bytes, "root-word record");
    EXPECT_THROW(r.LoadFromStream(s), ELxError);
    EXPECT_TRUE(r.Pointers.empty());
    EXPECT_TRUE(r.WordTypes.empty());
    EXPECT_TRUE(r.FPron.empty());
  }
}

TEST(RootWordRecord, LoadingReplacesEverything) {
  TWordRootInfo r;
  Load(r, kVerbInherits);
  Load(r, kHappiness);
  // Set by hand between loads; the next load must reset it too.
  r.IsDerivedForm = true;
  Load(r, kPronRecord);
  EXPECT_TRUE(r.WordTypes.empty());
  EXPECT_TRUE(r.SeeAlso.empty());
  EXPECT_TRUE(r.SeeAlsoInfos.empty());
  EXPECT_TRUE(r.RootWord.empty());
  EXPECT_FALSE(r.IsDerivedForm);
  EXPECT_EQ(r.FWordUsage, 0u);
  EXPECT_TRUE(r.FEquiv.empty());
  EXPECT_TRUE(r.FPronSound.empty());
  EXPECT_EQ(r.FPron, u"k1t");
}

TEST(RootWordRecord, StoredRecordsSaveToTheSameBytes) {
  for (const std::string* bytes : {&kPronRecord, &kVerbInherits, &kHappiness}) {
    TWordRootInfo r;
    Load(r, *bytes);
    // The writer rebuilds the flags from the fields that are not empty, and an override whose
    // fields all equal the record's gets flags 0, so these records come back byte for byte.
    EXPECT_EQ(Save(r), *bytes);
  }
}

// Compares only the fields that may differ by part of speech; Parent and Flags are not compared.
void ExpectSameTypeInfo(const TWordRootTypeInfo& a, const TWordRootTypeInfo& b) {
  EXPECT_EQ(a.FWordType, b.FWordType);
  EXPECT_EQ(a.FWordUsage, b.FWordUsage);
  EXPECT_EQ(a.FPron, b.FPron);
  EXPECT_EQ(a.FEquiv, b.FEquiv);
  EXPECT_EQ(a.FPronSound, b.FPronSound);
}

TEST(RootWordRecord, FullRecordRoundTrip) {
  TWordRootInfo r;
  r.RootWord = u"record";
  // 0 and kMax3Byte are the bounds of the three-byte pointer.
  r.Pointers = {0, 0x123456, kMax3Byte};
  r.FWordUsage = UsageBit(TWordUsage::EngUK) | kInformal;
  // é is a Windows-1252 letter, so the short ANSI text accepts it, unlike the ə that is refused
  // below.
  r.FPron = u"[n] 'rek\xE9rd\n[v] ri'k\xE9rd";  // Windows-1252 letters survive
  r.FEquiv = u"r\u00E9cord";
  r.FPronSound = {12, -1, 70000};
  // Each confused word is written with CR LF after it, so the empty second word is kept as
  // "recorder\r\n\r\n".
  r.Confused = {u"recorder", u""};
  // An empty line in the middle is allowed; only an empty last line is refused.
  r.SeeAlso = {u"record", u"recording:n", u"recorded:a", u"", u"re\u00E7ord:v"};
  r.SeeAlsoInfos.resize(5);
  r.SeeAlsoInfos[1] = {TSeeAlsoWordKind::SeeAlsoForm, TDerivedKind::DerivedOther, kInformal};
  r.SeeAlsoInfos[2] = {TSeeAlsoWordKind::SeeAlsoFragment, TDerivedKind::DerivedOther, 0};
  r.SeeAlsoInfos[4] = {TSeeAlsoWordKind::SeeAlsoLink, TDerivedKind::DerivedOther, UsageBit(TWordUsage::EngUS)};
  // The verb differs in pronunciation; the adjective has no usage while the record has
  // one; the noun has no recorded sounds while the record has some.
  r.InfoOfType(TWordType::Verb, true)->FPron = u"ri'k\xE9rd";
  // Giving the verb the record's usage keeps the usage bit out of the verb's stored flags.
  r.InfoOfType(TWordType::Verb, false)->FWordUsage = r.FWordUsage;
  // The adjective's usage of 0 differs from the record's, so it is written and does not fall back
  // to the record's usage on reading.
  r.InfoOfType(TWordType::Adj, true)->FWordUsage = 0;
  TWordRootTypeInfo* noun = r.InfoOfType(TWordType::Noun, true);
  noun->FWordUsage = r.FWordUsage;
  // Cleared sounds and equivalent differ from the record's, so they are written as empty and read
  // back empty instead of being inherited.
  noun->FPronSound.clear();
  noun->FEquiv.clear();

  TWordRootInfo back;
  Load(back, Save(r));
  EXPECT_EQ(back.RootWord, r.RootWord);
  EXPECT_EQ(back.Pointers, r.Pointers);
  ExpectSameTypeInfo(back, r);
  EXPECT_EQ(back.Confused, r.Confused);
  EXPECT_EQ(back.SeeAlso, r.SeeAlso);
  EXPECT_EQ(back.SeeAlsoInfos.size(), r.SeeAlsoInfos.size());
  for (int i = 1; i < 5; ++i) EXPECT_EQ(*back.GetSeeAlsoInfo(i), *r.GetSeeAlsoInfo(i)) << i;
  ASSERT_EQ(back.WordTypes.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    ExpectSameTypeInfo(*back.WordTypes[i], *r.WordTypes[i]);
    // Overrides read into the new record point at that record, not at the one that was saved.
    EXPECT_EQ(back.WordTypes[i]->Parent, &back);
  }
  EXPECT_EQ(back.UsageOfType(TWordType::Adj), 0u);
  // There is no adverb override, so the record's own usage answers.
  EXPECT_EQ(back.UsageOfType(TWordType::Adv), r.FWordUsage);
  EXPECT_TRUE(back.InfoOfType(TWordType::Noun, false)->FPronSound.empty());
}

TEST(RootWordRecord, InfoOfTypeCreatesOneOverridePerPartOfSpeech) {
  TWordRootInfo r;
  Load(r, kVerbInherits);
  TWordRootTypeInfo* adv = r.InfoOfType(TWordType::Adv, true);
  ASSERT_NE(adv, &r);
  EXPECT_EQ(adv->Parent, &r);
  EXPECT_EQ(adv->FWordType, TWordType::Adv);
  EXPECT_EQ(adv->FWordUsage, 0u);  // usage starts empty; the texts are copied
  EXPECT_EQ(adv->FPron, u"r1k");
  EXPECT_EQ(adv->FEquiv, u"x");
  EXPECT_EQ(adv->FPronSound, (std::vector<int32_t>{7}));
  // A second create call finds the existing override; the two overrides are the loaded verb and
  // this adverb.
  EXPECT_EQ(r.InfoOfType(TWordType::Adv, true), adv);
  EXPECT_EQ(r.WordTypes.size(), 2u);
}

TEST(RootWordRecord, SaveWritesTheRootAsLineZero) {
  const struct {
    const char* name;
    std::vector<std::u16string> see_also;
    bool derived;
    std::vector<std::u16string> expected;
  } cases[] = {
      {"related words only", {u"goodness:n"}, false, {u"good", u"goodness:n"}},
      {"empty line 0 names no root", {u"", u"goodness:n"}, false, {u"good", u"goodness:n"}},
      {"derived form without lines", {}, true, {u"good"}},
      {"no lines, not derived", {}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TWordRootInfo r;
    r.RootWord = u"good";
    r.IsDerivedForm = c.derived;
    r.SeeAlso = c.see_also;
    r.SeeAlsoInfos.resize(c.see_also.size());
    if (!c.see_also.empty()) r.SeeAlsoInfos.back().Kind = TSeeAlsoWordKind::SeeAlsoNoLink;
    TWordRootInfo back;
    Load(back, Save(r));
    EXPECT_EQ(back.SeeAlso, c.expected);
    if (c.expected.size() > 1) {
      EXPECT_EQ(back.GetSeeAlsoInfo(1)->Kind, TSeeAlsoWordKind::SeeAlsoNoLink);
    }
  }
}

TEST(RootWordRecord, WriterRefusesWhatTheFormatCannotHold) {
  const struct {
    const char* name;
    // For example, 100 confused words "ab", each followed by CR LF, come to 400 bytes, over the
    // 255-byte limit.
    void (*edit)(TWordRootInfo&);
  } cases[] = {
      {"256 pointers", [](TWordRootInfo& r) { r.Pointers.assign(256, 1); }},
      {"pointer over 24 bits", [](TWordRootInfo& r) { r.Pointers = {kMax3Byte + 1}; }},
      {"256 recorded sounds", [](TWordRootInfo& r) { r.FPronSound.assign(256, 1); }},
      {"pronunciation over 255 bytes", [](TWordRootInfo& r) { r.FPron.assign(256, u'a'); }},
      {"pronunciation outside Windows-1252", [](TWordRootInfo& r) { r.FPron = u"\u0259"; }},
      {"confused words over 255 bytes", [](TWordRootInfo& r) { r.Confused.assign(100, u"ab"); }},
      {"confused word with a line break", [](TWordRootInfo& r) { r.Confused = {u"a\nb"}; }},
      {"see-also line with a line break",
       [](TWordRootInfo& r) {
         r.SeeAlso = {u"good", u"a\rb"};
         r.SeeAlsoInfos.resize(2);
       }},
      {"see-also word with a caret",
       [](TWordRootInfo& r) {
         r.SeeAlso = {u"good", u"a^b"};
         r.SeeAlsoInfos.resize(2);
       }},
      {"empty last see-also line",
       [](TWordRootInfo& r) {
         r.SeeAlso = {u"good", u"x", u""};
         r.SeeAlsoInfos.resize(3);
       }},
      {"see-also text over 65535 bytes",
       [](TWordRootInfo& r) {
         // 70000 bytes cannot fit the two-byte text length, whose limit is 65535.
         r.SeeAlso = {u"good", std::u16string(70000, u'a')};
         r.SeeAlsoInfos.resize(2);
       }},
      {"256 overrides",
       [](TWordRootInfo& r) {
         // 256 overrides do not fit the one-byte count, which is checked before any override is
         // written.
         for (int i = 0; i < 256; ++i) r.WordTypes.push_back(std::make_unique<TWordRootTypeInfo>());
       }},
      {"override pronunciation over 255 bytes",
       [](TWordRootInfo& r) { r.InfoOfType(TWordType::Verb, true)->FPron.assign(300, u'a'); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TWordRootInfo r;
    r.RootWord = u"good";
    c.edit(r);
    TByteWriter w;
    // A marker byte is written first, so the check at the end shows that the refused record added
    // nothing after it.
    w.WriteByte(0x55);
    try {
      r.SaveToStream(w);
      ADD_FAILURE() << "no error";
    } catch (const ELxError& e) {
      // The error must name the root word, which comes from the writer label set up in
      // SaveToStream.
      EXPECT_NE(std::string(e.what()).find("\"good\""), std::string::npos) << e.what();
    }
    EXPECT_EQ(w.Data(), "\x55");  // nothing of the refused record was written
  }
}

TEST(RootWordRecord, PointerEditing) {
  TWordRootInfo r;
  for (int32_t p : {10, 20, 30}) r.AddPointer(p);
  // Deleting index 1 removes 20, and 30 moves down to index 1.
  r.DeletePointer(1);
  EXPECT_EQ(r.Pointers, (std::vector<int32_t>{10, 30}));
  EXPECT_TRUE(r.HasPointerTo(30));
  EXPECT_FALSE(r.HasPointerTo(20));
  // Only two pointers are left, so index 2 is now out of range, as is -1.
  EXPECT_THROW(r.DeletePointer(2), ELxError);
  EXPECT_THROW(r.DeletePointer(-1), ELxError);
}

}  // namespace
}  // namespace lexivo
