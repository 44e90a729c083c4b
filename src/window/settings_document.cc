/*
 * Reads and writes the text of one settings file as ordered sections, each an ordered list of name
 * and text pairs. Parse splits decoded text into lines and fills FSections, while FIndex and each
 * section's Index map the Fold form of a path or name to its position in the vectors. Format
 * writes the sections back, quoting only the texts NeedsQuotes picks; Unquote reverses Quote on
 * reading. After parsing, every change goes through AddOrFindSection, Set, EraseValue or
 * EraseSection, which keep the maps in step with the vectors. DecodeFileBytes turns raw file bytes
 * into the text Parse takes.
 */
#include "window/settings_document.h"

#include "util/text.h"
#include "util/text_file.h"

namespace lexivo {

namespace {

// Only C0 codes and DEL count; code units from 0x80 up, C1 codes included, pass as ordinary
// characters.
bool IsControl(char16_t c) { return c < 0x20 || c == 0x7F; }

// Parse passes allow_tab so tabs can sit among the blanks of a line; names, paths and unquoted
// texts pass false and reject a tab.
bool HasControl(std::u16string_view s, bool allow_tab) {
  for (const char16_t c : s) {
    if (IsControl(c) && !(allow_tab && c == u'\t')) return true;
  }
  return false;
}

bool IsBlankChar(char16_t c) { return c == u' ' || c == u'\t'; }

// Gives -1 for a non-digit, and Unquote then keeps the whole quoted text as written.
int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// Empty text needs no quotes because "name=" parses back to an empty value. Blanks at either end
// must be quoted because Parse trims them, and a leading quote must be quoted so that Unquote does
// not decode a literal text such as "x" in quotes.
bool NeedsQuotes(std::u16string_view text) {
  if (text.empty()) return false;
  return HasControl(text, false) || IsBlankChar(text.front()) || IsBlankChar(text.back()) ||
         text.front() == u'"';
}

// Any other control code becomes \xHH. IsControl admits nothing above 0x7F, so c >> 4 is at most 7
// and stays inside kHex: bell 0x07 gives \x07 and DEL gives \x7F.
std::u16string Quote(std::u16string_view text) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string out = u"\"";
  for (const char16_t c : text) {
    switch (c) {
      case u'\\': out += u"\\\\"; break;
      case u'"': out += u"\\\""; break;
      case u'\n': out += u"\\n"; break;
      case u'\r': out += u"\\r"; break;
      case u'\t': out += u"\\t"; break;
      default:
        if (IsControl(c)) {
          out += u"\\x";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += u'"';
  return out;
}

// The value a written text stands for. Text in double quotes is decoded only when every
// backslash in it starts a valid escape and no bare quote is inside; anything else is
// taken as it is, so that a quoted path written on Windows ("C:\Program Files\x") survives.
std::u16string Unquote(std::u16string_view text) {
  // A lone double quote is shorter than two characters, so it reads as itself.
  if (text.size() < 2 || text.front() != u'"' || text.back() != u'"') {
    return std::u16string(text);
  }
  const std::u16string_view inner = text.substr(1, text.size() - 2);
  std::u16string out;
  for (size_t i = 0; i < inner.size(); ++i) {
    const char16_t c = inner[i];
    // A bare quote inside the pair cannot come from Quote, so the text is kept whole.
    if (c == u'"') return std::u16string(text);
    if (c != u'\\') {
      out += c;
      continue;
    }
    // A backslash at the very end has nothing to escape.
    if (++i == inner.size()) return std::u16string(text);
    switch (inner[i]) {
      case u'\\': out += u'\\'; break;
      case u'"': out += u'"'; break;
      case u'n': out += u'\n'; break;
      case u'r': out += u'\r'; break;
      case u't': out += u'\t'; break;
      case u'x': {
        // Two digits must follow the x: for an inner text of size 3 with i at 1, 1 + 2 >= 3, so
        // the text is taken literally.
        if (i + 2 >= inner.size()) return std::u16string(text);
        const int hi = HexDigit(inner[i + 1]);
        const int lo = HexDigit(inner[i + 2]);
        if (hi < 0 || lo < 0) return std::u16string(text);
        out += static_cast<char16_t>(hi << 4 | lo);
        i += 2;
        break;
      }
      // An unknown escape, such as the \P in "C:\Program Files", keeps the text as written, quotes
      // included.
      default: return std::u16string(text);
    }
  }
  return out;
}

}  // namespace

// Only A to Z are lowered, so "Ä" and "ä" stay different names.
std::u16string TSettingsDocument::Fold(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 0x20);
  }
  return out;
}

// Each rule mirrors Parse. It trims blanks, splits at the first "=", and reads "[" as a header and
// ";" or "#" as a comment. The empty name writes as "=text" and reads back as "".
bool TSettingsDocument::ValidName(std::u16string_view name) {
  if (name.empty()) return true;
  if (HasControl(name, false) || name.find(u'=') != name.npos) return false;
  if (IsBlankChar(name.front()) || IsBlankChar(name.back())) return false;
  return name.front() != u'[' && name.front() != u';' && name.front() != u'#';
}

// "]" and "=" are allowed, since Parse takes a header's path from between its first and last
// characters.
bool TSettingsDocument::ValidPath(std::u16string_view path) {
  return !path.empty() && !HasControl(path, false);
}

std::u16string TSettingsDocument::DecodeFileBytes(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return DecodeText(bytes);
  // The UTF-8 mark is dropped first, so the round-trip check compares only the text bytes.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::u16string text = Utf8ToUtf16(bytes);
  // Valid UTF-8, and only that, survives the round trip unchanged.
  if (Utf16ToUtf8(text) == bytes) return text;
  // A lone "\xE9" fails the round trip and is decoded here instead; the tests expect "é".
  return Cp1252ToUtf16(bytes);
}

TSettingsDocument TSettingsDocument::Parse(std::u16string_view text) {
  TSettingsDocument doc;
  const std::vector<std::u16string> lines = SplitLines(text);
  // Sentinel until the first header; a value line seen while it holds is damage.
  const size_t none = static_cast<size_t>(-1);
  size_t current = none;
  for (size_t n = 0; n < lines.size(); ++n) {
    // Keeps only the first damaged line, 1-based.
    const auto damaged = [&] {
      if (doc.FDamagedLine == 0) doc.FDamagedLine = static_cast<int>(n + 1);
    };
    // The raw line is checked before trimming, so zero bytes from a cut file mark damage.
    if (HasControl(lines[n], true)) {
      damaged();
      continue;
    }
    const std::u16string line = Trim(lines[n]);
    // Checked after Trim, so an indented comment is still a comment.
    if (line.empty() || line.front() == u';' || line.front() == u'#') continue;
    if (line.front() == u'[') {
      // Rejects "[]" (size 2) and a header without its closing bracket.
      if (line.size() < 3 || line.back() != u']') {
        damaged();
        continue;
      }
      const std::u16string path = line.substr(1, line.size() - 2);
      // A repeated header finds the first section, so later values join it and the first spelling
      // of the path stays.
      doc.AddOrFindSection(path);
      current = doc.FIndex.at(Fold(path));
      continue;
    }
    // Splitting at the first "=" lets the text itself contain "=".
    const size_t eq = line.find(u'=');
    if (eq == line.npos || current == none) {
      damaged();
      continue;
    }
    const std::u16string name = Trim(std::u16string_view(line).substr(0, eq));
    TSection& section = doc.FSections[current];
    const std::u16string key = Fold(name);
    // A later spelling of an existing name is dropped without counting as damage.
    if (section.Index.count(key) != 0) continue;
    section.Index.emplace(key, section.Values.size());
    // The text is trimmed before Unquote, so blanks inside quotes survive.
    section.Values.push_back({name, Unquote(Trim(std::u16string_view(line).substr(eq + 1)))});
  }
  return doc;
}

// A blank line separates sections, every line ends with LF, and a section with no values is still
// written as a header. The whole text is converted to UTF-8 once at the end.
std::string TSettingsDocument::Format() const {
  std::u16string out;
  for (const TSection& section : FSections) {
    if (!out.empty()) out += u'\n';
    out += u'[' + section.Path + u"]\n";
    for (const TValue& value : section.Values) {
      out += value.Name + u'=';
      out += NeedsQuotes(value.Text) ? Quote(value.Text) : value.Text;
      out += u'\n';
    }
  }
  return Utf16ToUtf8(out);
}

// The pointer goes into FSections and is invalidated by any later push or erase.
TSettingsDocument::TSection* TSettingsDocument::FindSection(std::u16string_view path) {
  const auto it = FIndex.find(Fold(path));
  return it == FIndex.end() ? nullptr : &FSections[it->second];
}

const TSettingsDocument::TSection* TSettingsDocument::FindSection(std::u16string_view path) const {
  const auto it = FIndex.find(Fold(path));
  return it == FIndex.end() ? nullptr : &FSections[it->second];
}

TSettingsDocument::TSection& TSettingsDocument::AddOrFindSection(std::u16string_view path) {
  if (TSection* found = FindSection(path)) return *found;
  // Taking FSections.size() before push_back gives the new section's position.
  FIndex.emplace(Fold(path), FSections.size());
  FSections.push_back({std::u16string(path), {}, {}});
  return FSections.back();
}

// Needed after an erase, which moves every later section down by one.
void TSettingsDocument::Reindex() {
  FIndex.clear();
  for (size_t i = 0; i < FSections.size(); ++i) FIndex.emplace(Fold(FSections[i].Path), i);
}

bool TSettingsDocument::HasSection(std::u16string_view path) const {
  return FindSection(path) != nullptr;
}

bool TSettingsDocument::AddSection(std::u16string_view path) {
  if (FindSection(path)) return false;
  AddOrFindSection(path);
  return true;
}

bool TSettingsDocument::EraseSection(std::u16string_view path) {
  const auto it = FIndex.find(Fold(path));
  if (it == FIndex.end()) return false;
  FSections.erase(FSections.begin() + static_cast<std::ptrdiff_t>(it->second));
  Reindex();
  return true;
}

std::vector<std::u16string> TSettingsDocument::SectionPaths() const {
  std::vector<std::u16string> paths;
  paths.reserve(FSections.size());
  for (const TSection& section : FSections) paths.push_back(section.Path);
  return paths;
}

const std::u16string* TSettingsDocument::Find(std::u16string_view path,
                                              std::u16string_view name) const {
  const TSection* section = FindSection(path);
  if (!section) return nullptr;
  const auto it = section->Index.find(Fold(name));
  return it == section->Index.end() ? nullptr : &section->Values[it->second].Text;
}

void TSettingsDocument::Set(std::u16string_view path, std::u16string_view name,
                            std::u16string_view text) {
  TSection& section = AddOrFindSection(path);
  const std::u16string key = Fold(name);
  const auto it = section.Index.find(key);
  if (it != section.Index.end()) {
    // Replaced in place, so positions and Index stay valid, and the stored name takes the new
    // spelling.
    section.Values[it->second] = {std::u16string(name), std::u16string(text)};
    return;
  }
  section.Index.emplace(key, section.Values.size());
  section.Values.push_back({std::u16string(name), std::u16string(text)});
}

bool TSettingsDocument::EraseValue(std::u16string_view path, std::u16string_view name) {
  TSection* section = FindSection(path);
  if (!section) return false;
  const auto it = section->Index.find(Fold(name));
  if (it == section->Index.end()) return false;
  // Erasing shifts later values, so the section's Index is rebuilt from the remaining names.
  section->Values.erase(section->Values.begin() + static_cast<std::ptrdiff_t>(it->second));
  section->Index.clear();
  for (size_t i = 0; i < section->Values.size(); ++i) {
    section->Index.emplace(Fold(section->Values[i].Name), i);
  }
  return true;
}

std::vector<std::u16string> TSettingsDocument::ValueNames(std::u16string_view path) const {
  std::vector<std::u16string> names;
  if (const TSection* section = FindSection(path)) {
    for (const TValue& value : section->Values) names.push_back(value.Name);
  }
  return names;
}

}  // namespace lexivo
