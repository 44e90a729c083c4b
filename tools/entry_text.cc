/*
 * Renders a lookup entry as plain text. For an entry not found, it first gives a notice, the
 * nearest words and the word help; then it lists each sense, grouped by headword and part of
 * speech and numbered within each group, with examples, synonyms and relations indented beneath.
 * The text is built in UTF-16 with Add and converted to UTF-8 line by line through PrintableText,
 * so the line breaks added here survive while any other control character in the data becomes
 * U+FFFD.
 */
#include "entry_text.h"

#include <initializer_list>
#include <string_view>
#include <vector>

#include "morph/pronunciation_notation.h"
#include "morph/usage_labels.h"
#include "util/text.h"

namespace lexivo {

namespace {

// Appends the parts in order. (Built by appending: GCC 12 at -O3 misreports
// `literal + std::u16string&&` as an overlapping copy.)
void Add(std::u16string& out, std::initializer_list<std::u16string_view> parts) {
  for (std::u16string_view p : parts) out.append(p);
}

// A pronunciation may hold several lines (one per variant).
std::u16string PronunciationText(const std::u16string& pron) {
  std::u16string out;
  // Variants are trimmed and joined with ", ", and blank lines are skipped: "a\n\n b " gives " [a,
  // b]".
  for (const std::u16string& line : SplitLines(pron)) {
    std::u16string t = Trim(line);
    if (t.empty()) continue;
    if (!out.empty()) out += u", ";
    out += t;
  }
  if (out.empty()) return out;
  std::u16string bracketed;
  // Both forms of a word said differently in North America and Britain: each in its
  // own brackets, named after it, rather than brackets inside brackets.
  const size_t mark = out.find(kNorthAmericanMark);
  constexpr std::u16string_view kBritish = u" [Brit]";
  // For out = X + mark + Y + " [Brit]", the result is " [X] (N. Amer); [Y] (Brit)". gb is where Y
  // starts, and Y's length leaves out the suffix.
  if (mark != std::u16string::npos && out.ends_with(kBritish)) {
    const std::u16string_view all(out);
    const size_t gb = mark + kNorthAmericanMark.size();
    Add(bracketed, {u" [", all.substr(0, mark), u"] (N. Amer); [", all.substr(gb, all.size() - kBritish.size() - gb),
                    u"] (Brit)"});
    return bracketed;
  }
  Add(bracketed, {u" [", out, u"]"});
  return bracketed;
}

std::u16string LabelledWord(const TTaggedWord& w) {
  const std::u16string label = UsageLabel(w.Usage, false);
  std::u16string out = w.Word;
  if (!label.empty()) Add(out, {u" (", label, u")"});
  return out;
}

std::u16string WordList(std::vector<TTaggedWord>::const_iterator begin, std::vector<TTaggedWord>::const_iterator end) {
  std::u16string out;
  for (auto it = begin; it != end; ++it) {
    if (!out.empty()) out += u", ";
    out += LabelledWord(*it);
  }
  return out;
}

int Digits(size_t n) {
  int d = 1;
  // Counts decimal digits, with 0 counting as one: 9 gives 1, 10 gives 2.
  for (; n >= 10; n /= 10) ++d;
  return d;
}

std::u16string Padded(size_t number, int width) {
  std::u16string s = U16(std::to_string(number));
  // Pads on the left to the given width: Padded(3, 2) is " 3". The min keeps the subtraction from
  // wrapping when the number is wider than `width`.
  return std::u16string(static_cast<size_t>(width) - std::min(s.size(), static_cast<size_t>(width)), u' ') + s;
}

}  // namespace

std::string PrintableText(std::u16string_view text) {
  std::u16string clean(text);
  for (char16_t& c : clean)
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) c = 0xFFFD;
  return Utf16ToUtf8(clean);
}

std::string EntryText(const TEntry& entry) {
  std::u16string out;
  if (!entry.Found) {
    Add(out, {u"No entry for \"", entry.Query, u"\".\n"});
    if (!entry.Nearest.empty()) {
      out += u"Nearest words:";
      for (size_t i = 0; i < entry.Nearest.size(); ++i) Add(out, {i == 0 ? u" " : u", ", entry.Nearest[i]});
      out += u"\n";
    }
    out += WordHelpText(entry.Help);
  }
  const std::vector<TEntrySense>& senses = entry.Senses;
  std::u16string headword_pron;
  for (size_t begin = 0; begin < senses.size();) {
    // A group: the run of senses with one headword and part of speech.
    size_t end = begin + 1;
    while (end < senses.size() && senses[end].Headword == senses[begin].Headword && senses[end].Pos == senses[begin].Pos)
      ++end;
    const TEntrySense& first = senses[begin];
    // A headword line is written only when the headword changes. A new part of speech under the
    // same headword gets only its own part-of-speech line.
    if (begin == 0 || first.Headword != senses[begin - 1].Headword) {
      if (begin > 0) out += u"\n";
      headword_pron = PronunciationText(first.Pronunciation);
      Add(out, {first.Headword, headword_pron});
      if (!first.Equivalent.empty()) Add(out, {u" (", first.Equivalent, u")"});
      out += u"\n";
    }
    const std::u16string pron = PronunciationText(first.Pronunciation);
    // A group's pronunciation is shown after the part of speech only when it differs from the
    // headword's.
    Add(out, {u"\n", first.Pos, pron != headword_pron ? pron : u"", u"\n"});
    // The width comes from the group's size so that the numbers align. For 12 senses the width is
    // 2 and the indent is 5: the leading space, two digits and ". ".
    const int width = Digits(end - begin);
    const std::u16string indent(static_cast<size_t>(width) + 3, u' ');
    for (size_t i = begin; i < end; ++i) {
      const TEntrySense& s = senses[i];
      const std::u16string label = UsageLabel(s.Usage, false);
      Add(out, {u" ", Padded(i - begin + 1, width), u". "});
      if (!label.empty()) Add(out, {u"(", label, u") "});
      Add(out, {s.Definition, u"\n"});
      for (const std::u16string& example : s.Examples) Add(out, {indent, u"\"", example, u"\"\n"});
      // The first word is skipped and the others are listed as synonyms, so the line appears only
      // when there is more than one word.
      if (s.Words.size() > 1)
        Add(out, {indent, SynTypeNames[static_cast<int>(TSynType::Synonym)], u": ",
                  WordList(s.Words.begin() + 1, s.Words.end()), u"\n"});
      for (const TEntryRelation& r : s.Relations)
        Add(out, {indent, r.Caption, u": ", WordList(r.Words.begin(), r.Words.end()), u"\n"});
    }
    begin = end;
  }
  // Line breaks are ours; every other control character is replaced.
  std::string text;
  // Splitting on our own '\n' keeps those breaks while PrintableText cleans each line. pop_back
  // drops the newline added after the last part.
  for (const std::u16string& line : SplitAt(out, u'\n')) text += PrintableText(line) + "\n";
  text.pop_back();
  return text;
}

}  // namespace lexivo
