#include "suggest_output.h"

#include "entry_json.h"

namespace lexivo {

namespace {

std::u16string Joined(const std::vector<std::u16string>& words) {
  std::u16string out;
  for (const std::u16string& w : words) {
    if (!out.empty()) out += u", ";
    out += w;
  }
  return out;
}

std::string JsonWords(const std::vector<std::u16string>& words) {
  std::string out = "[";
  for (size_t i = 0; i < words.size(); ++i) out += (i ? ", " : "") + JsonString(words[i]);
  return out + "]";
}

void AddLine(std::u16string& out, std::u16string_view caption, const std::vector<std::u16string>& words) {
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
  AddLine(out, help.DerivedFrom.empty() ? u"Try: " : u"Also try: ", help.Corrections);
  AddLine(out, u"Sounds like: ", help.SoundsLike);
  AddLine(out, u"Sometimes confused with: ", help.Confused);
  return out;
}

std::string WordHelpJsonFields(const TWordHelp& help) {
  std::string out = "\"corrections\": " + JsonWords(help.Corrections) + ", \"derived_from\": [";
  for (size_t i = 0; i < help.DerivedFrom.size(); ++i) {
    const TBaseWord& b = help.DerivedFrom[i];
    out += (i ? ", " : "") + std::string("{\"word\": ") + JsonString(b.Word) + ", \"how\": " + JsonString(b.How()) + "}";
  }
  out += "], \"sounds_like\": " + JsonWords(help.SoundsLike);
  out += ", \"confused\": " + JsonWords(help.Confused);
  return out;
}

std::string WordHelpJson(const TWordHelp& help) {
  return "{\"query\": " + JsonString(help.Query) + (help.Found ? ", \"found\": true, " : ", \"found\": false, ") +
         WordHelpJsonFields(help) + "}";
}

}  // namespace lexivo
