// The text layout of an entry.
#include "tools/entry_text.h"

#include <gtest/gtest.h>

namespace lexivo {
namespace {

// Builds a sense whose word list starts with the headword itself at usage 0; the headword is
// copied into Headword before it is moved into Words, so both hold it.
TEntrySense Sense(std::u16string headword, std::u16string pos, std::u16string definition) {
  TEntrySense s;
  s.Headword = headword;
  s.Pos = std::move(pos);
  s.Definition = std::move(definition);
  s.Words = {{std::move(headword), 0}};
  return s;
}

// Two headwords in one entry: the expected text starts a new block at "axis" and, within "ax", a
// new part-of-speech line for Verb. Ten senses of "axis" make the numbers two columns wide, so 1
// to 9 get an extra leading blank.
TEST(EntryText, GroupsByHeadwordAndPartOfSpeech) {
  TEntry entry;
  entry.Query = u"axes";
  entry.Found = true;
  TEntrySense ax = Sense(u"ax", u"Noun", u"an edge tool");
  ax.Pronunciation = u"aks";
  ax.Examples = {u"he split it with an ax"};
  // The UK usage bit shows as "(Brit)" after the synonym.
  ax.Words.push_back({u"axe", UsageBit(TWordUsage::EngUK)});
  ax.Relations = {{u"Type of", {{u"edge tool", 0}}}, {u"Parts", {{u"haft", 0}, {u"helve", 0}}}};
  TEntrySense ax_verb = Sense(u"ax", u"Verb", u"chop with an ax");
  // The verb's pronunciation differs from the noun's, so it is printed on the Verb line, its two
  // lines joined by ", ".
  ax_verb.Pronunciation = u"aks\nEks";  // a verb block with a pronunciation of its own
  // Two usage bits give the label "(US, informal)" before the definition.
  ax_verb.Usage = UsageBit(TWordUsage::EngUS) | UsageBit(TWordUsage::Informal);
  entry.Senses = {ax, ax_verb};
  for (int i = 0; i < 10; ++i) entry.Senses.push_back(Sense(u"axis", u"Noun", u"line " + std::u16string(1, u'0' + i)));
  EXPECT_EQ(EntryText(entry),
            "ax [aks]\n"
            "\n"
            "Noun\n"
            " 1. an edge tool\n"
            "    \"he split it with an ax\"\n"
            "    Synonyms: axe (Brit)\n"
            "    Type of: edge tool\n"
            "    Parts: haft, helve\n"
            "\n"
            "Verb [aks, Eks]\n"
            " 1. (US, informal) chop with an ax\n"
            "\n"
            "axis\n"
            "\n"
            "Noun\n"
            "  1. line 0\n  2. line 1\n  3. line 2\n  4. line 3\n  5. line 4\n"
            "  6. line 5\n  7. line 6\n  8. line 7\n  9. line 8\n 10. line 9\n");
}

// Found is never set, so the entry counts as not found; the nearest-words line appears only once
// Nearest is non-empty, its words joined by ", ".
TEST(EntryText, NotFoundListsTheNearestWords) {
  TEntry entry;
  entry.Query = u"dgo";
  EXPECT_EQ(EntryText(entry), "No entry for \"dgo\".\n");
  entry.Nearest = {u"dog", u"domestic dog"};
  EXPECT_EQ(EntryText(entry), "No entry for \"dgo\".\nNearest words: dog, domestic dog\n");
}

// A pronunciation naming both varieties is split so that each bracket holds only the sound and the
// variety follows in parentheses; one without such labels is bracketed whole. Only the header
// prefix is compared.
TEST(EntryText, PronunciationsOfBothVarietiesAreNamedWithoutNestedBrackets) {
  struct Case {
    std::u16string pron;
    std::string header;
  } cases[] = {
      {u"tu'mey,tow [N. Amer]; tu'maatow [Brit]", "tomato [tu'mey,tow] (N. Amer); [tu'maatow] (Brit)\n"},
      {u"tu'mey,tow or tu'maatow", "tomato [tu'mey,tow or tu'maatow]\n"},
  };
  for (const Case& c : cases) {
    TEntry entry;
    entry.Found = true;
    entry.Senses = {Sense(u"tomato", u"Noun", u"a red fruit")};
    entry.Senses[0].Pronunciation = c.pron;
    EXPECT_EQ(EntryText(entry).substr(0, c.header.size()), c.header);
  }
}

TEST(EntryText, ControlCharactersFromTheFileNeverReachTheTerminal) {
  TEntry entry;
  entry.Found = true;
  // Covers BEL, ESC (whose "[2J" stays as plain text) and the C1 character U+009B; each becomes
  // the three UTF-8 bytes EF BF BD.
  entry.Senses = {Sense(u"dog", u"Noun", u"bell\a escape\x1b[2J csi\x9b")};
  EXPECT_EQ(EntryText(entry), "dog\n\nNoun\n 1. bell\xEF\xBF\xBD escape\xEF\xBF\xBD[2J csi\xEF\xBF\xBD\n");
}

}  // namespace
}  // namespace lexivo
