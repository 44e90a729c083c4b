// JSON string escaping, and the objects of found and not-found lookups over the
// synthetic database.
#include "tools/entry_json.h"

#include <gtest/gtest.h>

#include "tests/synthetic_db.h"
#include "tools/lookup_command.h"
#include "util/text.h"

namespace lexivo {
namespace {

using testing::BuildSyntheticDb;
using testing::TempDir;

// Lenient decoding changes exactly the malformed parts, so valid UTF-8 survives the trip.
bool IsValidUtf8(const std::string& s) { return U8(U16(s)) == s; }

// Each case goes through the UTF-8 overload. DEL and the two separators are escaped by this code
// rather than the library.
TEST(JsonString, EscapesQuotesBackslashesAndControls) {
  struct Case {
    const char* name;
    std::string in;
    std::string want;
  } cases[] = {
      {"plain", "dog", R"("dog")"},
      {"quote and backslash", R"(a"b\c)", R"("a\"b\\c")"},
      {"short escapes", "\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {"other controls and DEL", std::string("\x00\x01\x1f\x7f", 4), R"("\u0000\u0001\u001f\u007f")"},
      {"non-ASCII as it is", "café Æsop ½", "\"café Æsop ½\""},
      {"line and paragraph separators", "a\u2028b\u2029", R"("a\u2028b\u2029")"},
      {"empty", "", R"("")"},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonString(std::string_view(c.in)), c.want) << c.name;
}

TEST(JsonString, MalformedInputGivesValidUtf8) {
  const std::string replacement = "\xEF\xBF\xBD";
  // The literal is split so that the "b" is not read as a further hex digit of \xFF. The same
  // applies to the UTF-16 literal below.
  EXPECT_EQ(JsonString(std::string_view("a\xFF" "b")), "\"a" + replacement + "b\"");
  EXPECT_EQ(JsonString(std::u16string_view(u"a\xD800" u"b")), "\"a" + replacement + "b\"") << "lone surrogate";
  const std::string bad_inputs[] = {
      "\xE2\x82",                 // cut short
      "\xC0\xAF",                 // overlong "/"
      "\xED\xA0\x80",             // an encoded surrogate
      "\xF4\x90\x80\x80",         // beyond U+10FFFF
      "\x80\x80\"\xE2\x80",       // stray continuation bytes around a quote, then a cut separator
      std::string("\xC3\x00", 2)  // a lead byte before NUL
  };
  // Each malformed input must give valid UTF-8, contain no raw byte below 0x20, and show at least
  // one U+FFFD.
  for (const std::string& in : bad_inputs) {
    const std::string out = JsonString(std::string_view(in));
    EXPECT_TRUE(IsValidUtf8(out)) << out;
    // The NUL following a lone lead byte must also come out escaped.
    for (char c : out) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << "raw control byte in " << out;
    EXPECT_NE(out.find(replacement), std::string::npos) << out;
  }
}

class EntryJsonTest : public ::testing::Test {
 protected:
  // Each test builds and opens its own database file in a fresh temporary directory.
  void SetUp() override {
    BuildSyntheticDb(dir_.File("lexivo.lx6"));
    OpenDatabase(db_, dir_.File("lexivo.lx6"));
  }
  // Asks for kNotFoundNearest nearest words; the not-found test counts on that number.
  std::string Json(std::u16string_view query) { return EntryJson(LookupEntry(db_, query, kNotFoundNearest)); }
  TempDir dir_;
  TLxDatabase db_;
};

TEST_F(EntryJsonTest, FoundEntryHasEverySenseWithItsOwnRelations) {
  // The full expected text pins down the key order, the separators and the empty containers.
  EXPECT_EQ(Json(u"good"),
            R"({"query": "good", "found": true, "senses": [)"
            R"({"pos": "Adjective", "words": ["good"], "definition": "having desirable or positive qualities", )"
            R"("examples": ["good news from the hospital"], "usage": [], )"
            R"("relations": {"Antonyms": ["bad"], "Similar": ["fine", "all right", "ok"]}}, )"
            R"({"pos": "Adverb", "words": ["good", "well"], "definition": "in a good or proper or satisfactory manner", )"
            R"("examples": [], "usage": ["informal"], "relations": {}}], )"
            R"("pronunciation": "", "nearest": []})");

  // The noun's relations are not the verb's; the verb's usage comes from the headword's
  // verb block; related words keep link order and stored order.
  const std::string dog = Json(u"dog");
  EXPECT_NE(dog.find(R"({"pos": "Noun", "words": ["dog", "domestic dog", "Canis familiaris"], )"), std::string::npos);
  EXPECT_NE(dog.find(R"("relations": {"Derived": ["dog"], "Parts": ["flag"], )"
                     R"("Type of": ["canine", "canid", "domestic animal", "domesticated animal"]}})"),
            std::string::npos);
  EXPECT_NE(dog.find(R"({"pos": "Verb", "words": ["dog", "chase", "chase after", "trail", "tail"], )"
                     R"("definition": "go after with the intent to catch", "examples": [], "usage": ["informal"], )"
                     R"("relations": {"Derived": ["dog"]}})"),
            std::string::npos);
  EXPECT_NE(dog.find(R"("examples": ["the dog barked all night", "dogs are loyal companions"])"), std::string::npos)
      << "the placeholder is replaced by the headword";
  EXPECT_NE(dog.find(R"("pronunciation": "d0g", "nearest": []})"), std::string::npos);
}

TEST_F(EntryJsonTest, CustomLabelsAndRegionalUsage) {
  const std::string set = Json(u"set");
  // Both finds give the same position only when the first sense is the idiom.
  EXPECT_EQ(set.find(R"("senses": [{"pos": "Idiom")"), set.find(R"("senses": [)")) << set;
  EXPECT_NE(set.find(R"({"pos": "Proverb")"), std::string::npos);
  EXPECT_NE(Json(u"colour").find(R"("usage": ["Brit"])"), std::string::npos);
}

TEST_F(EntryJsonTest, NotFoundEntryListsTheNearestWords) {
  const std::string json = Json(u"dgo");
  const std::string head = R"({"query": "dgo", "found": false, "senses": [], "pronunciation": "", "nearest": [)";
  ASSERT_EQ(json.substr(0, head.size()), head);
  EXPECT_NE(json.find(R"("dog")"), std::string::npos) << json;
  // The first ']' after the head closes the nearest-words array.
  const size_t end = json.find(']', head.size());
  size_t words = 0;
  // Each word brings two quote characters, so a count of 2 * kNotFoundNearest means that many
  // words.
  for (size_t p = json.find('"', head.size()); p < end; p = json.find('"', p + 1)) ++words;
  EXPECT_EQ(words, 2u * kNotFoundNearest) << json;
  // The fields of the help for the word follow the nearest words.
  EXPECT_EQ(json.substr(end), R"(], "corrections": [], "derived_from": [], "sounds_like": [], "confused": []})")
      << json;
}

// The raw string uses the delimiter j because the text contains `)"`, which would end a plain R"(
// literal. The tab in the query must come out as \t.
TEST(ErrorJson, NamesTheQueryAndTheError) {
  EXPECT_EQ(ErrorJson(u"a\tb", "word contains a control character (U+0009)"),
            R"j({"query": "a\tb", "error": "word contains a control character (U+0009)"})j");
}

}  // namespace
}  // namespace lexivo
