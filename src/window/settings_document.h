// TSettingsDocument: the text of one settings file, as both the per-user key store and
// the portable "settings.ini" keep it. One section per key, headed by the key's full
// path ("[\Software\Lexivo\3]"), then one name=text line per value. Section paths and
// value names compare without regard to ASCII case and keep the case they were first
// written with.
//
// Values are text; the store decides how text reads as a number. A value that would not
// survive a plain line (control characters, blanks at either end, a leading double quote)
// is written in double quotes with backslash escapes (\\ \" \n \r \t \xHH); every other
// value is written as it is, so files written by other programs read unchanged.
//
// Reading never fails: a line that is neither a comment, a section header nor a value
// inside a section is skipped, and the first such line is remembered as the damage.
//
// A plain value object; not safe for concurrent mutation.
#ifndef LEXIVO_WINDOW_SETTINGS_DOCUMENT_H_
#define LEXIVO_WINDOW_SETTINGS_DOCUMENT_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lexivo {

class TSettingsDocument {
 public:
  // Parses decoded file text. Lines end with CR, LF or CR LF; blanks around names and
  // values are ignored; lines starting with ";" or "#" are comments; a repeated name in a
  // section or a repeated section keeps the first value. Never throws.
  static TSettingsDocument Parse(std::u16string_view text);

  // Decodes the bytes of a settings file: a UTF-8 or UTF-16 byte-order mark is honoured,
  // UTF-8 is assumed without one, and bytes that are not valid UTF-8 are read as
  // Windows-1252 (files written on Windows).
  static std::u16string DecodeFileBytes(std::string_view bytes);

  // The file text (UTF-8, no byte-order mark, LF line ends). Parse(Format()) gives back
  // every section and value. REQUIRES: names were accepted by ValidName/ValidPath.
  std::string Format() const;

  // 1-based number of the first line that could not be read; 0 when every line could.
  int DamagedLine() const { return FDamagedLine; }

  bool Empty() const { return FSections.empty(); }
  bool HasSection(std::u16string_view path) const;
  // Adds an empty section unless one exists. Returns whether it was added.
  bool AddSection(std::u16string_view path);
  // Removes the section and its values. Returns whether it existed.
  bool EraseSection(std::u16string_view path);
  // Section paths in file order.
  std::vector<std::u16string> SectionPaths() const;

  // The text of value `name` in section `path`, or nullptr when either is missing. The
  // pointer is valid until the document is next changed.
  const std::u16string* Find(std::u16string_view path, std::u16string_view name) const;
  // Sets a value, adding the section when needed. A value of the same name (in any case)
  // is replaced in its place and takes the new spelling of the name.
  void Set(std::u16string_view path, std::u16string_view name, std::u16string_view text);
  // Removes a value. Returns whether it existed.
  bool EraseValue(std::u16string_view path, std::u16string_view name);
  // Value names of a section in file order; empty when the section is missing.
  std::vector<std::u16string> ValueNames(std::u16string_view path) const;

  // Whether `name` can be a value name: no control characters, no "=", no blanks at either
  // end, and not starting with "[", ";" or "#". The empty name is allowed.
  static bool ValidName(std::u16string_view name);
  // Whether `path` can be a section path: non-empty, no control characters.
  static bool ValidPath(std::u16string_view path);

  // The ASCII-lower-cased form under which names and paths are compared.
  static std::u16string Fold(std::u16string_view s);

 private:
  struct TValue {
    std::u16string Name;
    std::u16string Text;
  };
  struct TSection {
    std::u16string Path;
    std::vector<TValue> Values;
    std::map<std::u16string, size_t> Index;  // folded name -> position in Values
  };

  TSection* FindSection(std::u16string_view path);
  const TSection* FindSection(std::u16string_view path) const;
  TSection& AddOrFindSection(std::u16string_view path);
  void Reindex();

  std::vector<TSection> FSections;
  std::map<std::u16string, size_t> FIndex;  // folded path -> position in FSections
  int FDamagedLine = 0;
};

}  // namespace lexivo

#endif  // LEXIVO_WINDOW_SETTINGS_DOCUMENT_H_
