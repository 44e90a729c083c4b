/*
 * Renders a TWordHelp either as UTF-16 text lines or as JSON. WordHelpText writes the derived-from
 * line first, then calls AddLine for each word list, skipping empty ones. AddWordHelpFields
 * converts every list to UTF-8 arrays, and WordHelpJson adds the query and the found flag before
 * serializing.
 */
#include "suggest_output.h"

#include "entry_json.h"
#include "util/text.h"

namespace lexivo {

namespace {

std::u16string Joined(const std::vector<std::u16string>& words) {
  std::u16string out;
  for (const std::u16string& w : words) {
    // A separator goes only between words: {"a", "b"} gives "a, b", and an empty list gives an
    // empty string.
    if (!out.empty()) out += u", ";
    out += w;
  }
  return out;
}

TJson JsonWords(const std::vector<std::u16string>& words) {
  TJson array = TJson::array();
  for (const std::u16string& w : words) array.push_back(Utf16ToUtf8(w));
  return array;
}

void AddLine(std::u16string& out, std::u16string_view caption, const std::vector<std::u16string>& words) {
  // An empty list writes nothing, not even its caption.
  if (words.empty()) return;
  out += caption;
  out += Joined(words);
  out += u"\n";
}

}  // namespace

std::u16string WordHelpText(const TWordHelp& help) {
  std::u16string out;
  if (!help.DerivedFrom.empty()) {
    out += u"May be derived from: ";
    for (size_t i = 0; i < help.DerivedFrom.size(); ++i) {
      if (i) out += u", ";
      out += help.DerivedFrom[i].Word;
      out += u" (";
      out += help.DerivedFrom[i].How();
      out += u")";
    }
    out += u"\n";
  }
  // The caption reads "Also try: " only when a derived-from line was written above it.
  AddLine(out, help.DerivedFrom.empty() ? u"Try: " : u"Also try: ", help.Corrections);
  AddLine(out, u"Sounds like: ", help.SoundsLike);
  AddLine(out, u"Sometimes confused with: ", help.Confused);
  return out;
}

void AddWordHelpFields(TJson& object, const TWordHelp& help) {
  // Unlike the text form, every key is always written, as an empty array when there are no words.
  object["corrections"] = JsonWords(help.Corrections);
  TJson derived = TJson::array();
  for (const TBaseWord& b : help.DerivedFrom) {
    TJson base;
    base["word"] = Utf16ToUtf8(b.Word);
    base["how"] = Utf16ToUtf8(b.How());
    derived.push_back(std::move(base));
  }
  object["derived_from"] = std::move(derived);
  object["sounds_like"] = JsonWords(help.SoundsLike);
  object["confused"] = JsonWords(help.Confused);
}

std::string WordHelpJson(const TWordHelp& help) {
  TJson out;
  out["query"] = Utf16ToUtf8(help.Query);
  // The found flag is stored as a JSON boolean, not as text.
  out["found"] = help.Found;
  AddWordHelpFields(out, help);
  return WriteJson(out);
}

}  // namespace lexivo
