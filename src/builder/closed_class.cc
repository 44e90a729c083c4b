// Closed-class words (prepositions, conjunctions, pronouns, interjections, determiners,
// a few contractions) from our own list, data/closed_class.txt, whose head comment gives
// the line format. Each sense becomes one synset; determiners and contractions carry the
// custom labels "Determiner" and "Contraction" under the part of speech Other.

#include <string>
#include <string_view>
#include <vector>

#include "builder/build_stages.h"
#include "builder/source_file.h"
#include "util/text.h"

namespace lexivo {
namespace {

// Ties a part-of-speech name as written in the first field of closed_class.txt to the word type
// and custom label a synset gets.
struct TClosedClassPos {
  std::string_view Name;
  TWordType Pos;
  const char16_t* Label;
};

// Determiner and Contraction have no word type of their own, so they share Other and are told
// apart by their label. The other four get an empty label.
constexpr TClosedClassPos kPosNames[] = {
    {"Preposition", TWordType::Preposition, u""},
    {"Conjunction", TWordType::Conjunction, u""},
    {"Pronoun", TWordType::Pronoun, u""},
    {"Interjection", TWordType::Interjection, u""},
    {"Determiner", TWordType::Other, u"Determiner"},
    {"Contraction", TWordType::Other, u"Contraction"},
};

// Any U+FFFD in the converted text is rejected as invalid UTF-8. That includes the replacement for
// a bad byte, as the test's "sh\xff" shows.
std::u16string Field(const std::string& path, int64_t line, std::string_view text) {
  std::u16string s = Trim(Utf8ToUtf16(text));
  if (s.find(u'\uFFFD') != std::u16string::npos) ThrowSourceError(path, line, "invalid UTF-8");
  return s;
}

// One word of the word field: "word" or "word^letters".
TTaggedWord ParseWord(const std::string& path, int64_t line, const std::u16string& text) {
  TTaggedWord w;
  // With no caret, find gives npos, so substr takes the whole text as the word and the usage is
  // left at its default.
  size_t caret = text.find(u'^');
  w.Word = Trim(text.substr(0, caret));
  if (w.Word.empty()) ThrowSourceError(path, line, "empty word");
  // A semicolon can't reach this check because the word field was already split at ';', so in
  // practice this rejects ':' and line breaks.
  if (w.Word.find_first_of(u":;\r\n") != std::u16string::npos)
    ThrowSourceError(path, line, "a word may not contain \":\" or \";\": " + U8(w.Word));
  if (caret != std::u16string::npos) {
    std::u16string letters = text.substr(caret + 1);
    // Both "she^" (nothing after the caret) and "she^Q" (Q not in UsageLetters) are errors, while
    // "whilst^B" gives the EngUK usage.
    if (letters.empty() || letters.find_first_not_of(UsageLetters) != std::u16string::npos)
      ThrowSourceError(path, line, "bad usage letters after \"^\": " + U8(text));
    w.Usage = LettersToUsages(letters);
  }
  return w;
}

TBuildSynset ParseLine(const std::string& path, int64_t line, std::string_view text) {
  std::vector<std::string> fields = SplitAt(text, '|');
  if (fields.size() < 3) ThrowSourceError(path, line, "expected POS|words|definition[|example...]");
  TBuildSynset s;
  std::string pos(U8(Field(path, line, fields[0])));
  const TClosedClassPos* found = nullptr;
  for (const TClosedClassPos& p : kPosNames)
    if (p.Name == pos) found = &p;
  if (!found) ThrowSourceError(path, line, "unknown part of speech \"" + pos + "\"");
  s.Pos = found->Pos;
  s.CustomLabel = found->Label;
  for (const std::u16string& w : SplitAt(Field(path, line, fields[1]), u';'))
    s.Words.push_back(ParseWord(path, line, w));
  s.Definition = Field(path, line, fields[2]);
  if (s.Definition.empty()) ThrowSourceError(path, line, "empty definition");
  // A leading '{' is refused here. The test's "{Noun}a female" is one such definition.
  if (s.Definition.front() == u'{') ThrowSourceError(path, line, "a definition may not start with \"{\"");
  for (size_t i = 3; i < fields.size(); ++i) {
    s.Examples.push_back(Field(path, line, fields[i]));
    if (s.Examples.back().empty()) ThrowSourceError(path, line, "empty example");
  }
  // The number is the file's 1-based line, counting comment and blank lines, so a synset on the
  // third line of the file gets "closed_class.txt:3".
  s.SourceId = "closed_class.txt:" + std::to_string(line);
  return s;
}

}  // namespace

int64_t AddClosedClassWords(TLexicon& lex, const TBuildOptions& options) {
  const std::string path = options.DataDir + "/closed_class.txt";
  const std::string text = ReadSourceFile(path);
  std::vector<TBuildSynset> parsed;
  int64_t line = 0;
  for (std::string_view l : SourceLines(text)) {
    // The counter advances before blank and comment lines are skipped, so error messages and
    // SourceId name the line as the file numbers it.
    ++line;
    std::u16string trimmed = Trim(Utf8ToUtf16(l));
    // The test for '#' runs on the trimmed line, so an indented '#' also marks a comment.
    if (trimmed.empty() || trimmed.front() == u'#') continue;
    parsed.push_back(ParseLine(path, line, l));
  }
  // Only a file that parsed whole changes the lexicon.
  for (TBuildSynset& s : parsed) {
    // The index is taken before the push below, so it is the position this synset will occupy.
    const int index = static_cast<int>(lex.Synsets.size());
    for (const TTaggedWord& w : s.Words) {
      std::vector<int>& senses = lex.Headword(w.Word).Senses;
      // A word listed twice on one line gets this sense only once. A headword that already exists
      // keeps its earlier senses, and this one is appended after them.
      if (senses.empty() || senses.back() != index) senses.push_back(index);
    }
    lex.Synsets.push_back(std::move(s));
  }
  return static_cast<int64_t>(parsed.size());
}

}  // namespace lexivo
