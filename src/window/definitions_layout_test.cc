/*
 * Tests the definitions-panel layout by building it from databases and checking the boxes, texts,
 * styles and click actions of the resulting items. A font-metrics fake with fixed character widths
 * and line heights makes every pixel position predictable, so expected coordinates are computed by
 * hand from those numbers. Most tests look words up in a shared synthetic database; one fixture
 * writes a tiny dictionary to a temporary file, and another runs only when an environment variable
 * names a real database. Each layout test applies the usage filter to the database's morpher, sets
 * the lookup word, and only then builds the layout, which reads that last lookup.
 */
#include "window/definitions_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/database_writer.h"
#include "engine/lx_database.h"
#include "tests/synthetic_db.h"
#include "util/text.h"

namespace lexivo {
namespace {

using enum TDefItemKind;
using enum TWordUsage;

// 7 pixels a character and 16-pixel lines; the pronunciation font 8 and 18, the small
// font 5 and 12.
class TFixedMetrics : public TFontMetrics {
 public:
  // Width is the character count times 8 for the pronunciation font, 5 for the small font and 7
  // otherwise, so "99." measures 21 pixels in the plain font.
  int TextWidth(std::u16string_view text, const TTextStyle& style) const override {
    return static_cast<int>(text.size()) * (style.Font == TFontRole::Pronunciation ? 8
                                            : style.Font == TFontRole::Small       ? 5
                                                                                   : 7);
  }
  // Line heights follow the same font split: 18 for pronunciations, 12 for the small font and 16
  // otherwise. Most tests use 16 as one text line.
  int LineHeight(const TTextStyle& style) const override {
    return style.Font == TFontRole::Pronunciation ? 18 : style.Font == TFontRole::Small ? 12 : 16;
  }
};

// One shared instance is enough because the metrics hold no state.
const TFixedMetrics kMetrics;

// A 600-pixel panel by default. The scroll-bar width stays at the options' default of 16, which
// the expected box widths below subtract.
TDefinitionsOptions Options(TWordUsage variety, int width = 600) {
  TDefinitionsOptions o;
  o.Filter.SetEnglishLanguage(variety);
  o.ClientWidth = width;
  return o;
}

// Pointers into the layout's own item vector, so they stay valid only while that layout is alive
// and unchanged.
std::vector<const TDefItem*> OfKind(const TDefinitionsLayout& l, TDefItemKind kind) {
  std::vector<const TDefItem*> out;
  for (const TDefItem& i : l.Items)
    if (i.Kind == kind) out.push_back(&i);
  return out;
}

// Converts each caption to UTF-8 so that expectations can be written as plain string literals and
// printed on failure.
std::vector<std::string> Texts(const std::vector<const TDefItem*>& items) {
  std::vector<std::string> out;
  for (const TDefItem* i : items) out.push_back(U8(i->Text));
  return out;
}

// No two items share a pixel, and nothing reaches past the client width or the layout's
// height.
void ExpectNoOverlap(const TDefinitionsLayout& l) {
  // Compares every pair of items once. Boxes are treated as half-open, so two items that only
  // touch at an edge count as apart.
  for (size_t a = 0; a < l.Items.size(); ++a) {
    const TDefItem& p = l.Items[a];
    EXPECT_LE(p.Left + p.Width, l.ClientWidth) << U8(p.Text);
    EXPECT_LE(p.Top + p.Height, l.Height) << U8(p.Text);
    for (size_t b = a + 1; b < l.Items.size(); ++b) {
      const TDefItem& q = l.Items[b];
      const bool apart = p.Left + p.Width <= q.Left || q.Left + q.Width <= p.Left || p.Top + p.Height <= q.Top ||
                         q.Top + q.Height <= p.Top;
      EXPECT_TRUE(apart) << U8(p.Text) << " overlaps " << U8(q.Text);
    }
  }
}

class DefinitionsLayoutTest : public ::testing::Test {
 protected:
  // Every test in this fixture opens the same synthetic database file, and each test gets a fresh
  // database object.
  void SetUp() override { db.SetDatabaseFileName(testing::SharedSyntheticDbPath()); }

  // The filter is applied to the morpher before the lookup, so the morphological lookup sees the
  // chosen variety. The builder then lays out that lookup, with the same word passed as the
  // trimmed input.
  TDefinitionsLayout Layout(std::u16string_view word, const TDefinitionsOptions& o) {
    o.Filter.ApplyToMorpher(db.Morpher());
    db.SetLookupWord(word);
    return BuildDefinitionsLayout(db, word, o, kMetrics);
  }

  TLxDatabase db;
};

TEST_F(DefinitionsLayoutTest, SetNumbersSensesPerHeading) {
  const TDefinitionsLayout l = Layout(u"set", Options(EngUK));
  ExpectNoOverlap(l);

  // One heading per part of speech and per custom label, each numbering its senses from 1.
  std::vector<std::string> numbers_by_heading;
  // Each sense number is appended to the entry of the heading laid out most recently, which shows
  // that numbering restarts at "1." under every heading.
  for (const TDefItem& i : l.Items) {
    if (i.Kind == Heading) numbers_by_heading.push_back(U8(i.Text) + ":");
    if (i.Kind == SenseNumber) numbers_by_heading.back() += " " + U8(i.Text);
  }
  EXPECT_EQ(numbers_by_heading,
            (std::vector<std::string>{"Idiom: set: 1. 2.", "Proverb: set: 1.", "Noun: set: 1. 2. 3. 4.",
                                      "Verb: set (set, set, setting, sets): 1. 2. 3. 4. 5."}));

  // 3 characters × 7 + 1 = 22 pixels, the width of the sense-number column.
  const int n = kMetrics.TextWidth(u"99.", {}) + 1;
  EXPECT_EQ(l.NumberWidth, n);
  for (const TDefItem* h : OfKind(l, Heading)) {
    EXPECT_TRUE(h->Style.Bold);
    EXPECT_EQ(h->Click, TClickAction::LookUpOnDoubleClick);
    EXPECT_EQ(h->LinkTarget, u"set");
  }
  // Each number sits beside its boxes, as high as both, and selects its sense.
  for (size_t k = 0; k < l.Items.size(); ++k) {
    const TDefItem& num = l.Items[k];
    if (num.Kind != SenseNumber) continue;
    EXPECT_EQ(num.Left, 0);
    EXPECT_EQ(num.Width, n);
    EXPECT_TRUE(num.RightAligned);
    EXPECT_EQ(num.Click, TClickAction::SelectSense);
    int height = 0;
    for (const TDefItem& box : l.Items)
      if ((box.Kind == Definition || box.Kind == Examples) && box.Sense == num.Sense) {
        // The boxes start after the number column plus a fifth of it: 22 + 22 / 5 = 26.
        EXPECT_EQ(box.Left, n + n / 5);
        // 600 minus the 16-pixel scroll bar, a further 2 pixels, and the 26-pixel indent: 556
        // pixels.
        EXPECT_EQ(box.Width, 600 - 16 - 2 - n - n / 5);
        height += box.Height;
      }
    // A number's height spans its definition box and its examples box together.
    EXPECT_EQ(num.Height, height);
    // The number carries the part of speech of the sense it numbers, and that sense is looked up
    // by its index in the result.
    EXPECT_EQ(db.WordLookup().SynSet(num.Sense).WordType, num.WordType);
  }
  // The first noun and verb headings are where the part-of-speech buttons scroll to.
  const auto headings = OfKind(l, Heading);
  // The headings run Idiom, Proverb, Noun, Verb, so the third and fourth headings are the first
  // noun and verb headings. A part of speech with no heading keeps 0.
  EXPECT_EQ(l.TypeLabelTops[static_cast<size_t>(TWordType::Noun)], headings[2]->Top);
  EXPECT_EQ(l.TypeLabelTops[static_cast<size_t>(TWordType::Verb)], headings[3]->Top);
  EXPECT_EQ(l.TypeLabelTops[static_cast<size_t>(TWordType::Adj)], 0);

  // Definitions are capitalised; examples are quoted and keep only those with the word.
  std::vector<std::string> examples = Texts(OfKind(l, Examples));
  // "set the dogs on the scent" opens with the same 8 characters as the example before.
  EXPECT_NE(std::find(examples.begin(), examples.end(), "\"set the tray down\""), examples.end());
  // The example kept here comes after another one, which is dropped because it begins with the
  // same 8 characters.
  EXPECT_NE(std::find(examples.begin(), examples.end(), "\"the sun sets early these days\""), examples.end());
  // "fix the variables" does not show "set" in any form.
  EXPECT_EQ(std::count_if(examples.begin(), examples.end(),
                          [](const std::string& e) { return e.find("fix the") != std::string::npos; }),
            0);

  // The pronunciation follows the first heading on its line.
  const auto prons = OfKind(l, Pronunciation);
  ASSERT_FALSE(prons.empty());
  // The pronunciation shares the heading's top and starts 4 pixels after the heading's right edge.
  EXPECT_EQ(prons[0]->Top, headings[0]->Top);
  EXPECT_EQ(prons[0]->Left, headings[0]->Left + headings[0]->Width + 4);
  EXPECT_EQ(prons[0]->Style.Font, TFontRole::Pronunciation);
  EXPECT_EQ(prons[0]->Click, TClickAction::ShowPronHelp);
  // The hint ends with two spaces.
  EXPECT_TRUE(prons[0]->Hint.ends_with(u"  "));

  // The derived block after the last sense of "set" lists its nouns.
  EXPECT_EQ(Texts(OfKind(l, DerivedTitle)), std::vector<std::string>{"Derived:"});
  EXPECT_EQ(Texts(OfKind(l, DerivedWordType)), std::vector<std::string>{"Noun"});
  const auto derived = OfKind(l, DerivedWord);
  ASSERT_EQ(Texts(derived), (std::vector<std::string>{"setting", "setter"}));
  EXPECT_EQ(derived[0]->Click, TClickAction::LookUpOnDoubleClick);
  // Derived words on a row are separated by 5 pixels, and the block starts below the last
  // definition box.
  EXPECT_EQ(derived[1]->Left, derived[0]->Left + derived[0]->Width + 5);
  EXPECT_GT(derived[0]->Top, OfKind(l, Definition).back()->Top);
}

TEST_F(DefinitionsLayoutTest, SwitchesLeaveOutExamplesDerivedAndPronunciation) {
  TDefinitionsOptions o = Options(EngUK);
  o.ShowExamples = false;
  o.ShowDerived = false;
  o.ShowPron = false;
  const TDefinitionsLayout l = Layout(u"set", o);
  EXPECT_TRUE(OfKind(l, Examples).empty());
  EXPECT_TRUE(OfKind(l, DerivedWord).empty());
  EXPECT_TRUE(OfKind(l, Pronunciation).empty());
  // Within a heading, a sense takes its lines (at least one) and 2 pixels.
  const auto numbers = OfKind(l, SenseNumber);
  // The first sense under each heading is skipped, because a heading line lies between it and the
  // number before it.
  for (size_t k = 1; k < numbers.size(); ++k)
    if (numbers[k]->Text != u"1.") {
      // With examples off, a number is as high as its definition box, but never less than one
      // 16-pixel line. The next sense starts 2 pixels below that.
      EXPECT_EQ(numbers[k]->Top - numbers[k - 1]->Top, std::max(16, numbers[k - 1]->Height) + 2);
    }
}

TEST_F(DefinitionsLayoutTest, NarrowPanelWrapsBoxesAndMovesThePronunciation) {
  const TDefinitionsLayout l = Layout(u"dog", Options(EngInt, 180));
  ExpectNoOverlap(l);
  // In a 180-pixel panel each definition box is exactly as high as its wrapped lines, and no line
  // is wider than the box.
  for (const TDefItem* d : OfKind(l, Definition)) {
    EXPECT_EQ(d->Height, static_cast<int>(d->Lines.size()) * 16);
    for (const std::u16string& line : d->Lines) EXPECT_LE(kMetrics.TextWidth(line, {}), d->Width) << U8(line);
  }
  // A panel narrower than a word breaks words rather than overflowing.
  const TDefinitionsLayout tiny = Layout(u"dog", Options(EngInt, 60));
  // At 60 pixels some single words are wider than the box, so the wrapper has to break them.
  for (const TDefItem* d : OfKind(tiny, Definition))
    for (const std::u16string& line : d->Lines) EXPECT_LE(kMetrics.TextWidth(line, {}), d->Width) << U8(line);

  // The heading and its two sound buttons leave no room: the pronunciation gets a line.
  const TDefItem& pron = *OfKind(l, Pronunciation)[0];
  // The pronunciation drops to the next line at the box indent, 22 + 4 = 26, and its top is one
  // 16-pixel heading line plus 2.
  EXPECT_EQ(pron.Left, l.NumberWidth + l.NumberWidth / 5);
  EXPECT_EQ(pron.Top, 16 + 2);
  // Two recorded sounds for International English: the last is the leftmost button.
  std::vector<const TDefItem*> sounds;
  // Only buttons on the first line, beside the first heading, are counted. Later headings carry
  // their own buttons lower down.
  for (const TDefItem* b : OfKind(l, SoundButton))
    if (b->Top == 0) sounds.push_back(b);
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0]->Text, u"\u266B [UK]");
  EXPECT_EQ(sounds[0]->PronSound, 40);
  EXPECT_EQ(sounds[1]->Text, u"\u266B [US]");
  // Sound buttons are 3 pixels apart.
  EXPECT_EQ(sounds[1]->Left, sounds[0]->Left + sounds[0]->Width + 3);
  EXPECT_EQ(sounds[0]->Click, TClickAction::PlaySound);
  // The pointer difference gives the item index that TopSoundButton must hold.
  EXPECT_EQ(l.TopSoundButton, static_cast<int>(sounds[0] - l.Items.data()));
}

TEST_F(DefinitionsLayoutTest, OneSoundForTheUsersVarietyIsBare) {
  // "dog" has a noun and a verb heading, each with its button.
  const TDefinitionsLayout l = Layout(u"dog", Options(EngUK));
  // With a single recording in the user's variety, the caption carries no bracketed region.
  EXPECT_EQ(Texts(OfKind(l, SoundButton)), (std::vector<std::string>{"\u266B", "\u266B"}));
  EXPECT_EQ(OfKind(l, SoundButton)[1]->PronSound, 40);
}

TEST_F(DefinitionsLayoutTest, ColourLabelsAndRespellsPerVariety) {
  // A US reader sees the British spelling labelled, with the US one as a link.
  const TDefinitionsLayout us = Layout(u"colour", Options(EngUS));
  ExpectNoOverlap(us);
  ASSERT_EQ(Texts(OfKind(us, UsageLabel)), std::vector<std::string>{"Usage: Brit"});
  const TDefItem& label = *OfKind(us, UsageLabel)[0];
  EXPECT_TRUE(label.Hint.starts_with(u"The word/spelling \"colour\" is used in the British Isles"));
  EXPECT_EQ(label.Color, TColorRole::Usage);
  const auto variants = OfKind(us, VariantLabel);
  ASSERT_EQ(variants.size(), 1u);
  EXPECT_EQ(variants[0]->Text, u" (N. Amer: color) ");
  EXPECT_TRUE(variants[0]->Style.Italic);
  EXPECT_EQ(variants[0]->Left, label.Left + label.Width);
  EXPECT_EQ(variants[0]->Click, TClickAction::LookUp);
  EXPECT_EQ(variants[0]->LinkTarget, u"color");
  EXPECT_EQ(variants[0]->Hint, u"The equivalent elsewhere is \"color\".");
  // The sense's usage is the headword's: no bracketed prefix.
  ASSERT_EQ(OfKind(us, Definition).size(), 1u);
  EXPECT_TRUE(OfKind(us, Definition)[0]->Text.starts_with(u"A visual attribute"));

  // A British reader sees no label and the example in British spelling.
  const TDefinitionsLayout uk = Layout(u"colour", Options(EngUK));
  EXPECT_TRUE(OfKind(uk, UsageLabel).empty());
  EXPECT_TRUE(OfKind(uk, VariantLabel).empty());
  // Examples come out respelled for the reader's variety, quoted, and with the opening letter
  // unchanged.
  EXPECT_EQ(Texts(OfKind(uk, Examples)),
            std::vector<std::string>{"\"a white colour is made up of many different wavelengths of light\""});

  // The US spelling for a British reader: "elsewhere" names the British form.
  const TDefinitionsLayout color = Layout(u"color", Options(EngUK));
  EXPECT_EQ(Texts(OfKind(color, VariantLabel)), std::vector<std::string>{" (elsewhere: colour) "});
  EXPECT_EQ(Texts(OfKind(color, Examples)),
            std::vector<std::string>{"\"a white color is made up of many different wavelengths of light\""});
}

TEST_F(DefinitionsLayoutTest, InflectionShowsTheRootsHeading) {
  // An inflected form is shown under its root's heading with the form in brackets, and HeadWord
  // holds the root.
  const TDefinitionsLayout l = Layout(u"mice", Options(EngInt));
  const auto headings = OfKind(l, Heading);
  ASSERT_FALSE(headings.empty());
  for (const TDefItem* h : headings) {
    EXPECT_EQ(h->Text, u"Noun: mouse (mice)");
    EXPECT_EQ(h->HeadWord, u"mouse");
  }
  EXPECT_EQ(Texts(OfKind(l, SenseNumber)), (std::vector<std::string>{"1.", "2."}));
}

TEST_F(DefinitionsLayoutTest, EmptyLookupTextGivesAnEmptyPanel) {
  // An empty lookup text produces no items and a hidden information line.
  const TDefinitionsLayout l = Layout(u"", Options(EngInt));
  EXPECT_TRUE(l.Items.empty());
  EXPECT_FALSE(l.Info.Visible);
}

TEST_F(DefinitionsLayoutTest, InformationLineNamesHomophonesAndConfusables) {
  const TDefinitionsLayout l = Layout(u"dog", Options(EngInt));
  ASSERT_TRUE(l.Info.Visible);
  std::vector<std::string> texts;
  for (const TDefItem& i : l.Info.Items) texts.push_back(U8(i.Text));
  // Captions and links alternate, and the two groups are set 5 pixels apart.
  EXPECT_EQ(texts, (std::vector<std::string>{"Sounds like: ", "dogg", "Sometimes confused with: ", "dig", "dug"}));
  // The line starts 3 pixels in. Its height is one 16-pixel text line plus 4.
  EXPECT_EQ(l.Info.Items[0].Left, 3);
  EXPECT_TRUE(l.Info.Items[0].Style.Bold);
  EXPECT_EQ(l.Info.Items[1].Left, 3 + l.Info.Items[0].Width);
  EXPECT_EQ(l.Info.Items[1].Click, TClickAction::LookUp);
  EXPECT_EQ(l.Info.Items[2].Left, l.Info.Items[1].Left + l.Info.Items[1].Width + 5);
  EXPECT_EQ(l.Info.Height, 16 + 4);

  // "set" has neither homophones nor confusables in the synthetic database, so the line stays
  // hidden.
  EXPECT_FALSE(Layout(u"set", Options(EngInt)).Info.Visible);
}

// A dictionary of two headwords: "lift" with a British and an unlabelled sense, and
// "tomato" with a North American and a British pronunciation.
class SmallDictionary : public ::testing::Test {
 protected:
  // The dictionary file is written once for the whole suite. Every test then opens its own
  // database on that file.
  static void SetUpTestSuite() {
    dir = new testing::TempDir();
    TLxDatabaseWriter writer;
    // Only the word "lift" receives the given usage. Its synonyms in the same synset, such as
    // "elevator", stay unlabelled.
    auto add = [&](const char16_t* words, const char16_t* definition, TWordUsages usage) {
      auto s = std::make_unique<TSynset>();
      s->WordType = TWordType::Noun;
      s->Definition = definition;
      for (const std::u16string& w : SplitAt(words, u';')) s->UnMappedWords.push_back({w, w == u"lift" ? usage : 0});
      // The shown word list starts as a copy of the unmapped one.
      s->Words = s->UnMappedWords;
      return writer.AddSynset(std::move(s));
    };
    const int british = add(u"lift;elevator", u"a platform for raising people", UsageBit(EngUK));
    const int plain = add(u"lift", u"a ride in a car", 0);
    const int tomato = add(u"tomato", u"a red fruit", 0);
    // "lift" points to both synsets in order, so its British sense comes first in every lookup.
    TWordRootInfo& lift = writer.AddHeadword(u"lift", 0);
    lift.AddPointer(british);
    lift.AddPointer(plain);
    writer.AddHeadword(u"elevator", 0).AddPointer(british);
    TWordRootInfo& t = writer.AddHeadword(u"tomato", 0);
    t.AddPointer(tomato);
    // "tomato" gets two pronunciations joined by "|". The layout tests below label them North
    // American and British.
    t.FPron = u"t@meIto|t@mAto";
    writer.Write(dir->File("small.lx6"));
  }
  // Deleting the directory object after all tests have run frees the dictionary file that
  // SetUpTestSuite wrote.
  static void TearDownTestSuite() { delete dir; }

  // Unlike the shared fixture, each call opens a fresh database, so no lookup state carries over
  // between calls.
  TDefinitionsLayout Layout(std::u16string_view word, const TDefinitionsOptions& o) {
    TLxDatabase db;
    db.SetDatabaseFileName(dir->File("small.lx6"));
    o.Filter.ApplyToMorpher(db.Morpher());
    db.SetLookupWord(word);
    return BuildDefinitionsLayout(db, word, o, kMetrics);
  }

  static testing::TempDir* dir;
};

testing::TempDir* SmallDictionary::dir = nullptr;

TEST_F(SmallDictionary, SenseUsageDifferingFromTheHeadwordsIsBracketed) {
  // For a US reader the British-only sense is prefixed with its label. The unlabelled sense stays
  // bare.
  EXPECT_EQ(Texts(OfKind(Layout(u"lift", Options(EngUS)), Definition)),
            (std::vector<std::string>{"[Brit] A platform for raising people", "A ride in a car"}));
  // The British reader's own locale is not labelled.
  EXPECT_EQ(Texts(OfKind(Layout(u"lift", Options(EngUK)), Definition)),
            (std::vector<std::string>{"A platform for raising people", "A ride in a car"}));
}

TEST_F(SmallDictionary, BothPronunciationsOnTwoLinesWhenTooWide) {
  // At 800 pixels both pronunciations fit on the heading line, as a single item at top 0.
  const TDefinitionsLayout wide = Layout(u"tomato", Options(EngInt, 800));
  ASSERT_EQ(OfKind(wide, Pronunciation).size(), 1u);
  EXPECT_EQ(OfKind(wide, Pronunciation)[0]->Top, 0);

  // At 180 pixels they split into two items on separate lines, each 2 pixels apart, and the first
  // sense number starts 2 pixels below the last one.
  const TDefinitionsLayout narrow = Layout(u"tomato", Options(EngInt, 180));
  ExpectNoOverlap(narrow);
  const auto prons = OfKind(narrow, Pronunciation);
  ASSERT_EQ(prons.size(), 2u);
  EXPECT_TRUE(prons[0]->Text.ends_with(u" [N. Amer]")) << U8(prons[0]->Text);
  EXPECT_TRUE(prons[1]->Text.ends_with(u" [Brit]")) << U8(prons[1]->Text);
  EXPECT_EQ(prons[1]->Top, prons[0]->Top + prons[0]->Height + 2);
  EXPECT_EQ(OfKind(narrow, SenseNumber)[0]->Top, prons[1]->Top + prons[1]->Height + 2);

  // A British reader gets the British form alone.
  const TDefinitionsLayout uk = Layout(u"tomato", Options(EngUK, 160));
  ASSERT_EQ(OfKind(uk, Pronunciation).size(), 1u);
  EXPECT_EQ(OfKind(uk, Pronunciation)[0]->Text.find(u"[Brit]"), std::u16string::npos);
}

TEST(SoundsLikeInfoLine, GroupsAreSeparatedByOr) {
  TLxDatabase db;
  // "bear" appears in two comma-separated groups, one with "bare" and one with "bier". The line
  // lists the other members and joins the groups with " or ".
  db.Morpher().Homonyms = ",,bare,bear,,bear,bier,,";
  const TInfoLine line = BuildSoundsLikeInfo(db, u"bear", kMetrics);
  std::vector<std::string> texts;
  for (const TDefItem& i : line.Items) texts.push_back(U8(i.Text));
  EXPECT_EQ(texts, (std::vector<std::string>{"Sounds like: ", "bare", " or ", "bier"}));
  // " or " is pulled 4 pixels left of the usual 5-pixel gap, and the next link starts 4 + 28 + 1
  // pixels after it, since " or " is 4 × 7 pixels wide.
  EXPECT_EQ(line.Items[2].Left, line.Items[1].Left + line.Items[1].Width + 5 - 4);
  EXPECT_EQ(line.Items[3].Left, line.Items[2].Left + 4 + line.Items[2].Width + 1);
  // A lone comma matches no group, so the line is hidden.
  EXPECT_FALSE(BuildSoundsLikeInfo(db, u",", kMetrics).Visible);
}

TEST(ShouldLabelUsage, ByVarietyAndOption) {
  using enum TLocaleShowOpt;
  const TWordUsages brit = UsageBit(EngUK), us = UsageBit(EngUS), informal = UsageBit(Informal),
                    archaic = UsageBit(Archaic);
  struct Case {
    TWordUsage variety;
    TLocaleShowOpt opt;
    TWordUsages usage;
    bool want;
  } cases[] = {
      {EngInt, ShowOtherLocales, informal, true},       // International labels everything
      {EngUS, FlagOtherLocales, brit, true},            // another locale, flagged
      {EngUS, HideOtherLocales, brit, true},            // another locale, hidden
      {EngUS, ShowOtherLocales, brit, false},           // shown as the user's own
      {EngUK, FlagOtherLocales, brit, false},           // the user's own locale
      {EngUK, FlagOtherLocales, brit | archaic, true},  // ... with a strong register
      {EngUS, FlagOtherLocales, informal, false},       // no locale: every locale, not all flagged
      {EngUS, FlagOtherLocales, us | brit, false},      // names the user's variety
      {EngAU, FlagOtherLocales, brit, false},           // British words are Australians' own
      {EngUK, FlagOtherLocales, UsageBit(EngEng), false},
  };
  // Each case builds its own filter, so no option set by one case carries into the next.
  for (const Case& c : cases) {
    TUsageFilter f;
    f.SetShowOpt(c.opt);
    f.SetEnglishLanguage(c.variety);
    EXPECT_EQ(ShouldLabelUsage(f, c.usage), c.want)
        << EnglishVarietyCode(c.variety) << " opt " << static_cast<int>(c.opt) << " usage " << c.usage;
  }
}

// Each pair must convert both ways. "a[b] c" is left alone because its brackets are not at the
// end.
TEST(Headwords, DisplayAndStoredRoundTrip) {
  const struct {
    const char16_t* stored;
    const char16_t* shown;
  } cases[] = {
      {u"bass[2]", u"bass\u00B2"},
      {u"bass[3]", u"bass\u00B3"},
      {u"lead[7]", u"lead\u2077"},
      {u"plain", u"plain"},
      {u"", u""},
      {u"a[b] c", u"a[b] c"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DisplayHeadword(c.stored), c.shown) << U8(c.stored);
    EXPECT_EQ(StoredHeadword(c.shown), c.stored) << U8(c.stored);
  }
  // A bracketed suffix that is not a digit shows as another sense.
  EXPECT_EQ(DisplayHeadword(u"x[ab]"), u"x\u00B2");
  EXPECT_EQ(StoredHeadword(u"a\u00B2b\u00B3"), u"a[2]b[3]");
}

TEST(NotFoundPage, HeadingDerivedLineAndCorrections) {
  TNotFoundHelp help;
  TBaseWord happy;
  happy.Word = u"happy";
  help.DerivedFrom = {happy};
  help.Corrections = {u"happy", u"hippy"};
  // "happy" is both a base word and a correction, so it appears only on the derived line. The
  // correction line then says "Also try " and lists "hippy" alone.
  const TDefinitionsLayout l = BuildNotFoundLayout(u"unhappyish", help, kMetrics);
  std::vector<std::string> texts = Texts([&] {
    std::vector<const TDefItem*> all;
    for (const TDefItem& i : l.Items) all.push_back(&i);
    return all;
  }());
  EXPECT_EQ(texts, (std::vector<std::string>{"Word not found: unhappyish", "May be derived from ", "happy", "Also try ",
                                             "hippy"}));
  EXPECT_TRUE(l.Items[0].Style.Bold);
  // The lines below the heading start 5 pixels in. Each line sits one 16-pixel line plus 10 below
  // the one above, so the tops are 26 and 52.
  EXPECT_EQ(l.Items[1].Left, 5);
  EXPECT_EQ(l.Items[1].Top, 16 + 10);
  EXPECT_EQ(l.Items[3].Top, l.Items[1].Top + 16 + 10);
  EXPECT_EQ(l.Items[4].LinkTarget, u"hippy");
  EXPECT_TRUE(l.Items[4].Style.Underline);

  help.DerivedFrom.clear();
  // With no derived line, the corrections open with "Try " and take the first line below the
  // heading: heading, caption, and the two corrections make 4 items.
  const TDefinitionsLayout tries = BuildNotFoundLayout(u"hapy", help, kMetrics);
  ASSERT_EQ(tries.Items.size(), 4u);
  EXPECT_EQ(tries.Items[1].Text, u"Try ");
  EXPECT_EQ(tries.Items[1].Top, 16 + 10);

  // With empty help, the page is the heading alone.
  EXPECT_EQ(BuildNotFoundLayout(u"zq", {}, kMetrics).Items.size(), 1u);

  // A very long word is cut with an ellipsis, never between the halves of a surrogate
  // pair.
  for (const std::u16string& word : {std::u16string(300, u'x'), std::u16string(59, u'x') + u"\U0001F600" + u"yyy"}) {
    const std::u16string heading = BuildNotFoundLayout(word, {}, kMetrics).Items[0].Text;
    EXPECT_EQ(heading.back(), u'\u2026');
    // The part after the caption, including the ellipsis, is at most 61 code units.
    EXPECT_LE(heading.size(), std::u16string_view(u"Word not found: ").size() + 61);
    const char16_t before = heading[heading.size() - 2];
    EXPECT_FALSE(before >= 0xD800 && before <= 0xDBFF) << "a lone high surrogate";
  }
}

// An empty value counts as unset.
const char* RealDbPath() {
  const char* p = std::getenv("LEXIVO_REAL_DB");
  return p != nullptr && *p != '\0' ? p : nullptr;
}

class RealDefinitionsLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = RealDbPath();
    // Without a real database, each test in this fixture is skipped rather than failed.
    if (path == nullptr) GTEST_SKIP() << "LEXIVO_REAL_DB is not set";
    db.SetDatabaseFileName(path);
  }
  TDefinitionsLayout Layout(std::u16string_view word, const TDefinitionsOptions& o) {
    o.Filter.ApplyToMorpher(db.Morpher());
    db.SetLookupWord(word);
    return BuildDefinitionsLayout(db, word, o, kMetrics);
  }
  TLxDatabase db;
};

TEST_F(RealDefinitionsLayout, SetHasManySensesRestartingPerHeading) {
  const TDefinitionsLayout l = Layout(u"set", Options(EngUK, 500));
  ExpectNoOverlap(l);
  // The expected number resets to 1 at every heading, and each sense number must follow on in
  // order.
  int headings = 0, senses = 0, expected = 0;
  for (const TDefItem& i : l.Items) {
    if (i.Kind == Heading) {
      ++headings;
      expected = 1;
    } else if (i.Kind == SenseNumber) {
      EXPECT_EQ(i.Text, U16(std::to_string(expected++) + "."));
      ++senses;
    }
  }
  EXPECT_GE(headings, 3);
  EXPECT_GE(senses, 40);
}

TEST_F(RealDefinitionsLayout, ColourRespelledAndLabelledPerVariety) {
  const TDefinitionsLayout uk = Layout(u"colour", Options(EngUK));
  const TDefinitionsLayout us = Layout(u"colour", Options(EngUS));
  ExpectNoOverlap(uk);
  ExpectNoOverlap(us);
  const auto uk_defs = OfKind(uk, Definition), us_defs = OfKind(us, Definition);
  // UK and US definitions are compared index by index. This relies on both lookups returning the
  // same senses in the same order.
  ASSERT_EQ(uk_defs.size(), us_defs.size());
  int respelled = 0;
  for (size_t k = 0; k < uk_defs.size(); ++k) {
    // Only definitions that mention "color" for the US reader are checked; the UK text at the same
    // index must say "colour".
    if (us_defs[k]->Text.find(u"color") == std::u16string::npos) continue;
    EXPECT_NE(uk_defs[k]->Text.find(u"colour"), std::u16string::npos) << U8(uk_defs[k]->Text);
    ++respelled;
  }
  EXPECT_GT(respelled, 0);
  EXPECT_TRUE(OfKind(uk, VariantLabel).empty());
  // Each part of speech's heading offers the US spelling.
  const std::vector<std::string> variants = Texts(OfKind(us, VariantLabel));
  ASSERT_FALSE(variants.empty());
  // In the real database the label names "US" rather than "N. Amer", and every heading offers it.
  for (const std::string& v : variants) EXPECT_EQ(v, " (US: color) ");
}

TEST_F(RealDefinitionsLayout, MiceShowsMouse) {
  const TDefinitionsLayout l = Layout(u"mice", Options(EngInt));
  const auto headings = OfKind(l, Heading);
  ASSERT_FALSE(headings.empty());
  EXPECT_TRUE(headings[0]->Text.starts_with(u"Noun: mouse")) << U8(headings[0]->Text);
  EXPECT_GE(OfKind(l, SenseNumber).size(), 3u);
}

// The examples a reader sees: the same in the window as in the engine's selection (which
// the command line prints), whatever the variety, and none lost to respelling.
TEST_F(RealDefinitionsLayout, ExamplesAgreeWithTheEngineInEveryVariety) {
  // Several respellable words, including both spellings of "colour", are tried under each of the
  // three varieties.
  for (const char16_t* word : {u"color", u"organize", u"favor", u"center", u"colour"}) {
    for (TWordUsage variety : {EngInt, EngUK, EngUS}) {
      const TDefinitionsLayout l = Layout(word, Options(variety));
      size_t shown = 0;
      // An examples box may hold several quoted examples joined by "; ". Each separator found adds
      // one to the count of shown examples.
      for (const TDefItem* e : OfKind(l, Examples)) {
        ++shown;
        for (size_t p = e->Text.find(u"\"; \""); p != std::u16string::npos; p = e->Text.find(u"\"; \"", p + 1)) ++shown;
      }
      size_t selected = 0;
      TWordLookup& result = db.WordLookup();
      // The engine's selection is counted over the same lookup result that the layout just used,
      // for the sense's key word and the same variety.
      for (int i = 0; i < result.Count(); ++i) {
        TSynset& s = result.SynSet(i);
        selected += s.WordExamples(s.KeyWord(), db.Morpher(), variety, true).size();
      }
      EXPECT_EQ(shown, selected) << U8(word) << " " << static_cast<int>(variety);
      // At least two examples must be shown, so the comparison cannot pass trivially with both
      // counts at zero.
      EXPECT_GT(shown, 1u) << U8(word) << " " << static_cast<int>(variety);
    }
  }
}

}  // namespace
}  // namespace lexivo
