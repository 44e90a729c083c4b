/*
 * Checks TWordMorpher against a small hand-made set of irregular lines and list entries built by
 * the fixture. Most tests are tables: each case gives an input, its flags and the expected output,
 * and the loop sets the per-case state (PreferBritish or an extra AdjEnds line) before calling.
 * The fixture's morpher is shared by all cases of one test, so that state must be set again in
 * every case. Further tests cover whole-line and whole-field matching, a save/load round trip with
 * a truncated stream, the translator following the current pair list, and SetDefEnglish reading
 * locale variables, which a helper restores afterwards.
 */
#include "morph/word_morpher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "lexical/errors.h"
#include "util/text.h"

namespace lexivo {
namespace {

// Converts UTF-16 results to UTF-8, so that expectations can be plain narrow literals and failure
// messages print readably.
std::vector<std::string> ToU8(const std::vector<std::u16string>& v) {
  std::vector<std::string> out;
  for (const std::u16string& s : v) out.push_back(U8(s));
  return out;
}

// A handful of irregular lines and list entries, enough to reach every rule.
class WordMorpherTest : public ::testing::Test {
 protected:
  // Every list starts with an LF and ends each line with one, because lookups match a whole line
  // between LFs and a first entry without the leading LF is never found. Verb lines hold root,
  // past, participle, -ing, third person and an extra past ("bare", "were"). "light,," has empty
  // fields for the fallback cases. "alpha" and "beta" both hold "shared" in different fields.
  // AdjEnds, DoubleLetterVerbs and DoubleLetterVerbsUK hold upper-case keys, and "travel" doubles
  // only through the UK list.
  WordMorpherTest() {
    morpher.Irregulars[0] = "\nmouse,mice\nstaff,staves\nstave,staves\ngas,gasses\ncry,crying\n";
    morpher.Irregulars[1] =
        "\nbe,was,been,being,is,were\ngive,gave,given,giving,gives\nbear,bore,borne,bearing,bears,bare\n"
        "light,,\nalpha,x1,shared\nbeta,shared,y\n";
    morpher.Irregulars[2] = "\ngood,better,best\nbad,worse,worst\n";
    morpher.AdjEnds = "\nTALL\nLARG\n";
    morpher.DoubleLetterVerbs = "\nHOP\nQUIZ\n";
    morpher.DoubleLetterVerbsUK = "\nTRAVEL\nFULFIL\n";
    morpher.SetPreferBritish(true);
  }

  // Returns GetNounRoot's candidates in UTF-8 and, when `count` is given, its return value, so
  // tables can check the rule that an irregular hit returns 1 whatever the number of roots.
  std::vector<std::string> NounRoots(const char* in, bool check, int* count = nullptr) {
    std::vector<std::u16string> roots;
    int n = morpher.GetNounRoot(U16(in), roots, check);
    if (count != nullptr) *count = n;
    return ToU8(roots);
  }

  // gtest builds a new fixture for each TEST_F, so list edits made in one test do not carry into
  // another.
  TWordMorpher morpher;
};

TEST_F(WordMorpherTest, Pluralize) {
  struct Case {
    const char* word;
    bool compounds;
    const char* plural;
    const char* alt;
  };
  // "son in law" is pluralised on its first word with or without `compounds`, and `alt` stays
  // empty. "ice cream" needs `compounds` and then gets both readings, the first-word one in `alt`.
  // A capital blocks the plural unless `compounds` is set ("London" gives empty, "Londons" with
  // it; "Son in law" gives empty).
  const Case cases[] = {
      {"box", false, "boxes", ""},
      {"church", false, "churches", ""},
      {"bus", false, "buses", ""},
      {"day", false, "days", ""},
      {"city", false, "cities", ""},
      {"caf\xC3\xA9", false, "caf\xC3\xA9s", ""},
      {"a", false, "as", ""},
      {"TV", false, "TVs", ""},
      {"mouse", false, "mice", ""},
      {"London", false, "", ""},
      {"London", true, "Londons", ""},
      {"son in law", false, "sons in law", ""},
      {"son in law", true, "sons in law", ""},
      {"Son in law", false, "", ""},
      {"ice cream", false, "", ""},
      {"ice cream", true, "ice creams", "ices cream"},
      {"big ice cream", true, "big ice creams", "bigs ice cream"},
      // Too short to hold "of " after the space, or nothing after it.
      {"x of", false, "", ""},
      {"ice ", true, "", ""},
      {"", true, "", ""},
  };
  for (const Case& c : cases) {
    // `alt` starts as "stale" so that each case proves Pluralize overwrites it, also with an empty
    // string, instead of leaving the caller's value.
    std::u16string alt = u"stale";
    EXPECT_EQ(U8(morpher.Pluralize(U16(c.word), &alt, c.compounds)), c.plural) << c.word;
    EXPECT_EQ(U8(alt), c.alt) << c.word;
    // The same call with a null `alt` must give the same plural, so the main result never depends
    // on whether the second reading was asked for.
    EXPECT_EQ(U8(morpher.Pluralize(U16(c.word), nullptr, c.compounds)), c.plural) << c.word;
  }
}

TEST_F(WordMorpherTest, ChangeVerb) {
  struct Case {
    const char* verb;
    TDerivedForm ending;
    bool british;
    const char* expected;
  };
  using F = TDerivedForm;
  // "hop" and "quiz" double their last letter because they are listed. "travel" doubles only while
  // British is preferred. "give up" takes its past from the irregular line of its head and keeps
  // the particle. "go" takes -es where "moo" takes -s.
  const Case cases[] = {
      {"try", F::ThirdPerson, true, "tries"},
      {"try", F::Past, true, "tried"},
      {"try", F::PastParticiple, true, "tried"},
      {"try", F::Ing, true, "trying"},
      {"play", F::Past, true, "played"},
      {"play", F::ThirdPerson, true, "plays"},
      {"go", F::ThirdPerson, true, "goes"},
      {"moo", F::ThirdPerson, true, "moos"},
      {"catch", F::ThirdPerson, true, "catches"},
      {"make", F::Ing, true, "making"},
      {"die", F::Ing, true, "dying"},
      {"see", F::Ing, true, "seeing"},
      {"hope", F::Past, true, "hoped"},
      {"hop", F::Past, true, "hopped"},
      {"hop", F::Ing, true, "hopping"},
      {"hop", F::ThirdPerson, true, "hops"},
      {"quiz", F::ThirdPerson, true, "quizzes"},
      {"travel", F::Past, true, "travelled"},
      {"travel", F::Past, false, "traveled"},
      {"give up", F::Past, true, "gave up"},
      {"be", F::ThirdPerson, true, "is"},
      {"be", F::PastParticiple, true, "been"},
      {"bear", F::Past, true, "bore"},
      // Empty list fields fall back: the regular past, which also serves as participle.
      {"light", F::Past, true, "lighted"},
      {"light", F::PastParticiple, true, "lighted"},
      {"light", F::Ing, true, "lighting"},
      {"light", F::ThirdPerson, true, "lights"},
      // Words under two characters and endings that are not verb endings give nothing.
      {"a", F::Past, true, ""},
      {"", F::Ing, true, ""},
      {" up", F::Past, true, ""},
      {"walk", F::Plural, true, ""},
      {"walk", F::Root, true, ""},
      {"walk", F::Comparitive, true, ""},
  };
  for (const Case& c : cases) {
    // PreferBritish is set in every case because otherwise the previous case's value would carry
    // over.
    morpher.SetPreferBritish(c.british);
    EXPECT_EQ(U8(morpher.ChangeVerb(U16(c.verb), c.ending)), c.expected)
        << c.verb << " ending " << static_cast<int>(c.ending);
  }
}

// While "stop" is in no doubling list its forms are not doubled, and "stopped" yields the stripped
// candidates "stoppe" and "stopp". Once STOP is listed, the forms double and root finding gives
// "stop" alone.
TEST_F(WordMorpherTest, StopDoublesOnlyWhenListed) {
  TDerivedForm form = TDerivedForm::Root;
  std::vector<std::u16string> roots;
  EXPECT_EQ(U8(morpher.ChangeVerb(u"stop", TDerivedForm::Past)), "stoped");
  EXPECT_EQ(U8(morpher.ChangeVerb(u"stop", TDerivedForm::Ing)), "stoping");
  morpher.GetVerbRoot(u"stopped", roots, form, true);
  EXPECT_EQ(ToU8(roots), (std::vector<std::string>{"stoppe", "stopp"}));

  // The list already ends with an LF, so this appends a whole new line. Results change right after
  // the edit, which shows that lookups use the current list and not an older index of it.
  morpher.DoubleLetterVerbs += "STOP\n";
  EXPECT_EQ(U8(morpher.ChangeVerb(u"stop", TDerivedForm::Past)), "stopped");
  EXPECT_EQ(U8(morpher.ChangeVerb(u"stop", TDerivedForm::Ing)), "stopping");
  roots.clear();
  morpher.GetVerbRoot(u"stopped", roots, form, true);
  EXPECT_EQ(ToU8(roots), (std::vector<std::string>{"stop"}));
  EXPECT_EQ(form, TDerivedForm::Past);
  roots.clear();
  morpher.GetVerbRoot(u"stopping", roots, form, true);
  EXPECT_EQ(ToU8(roots), (std::vector<std::string>{"stop"}));
  EXPECT_EQ(form, TDerivedForm::Ing);
}

TEST_F(WordMorpherTest, ChangeAdj) {
  struct Case {
    const char* adj;
    TDerivedForm ending;
    const char* extra_ends;  // added to AdjEnds for this case
    const char* expected;
  };
  using F = TDerivedForm;
  // Without a stem in AdjEnds, "happy" takes "more" and "most"; with HAPPI it takes -ier and
  // -iest. For "unhappy" the comparative drops the "un" and uses "less", but the superlative keeps
  // the whole word. "unit" is not read as "un" plus a root. "large" and "tall" inflect through the
  // fixture's LARG and TALL lines.
  const Case cases[] = {
      {"happy", F::Comparitive, "HAPPI", "happier"},
      {"happy", F::Superlative, "HAPPI", "happiest"},
      {"happy", F::Comparitive, "", "more happy"},
      {"happy", F::Superlative, "", "most happy"},
      {"unhappy", F::Comparitive, "", "less happy"},
      {"unhappy", F::Comparitive, "UNHAPPI", "unhappier"},
      {"unhappy", F::Superlative, "", "most unhappy"},
      {"unit", F::Comparitive, "", "more unit"},
      {"large", F::Comparitive, "", "larger"},
      {"large", F::Superlative, "", "largest"},
      {"tall", F::Superlative, "", "tallest"},
      {"grey", F::Comparitive, "GREY", "greyer"},
      {"good", F::Comparitive, "", "better"},
      {"bad", F::Superlative, "", "worst"},
      {"x", F::Comparitive, "", ""},
      {"", F::Superlative, "", ""},
      {"tall", F::Past, "", ""},
      {"tall", F::Root, "", ""},
  };
  // Each case starts again from the fixture's AdjEnds plus only its own extra stem. The appended
  // "\n" closes that stem's line.
  const std::string base = morpher.AdjEnds;
  for (const Case& c : cases) {
    morpher.AdjEnds = base + c.extra_ends + "\n";
    EXPECT_EQ(U8(morpher.ChangeAdj(U16(c.adj), c.ending)), c.expected)
        << c.adj << " ending " << static_cast<int>(c.ending);
  }
}

// OtherDerived and Root return the word unchanged, even one that already looks inflected
// ("walked").
TEST_F(WordMorpherTest, AlterRootAndMapRoots) {
  EXPECT_EQ(U8(morpher.AlterRoot(u"walked", TDerivedForm::OtherDerived)), "walked");
  EXPECT_EQ(U8(morpher.AlterRoot(u"walked", TDerivedForm::Root)), "walked");
  EXPECT_EQ(U8(morpher.AlterRoot(u"walk", TDerivedForm::Ing)), "walking");
  EXPECT_EQ(U8(morpher.AlterRoot(u"tall", TDerivedForm::Superlative)), "tallest");

  std::vector<std::u16string> words = {u"walk", u"London", u"mouse"};
  morpher.MapRoots(words, TDerivedForm::Plural);
  // "London" gets no plural without compounds, so MapRoots marks it with "*" instead of dropping
  // or emptying it.
  EXPECT_EQ(ToU8(words), (std::vector<std::string>{"walks", "London*", "mice"}));

  std::vector<TTaggedWord> tagged = {{u"tall", 5}, {u"x", 7}};
  morpher.MapRoots(tagged, TDerivedForm::Comparitive);
  // Only Word changes; the second member of each TTaggedWord (5, 7) is kept. "x" is too short for
  // a comparative and is starred.
  EXPECT_EQ(tagged, (std::vector<TTaggedWord>{{u"taller", 5}, {u"x*", 7}}));
  // With OtherDerived AlterRoot returns the word unchanged and non-empty, so no second "*" is
  // added and "taller" stays as it was.
  morpher.MapRoots(tagged, TDerivedForm::OtherDerived);
  EXPECT_EQ(tagged[0].Word, u"taller");
}

TEST_F(WordMorpherTest, GetDerivedForms) {
  using Forms = std::vector<std::pair<std::u16string, TDerivedForm>>;
  Forms out;
  morpher.GetDerivedForms(u"walk", TWordType::Verb, out);
  // Verb forms come in the order -ing, third person, past, and adjective forms as comparative,
  // then superlative.
  EXPECT_EQ(out, (Forms{{u"walking", TDerivedForm::Ing},
                        {u"walks", TDerivedForm::ThirdPerson},
                        {u"walked", TDerivedForm::Past}}));
  out.clear();
  morpher.GetDerivedForms(u"tall", TWordType::Adj, out);
  EXPECT_EQ(out, (Forms{{u"taller", TDerivedForm::Comparitive}, {u"tallest", TDerivedForm::Superlative}}));
  out.clear();
  // `out` is not cleared between these three calls, so the emptiness check below covers all of
  // them.
  morpher.GetDerivedForms(u"London", TWordType::Noun, out);  // no plural is formed
  morpher.GetDerivedForms(u"ice cream", TWordType::Noun, out);
  morpher.GetDerivedForms(u"fast", TWordType::Adv, out);
  EXPECT_TRUE(out.empty());
  // Asked for, names and compounds get a plural too.
  morpher.GetDerivedForms(u"London", TWordType::Noun, out, /*plural_compounds=*/true);
  morpher.GetDerivedForms(u"ice cream", TWordType::Noun, out, /*plural_compounds=*/true);
  EXPECT_EQ(out, (Forms{{u"Londons", TDerivedForm::Plural}, {u"ice creams", TDerivedForm::Plural}}));
}

TEST_F(WordMorpherTest, GetIrregForms) {
  struct Case {
    const char* word;
    TWordType type;
    bool british;
    const char* expected;
  };
  using T = TWordType;
  // "am" and "are" appear for "be" although its line does not hold them, and the sixth field of
  // "bear" follows "also". "Hop" matches the list despite its capital, and "quiz" lists its -es
  // form while "hop" leaves "hops" out. A regular verb, an adjective without a stem and an adverb
  // give empty text.
  const Case cases[] = {
      {"be", T::Verb, true, "am, are, is, was, were, been, being"},
      {"bear", T::Verb, true, "bore, borne, bearing, bears, also bare"},
      {"give", T::Verb, true, "gave, given, giving, gives"},
      {"mouse", T::Noun, true, "mice"},
      {"good", T::Adj, true, "better, best"},
      {"large", T::Adj, true, "larger, largest"},
      {"tall", T::Adj, true, "taller, tallest"},
      {"happy", T::Adj, true, ""},
      {"Hop", T::Verb, true, "hopped, hopping"},
      {"quiz", T::Verb, true, "quizzes, quizzed, quizzing"},
      {"travel", T::Verb, true, "travelled, travelling, or [US] traveled, traveling"},
      {"travel", T::Verb, false, "traveled, traveling, or [UK] travelled, travelling"},
      {"walk", T::Verb, true, ""},
      {"mouse", T::Adv, true, ""},
  };
  for (const Case& c : cases) {
    morpher.SetPreferBritish(c.british);
    EXPECT_EQ(U8(morpher.GetIrregForms(U16(c.word), c.type)), c.expected) << c.word;
  }
  // Once HAPPI is a stem, "happy" has -ier and -iest forms, and these count as notable.
  morpher.AdjEnds += "HAPPI\n";
  EXPECT_EQ(U8(morpher.GetIrregForms(u"happy", TWordType::Adj)), "happier, happiest");

  // Forty fields of twelve letters come to well over 200 characters, so the result must be cut to
  // exactly 200.
  std::string long_line = "\nlong";
  for (int i = 0; i < 40; ++i) long_line += ",formformform";
  morpher.Irregulars[1] = long_line + "\n";
  EXPECT_EQ(morpher.GetIrregForms(u"long", TWordType::Verb).size(), 200u);
}

TEST_F(WordMorpherTest, GetNounRoot) {
  struct Case {
    const char* in;
    bool check;
    std::vector<std::string> roots;
    int count;
  };
  // Regular rules may offer both the root and the bare stripped form ("city", "citie"). "staves"
  // is found in two irregular lines and yields both roots, yet the count stays 1. "mic" does not
  // match the field "mice" because matching uses whole fields, not prefixes.
  const Case cases[] = {
      {"cities", true, {"city", "citie"}, 2},
      {"boxes", true, {"box", "boxe"}, 2},
      {"churches", true, {"church", "churche"}, 2},
      {"days", true, {"day"}, 1},
      {"flies", true, {"fly", "flie"}, 2},
      {"as", true, {"a"}, 1},
      // Capitalised input offers the capitalised root first.
      {"Boxes", true, {"Box", "box", "Boxe", "boxe"}, 4},
      // Irregular forms: whole fields only; a form in two lines gives both roots.
      {"mice", true, {"mouse"}, 1},
      {"Mice", true, {"mouse"}, 1},
      {"staves", true, {"staff", "stave"}, 1},
      {"mic", false, {}, 0},
      // A root with a line of its own is offered when that line holds the input or the
      // input is its regular plural, which stands beside the listed forms.
      {"mouses", true, {"mous", "mouse"}, 2},
      {"mouses", false, {"mous", "mouse"}, 2},
      {"gases", true, {"gas", "gase"}, 2},
      {"gasses", true, {"gas"}, 1},
      {"cries", true, {"cry", "crie"}, 2},
      {"staffs", true, {"staff"}, 1},
      {"staves", true, {"staff", "stave"}, 1},
      // Compounds of "man", and measures whose first part takes the plural.
      {"firemen", true, {"fireman"}, 1},
      {"spoonsful", true, {"spoonful"}, 1},
      {"sons in law", true, {"son in law"}, 1},
      // Too short to hold the letters the rules look at.
      {"s", false, {}, 0},
      {"", false, {}, 0},
  };
  for (const Case& c : cases) {
    // The count starts at -1 so that a case where the helper did not store the return value shows
    // as a failure.
    int count = -1;
    EXPECT_EQ(NounRoots(c.in, c.check, &count), c.roots) << c.in;
    EXPECT_EQ(count, c.count) << c.in;
  }
}

TEST_F(WordMorpherTest, GetVerbRoot) {
  struct Case {
    const char* in;
    bool check;
    bool british;
    std::vector<std::string> roots;
    TDerivedForm form;
  };
  using F = TDerivedForm;
  // With check_valid, the doubling lists rule out candidates: "hoped" cannot come from HOP.
  // Outside British preference "fulfilled" gives "fulfill". The verb lines set `form` ("am" and
  // "are" read as Root), and "gave up" gives the head's root with the particle appended in
  // capitals.
  const Case cases[] = {
      {"walked", true, true, {"walke", "walk"}, F::Past},
      {"walks", true, true, {"walk"}, F::ThirdPerson},
      {"goes", true, true, {"goe", "go"}, F::ThirdPerson},
      {"tried", true, true, {"try", "trie"}, F::Past},
      // HOP doubles, so "hoped" cannot come from it.
      {"hoped", true, true, {"hope"}, F::Past},
      {"hoped", false, true, {"hope", "hop"}, F::Past},
      {"hoping", true, true, {"hope"}, F::Ing},
      {"hopped", true, true, {"hop"}, F::Past},
      {"hopping", true, true, {"hop"}, F::Ing},
      {"tying", true, true, {"ty", "tie"}, F::Ing},
      {"fulfilled", true, true, {"fulfil"}, F::Past},
      {"fulfilled", true, false, {"fulfill"}, F::Past},
      {"travelled", true, false, {"travel"}, F::Past},
      {"am", true, true, {"be"}, F::Root},
      {"are", true, true, {"be"}, F::Root},
      {"were", true, true, {"be"}, F::Past},
      {"is", true, true, {"be"}, F::ThirdPerson},
      {"been", true, true, {"be"}, F::PastParticiple},
      {"being", true, true, {"be"}, F::Ing},
      {"bare", true, true, {"bear"}, F::Past},
      // The later occurrence sets the form: field 2 of alpha, then field 1 of beta.
      {"shared", true, true, {"alpha", "beta"}, F::Past},
      {"gave up", true, true, {"giveUP"}, F::Past},
      // Letters before the start of the word never match.
      {"bed", true, true, {}, F::Past},
      {"bed", false, true, {"be", "b"}, F::Past},
      {"king", false, true, {"ke", "k"}, F::Ing},
      {"ing", false, true, {}, F::Ing},
      {"ed", false, true, {}, F::ThirdPerson},
      {"s", false, true, {}, F::ThirdPerson},
      {"", false, true, {}, F::ThirdPerson},
  };
  for (const Case& c : cases) {
    morpher.SetPreferBritish(c.british);
    // `roots` starts with "kept" to prove that GetVerbRoot appends instead of replacing. The entry
    // is erased before the comparison, and the return value must equal the number appended.
    std::vector<std::u16string> roots = {u"kept"};
    // `form` starts as OtherDerived. Every case expects another value, even cases with no roots
    // ("bed" checked, "s"), so the form is set even when no candidate survives.
    TDerivedForm form = TDerivedForm::OtherDerived;
    int count = morpher.GetVerbRoot(U16(c.in), roots, form, c.check);
    roots.erase(roots.begin());
    EXPECT_EQ(ToU8(roots), c.roots) << c.in;
    EXPECT_EQ(count, static_cast<int>(c.roots.size())) << c.in;
    EXPECT_EQ(form, c.form) << c.in;
  }
}

TEST_F(WordMorpherTest, GetAdjRoot) {
  struct Case {
    const char* in;
    bool check;
    const char* extra_ends;
    std::vector<std::string> roots;
    TDerivedForm form;
  };
  using F = TDerivedForm;
  // Without HAPPI and with checks on, "happier" gives no roots and leaves `form` as it was. The
  // phrase forms give their root in capitals ("HAPPY"), and with "less" an "un" prefix
  // ("unHAPPY"). A capitalised "More" and "moreover" are not read as phrases, and neither is "more
  // " with nothing after it.
  const Case cases[] = {
      {"happier", true, "HAPPI", {"happy", "happi", "happie"}, F::Comparitive},
      {"happiest", true, "HAPPI", {"happy", "happi", "happie"}, F::Superlative},
      {"happier", true, "", {}, F::OtherDerived},
      {"happier", false, "", {"happy", "happi", "happie"}, F::Comparitive},
      {"larger", true, "", {"larg", "large"}, F::Comparitive},
      {"better", true, "", {"good"}, F::Comparitive},
      {"best", true, "", {"good"}, F::Superlative},
      {"worst", true, "", {"bad"}, F::Superlative},
      {"more happy", true, "", {"HAPPY"}, F::Comparitive},
      {"less happy", true, "", {"unHAPPY"}, F::Comparitive},
      {"most happy", true, "", {"HAPPY"}, F::Superlative},
      {"more ", false, "", {}, F::OtherDerived},
      {"More happy", false, "", {}, F::OtherDerived},
      {"moreover", true, "", {}, F::OtherDerived},
  };
  const std::string base = morpher.AdjEnds;
  for (const Case& c : cases) {
    morpher.AdjEnds = base + c.extra_ends + "\n";
    std::vector<std::u16string> roots;
    TDerivedForm form = TDerivedForm::OtherDerived;
    morpher.GetAdjRoot(U16(c.in), roots, form, c.check);
    EXPECT_EQ(ToU8(roots), c.roots) << c.in;
    EXPECT_EQ(form, c.form) << c.in;
  }
  // `roots` is not cleared between these two calls. Each call returns 1: "better" through the
  // irregular list, "more tall" because it appended one root.
  std::vector<std::u16string> roots;
  TDerivedForm form = TDerivedForm::Root;
  EXPECT_EQ(morpher.GetAdjRoot(u"better", roots, form, true), 1);
  EXPECT_EQ(morpher.GetAdjRoot(u"more tall", roots, form, true), 1);
}

TEST_F(WordMorpherTest, ListsAreSearchedByWholeLinesAndFields) {
  // Without its leading LF the first line is no line at all.
  morpher.Irregulars[0] = "mouse,mice\n";
  EXPECT_EQ(U8(morpher.Pluralize(u"mouse")), "mouses");
  EXPECT_EQ(NounRoots("mice", false), std::vector<std::string>{});

  // Without its final LF the last line ends with the list.
  morpher.Irregulars[0] = "\nmouse,mice";
  EXPECT_EQ(U8(morpher.Pluralize(u"mouse")), "mice");
  EXPECT_EQ(NounRoots("mice", true), std::vector<std::string>{"mouse"});

  // A line with an empty root never yields an empty candidate.
  morpher.Irregulars[0] = "\n,geese\n";
  EXPECT_EQ(NounRoots("geese", false), std::vector<std::string>{});

  // Words holding a separator cannot match across fields.
  EXPECT_EQ(U8(morpher.ChangeVerb(u"be,was", TDerivedForm::PastParticiple)), "be,wased");
  EXPECT_EQ(U8(morpher.GetIrregForms(u"be,was", TWordType::Verb)), "");
  std::vector<std::u16string> roots;
  TDerivedForm form = TDerivedForm::Root;
  morpher.GetVerbRoot(u"was,been", roots, form, true);
  EXPECT_TRUE(roots.empty());
}

TEST_F(WordMorpherTest, StreamRoundTrip) {
  morpher.SetEnglishTranslations("color=colour\r\n");
  // The homonym list includes empty entries and a two-byte UTF-8 character, and the round trip
  // must keep it byte for byte.
  morpher.Homonyms = ",,bare,bear,,caf\xC3\xA9,,";
  morpher.DoubleLetterVerbsUK = "";  // an empty list survives too
  TByteWriter w("morpher");
  morpher.SaveToStream(w);

  TWordMorpher loaded;
  TByteReader r(w.Data(), "morpher");
  loaded.LoadFromStream(r);
  // Nothing is left over, so the load reads exactly what SaveToStream wrote.
  EXPECT_EQ(r.Remaining(), 0u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(loaded.Irregulars[i], morpher.Irregulars[i]);
  EXPECT_EQ(loaded.AdjEnds, morpher.AdjEnds);
  EXPECT_EQ(loaded.DoubleLetterVerbs, morpher.DoubleLetterVerbs);
  EXPECT_EQ(loaded.DoubleLetterVerbsUK, morpher.DoubleLetterVerbsUK);
  EXPECT_EQ(loaded.EnglishTranslations(), morpher.EnglishTranslations());
  EXPECT_EQ(loaded.Homonyms, morpher.Homonyms);

  // A truncated stream raises and leaves the lists as they were.
  TByteReader cut(std::string_view(w.Data()).substr(0, w.Data().size() - 1), "morpher");
  EXPECT_THROW(loaded.LoadFromStream(cut), ELxError);
  EXPECT_EQ(loaded.Irregulars[0], morpher.Irregulars[0]);
  EXPECT_EQ(loaded.Homonyms, morpher.Homonyms);
}

TEST_F(WordMorpherTest, TranslateEnglishFollowsTheCurrentPairList) {
  EXPECT_EQ(U8(morpher.TranslateEnglish(u"color", TWordUsage::EngUK)), "color");  // no list
  morpher.SetEnglishTranslations("color=colour\n");
  // A pair list is loaded, but EngUS text comes back unchanged.
  EXPECT_EQ(U8(morpher.TranslateEnglish(u"color", TWordUsage::EngUS)), "color");
  // With `tag` the result carries both spellings, the variety's first ("{{colour|color}}").
  EXPECT_EQ(U8(morpher.TranslateEnglish(u"color", TWordUsage::EngUK, true)), "{{colour|color}}");
  // The pair list is replaced without calling ClearTranslator, and the next translation must
  // already use the new pair.
  morpher.SetEnglishTranslations("color=colur\n");
  EXPECT_EQ(U8(morpher.TranslateEnglish(u"color", TWordUsage::EngUK)), "colur");
  morpher.ClearTranslator();
  // After ClearTranslator the next call rebuilds the translator, and EngNZ takes the same
  // respelling as EngUK here.
  EXPECT_EQ(U8(morpher.TranslateEnglish(u"color", TWordUsage::EngNZ)), "colur");
}

// Restores the locale variables a test changes.
class LocaleEnv {
 public:
  // std::optional keeps an unset variable apart from one set to an empty string, so the destructor
  // can unset it again instead of leaving it empty.
  LocaleEnv() {
    for (int i = 0; i < 3; ++i) {
      const char* v = std::getenv(kVars[i]);
      if (v != nullptr) saved_[i] = v;
    }
  }
  ~LocaleEnv() {
    for (int i = 0; i < 3; ++i) Set(kVars[i], saved_[i] ? saved_[i]->c_str() : nullptr);
  }
  // A null value unsets the variable. Otherwise setenv's last argument of 1 overwrites any
  // existing value.
  static void Set(const char* var, const char* value) {
    if (value == nullptr) {
      unsetenv(var);
    } else {
      setenv(var, value, 1);
    }
  }
  static constexpr const char* kVars[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};

 private:
  std::optional<std::string> saved_[3];
};

TEST(WordMorpherLocaleTest, SetDefEnglishReadsTheLocale) {
  struct Case {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    bool british;
  };
  // The first non-empty variable decides: an empty LC_ALL passes to LC_MESSAGES ("en_US" wins over
  // LANG "en_GB"), and a non-English LC_ALL gives British even when LANG is US. "C", or no
  // variable at all, gives British.
  const Case cases[] = {
      {"en_US.UTF-8", nullptr, nullptr, false},
      {"", "en_US", "en_GB.UTF-8", false},
      {nullptr, nullptr, "en_US.UTF-8", false},
      {"de_DE.UTF-8", nullptr, "en_US.UTF-8", true},
      {nullptr, nullptr, "en_GB.UTF-8", true},
      {"C", nullptr, nullptr, true},
      {nullptr, nullptr, nullptr, true},
  };
  LocaleEnv restore;
  for (const Case& c : cases) {
    LocaleEnv::Set("LC_ALL", c.lc_all);
    LocaleEnv::Set("LC_MESSAGES", c.lc_messages);
    LocaleEnv::Set("LANG", c.lang);
    TWordMorpher m;
    // Each morpher starts with the opposite of the expected flag, so every case proves that
    // SetDefEnglish sets the flag in both directions.
    m.SetPreferBritish(!c.british);
    m.SetDefEnglish();
    EXPECT_EQ(m.PreferBritish(), c.british) << (c.lc_all ? c.lc_all : "-") << " / "
                                            << (c.lang ? c.lang : "-");
  }
}

}  // namespace
}  // namespace lexivo
