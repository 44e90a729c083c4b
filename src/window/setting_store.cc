/*
 * Gives a typed read/write view of settings through a current section (FSection), with the data
 * held in a TSettingJournal. Keys are resolved against FSection into a backslash-led path and
 * mapped to a journal file by FileIndexFor; reads look values up in that file's document. Every
 * value is stored as text: integers in decimal, floats with 17 significant digits, binary data as
 * uppercase hex, and window bounds as 16 little-endian bytes (left, top, right, bottom). Writes
 * check the name, an open section and writability, then go to the journal as SetValue changes that
 * stay pending until a commit. FRootReadOnly holds access at Read whatever SetAccess asks.
 */
#include "window/setting_store.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "lexical/errors.h"
#include "util/coding.h"
#include "util/text.h"

namespace lexivo {

namespace {

// Two uppercase digits per byte, high nibble first: {0x0A, 0xFF} gives "0AFF".
std::string Hex(std::span<const uint8_t> data) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(data.size() * 2);
  for (const uint8_t b : data) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
  }
  return out;
}

// Accepts both letter cases; returns -1 for any other character so callers can reject the text.
int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// The cast keeps only the low 32 bits, which lets SaveSize pass right and bottom computed in 64
// bits.
void PutInt32(std::vector<uint8_t>& out, int64_t value) {
  uint8_t bytes[4];
  EncodeLe32(bytes, static_cast<uint32_t>(value));
  out.insert(out.end(), bytes, bytes + 4);
}

// Reads four little-endian bytes starting at `at`; the caller guarantees at + 4 <= size.
int32_t GetInt32(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<int32_t>(DecodeLe32(bytes.data() + at));
}

// Width and height are computed in 64 bits, so no extreme pair of coordinates can overflow.
// Example: left 10, top 20, right 110, bottom 70 give {10, 20, 100, 50}. A right below left gives
// nullopt.
std::optional<TBounds> BoundsFromBytes(const std::optional<std::vector<uint8_t>>& bytes) {
  if (!bytes || bytes->size() != 16) return std::nullopt;
  const int32_t left = GetInt32(*bytes, 0);
  const int32_t top = GetInt32(*bytes, 4);
  const int64_t width = int64_t{GetInt32(*bytes, 8)} - left;
  const int64_t height = int64_t{GetInt32(*bytes, 12)} - top;
  if (width < 0 || height < 0 || width > INT32_MAX || height > INT32_MAX) return std::nullopt;
  return TBounds{left, top, static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

}  // namespace

TSettingStore::TSettingStore(TSettingJournal::TRules rules, bool read_only)
    : FJournal(rules),
      FRootReadOnly(read_only),
      FAccess(read_only ? TSettingAccess::Read : TSettingAccess::ReadWrite) {}

TSettingStore::~TSettingStore() = default;

void TSettingStore::SetAccess(TSettingAccess access) {
  // A store opened read-only stays at Read whatever is asked.
  FAccess = FRootReadOnly ? TSettingAccess::Read : access;
}

// Empty components are dropped, so "\\A\\\\B\\" gives ["A", "B"].
std::vector<std::u16string> TSettingStore::Components(std::u16string_view path) {
  std::vector<std::u16string> parts;
  for (std::u16string& part : SplitAt(path, u'\\')) {
    if (!part.empty()) parts.push_back(std::move(part));
  }
  return parts;
}

std::string TSettingStore::NameText(std::u16string_view name) { return "\"" + U8(name) + "\""; }

// The default accepts every component; `i` is the component's position in the path.
bool TSettingStore::ValidKeyName(size_t, const std::u16string&) const { return true; }

// A key starting with a backslash is absolute; otherwise it is relative to FSection. Example:
// FSection "\A" and key "B\C" give "\A\B\C". Any invalid component makes the whole result nullopt,
// and a key with no components gives an empty path.
std::optional<std::u16string> TSettingStore::Resolve(std::u16string_view key) const {
  const std::u16string full =
      key.starts_with(u'\\') ? std::u16string(key) : FSection + u'\\' + std::u16string(key);
  std::u16string path;
  const std::vector<std::u16string> parts = Components(full);
  for (size_t i = 0; i < parts.size(); ++i) {
    if (!TSettingsDocument::ValidPath(parts[i]) || !ValidKeyName(i, parts[i])) return std::nullopt;
    path += u'\\' + parts[i];
  }
  return path;
}

TSettingFileState* TSettingStore::FileFor(const std::u16string& path) {
  const std::optional<size_t> index = FileIndexFor(path);
  return index ? &FJournal.File(*index) : nullptr;
}

void TSettingStore::Record(TSettingJournal::TChangeKind kind, const std::u16string& path,
                           std::u16string_view name, std::u16string_view text) {
  // value() throws std::bad_optional_access when the path maps to no file.
  FJournal.Record(kind, FileIndexFor(path).value(), path, std::u16string(name), std::u16string(text));
}

std::u16string TSettingStore::CurrentPath() const {
  // Strips the leading backslash: "\A\B" gives "A\B", and no open section gives "".
  return FSection.empty() ? std::u16string() : FSection.substr(1);
}

std::vector<std::u16string> TSettingStore::GetValueNames() {
  if (FSection.empty()) return {};
  const TSettingFileState* file = FileFor(FSection);
  return file ? file->Doc.ValueNames(FSection) : std::vector<std::u16string>{};
}

const std::u16string* TSettingStore::Value(std::u16string_view name) {
  // An invalid name reads as absent instead of throwing.
  if (FSection.empty() || !TSettingsDocument::ValidName(name)) return nullptr;
  const TSettingFileState* file = FileFor(FSection);
  return file ? file->Doc.Find(FSection, name) : nullptr;
}

std::optional<std::u16string> TSettingStore::TryReadString(std::u16string_view name) {
  const std::u16string* text = Value(name);
  if (!text) return std::nullopt;
  return *text;
}

std::optional<int32_t> TSettingStore::TryReadInteger(std::u16string_view name) {
  const std::u16string* text = Value(name);
  if (!text) return std::nullopt;
  std::string digits = U8(*text);
  // from_chars rejects a leading '+', so it is removed first: "+42" gives 42. "+-5" keeps its '+'
  // and therefore fails.
  if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-') digits.erase(0, 1);
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The whole text must parse: "12abc" fails, and values outside int32 fail with
  // result_out_of_range.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::optional<double> TSettingStore::TryReadFloat(std::u16string_view name) {
  const std::u16string* text = Value(name);
  if (!text) return std::nullopt;
  std::string number = U8(*text);
  // A comma is also taken as the decimal point: "1,5" reads as 1.5.
  std::replace(number.begin(), number.end(), ',', '.');
  double value = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  // from_chars accepts "inf" and "nan", so non-finite results are rejected here.
  if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::vector<uint8_t>> TSettingStore::ReadBinary(std::u16string_view name) {
  const std::u16string* text = Value(name);
  // Odd-length text cannot be whole bytes; a bad digit anywhere rejects the entire value.
  if (!text || text->size() % 2 != 0) return std::nullopt;
  std::vector<uint8_t> bytes;
  bytes.reserve(text->size() / 2);
  for (size_t i = 0; i < text->size(); i += 2) {
    const int hi = HexValue((*text)[i]);
    const int lo = HexValue((*text)[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes.push_back(static_cast<uint8_t>(hi << 4 | lo));
  }
  return bytes;
}

bool TSettingStore::ValueExists(std::u16string_view name) { return Value(name) != nullptr; }

int32_t TSettingStore::ReadInteger(std::u16string_view name) {
  const std::optional<int32_t> value = TryReadInteger(name);
  if (!value) throw ELxError("The setting " + NameText(name) + " is missing or not a whole number");
  return *value;
}

// A missing or invalid value returns `def` and, as the name says, stores nothing.
int32_t TSettingStore::ReadIntegerDefNoWrite(std::u16string_view name, int32_t def) {
  return TryReadInteger(name).value_or(def);
}

std::u16string TSettingStore::ReadString(std::u16string_view name) {
  return TryReadString(name).value_or(std::u16string());
}

int TSettingStore::ReadBinaryData(std::u16string_view name, std::span<uint8_t> buf) {
  const std::optional<std::vector<uint8_t>> bytes = ReadBinary(name);
  if (!bytes) return 0;
  // Copies at most buf.size() bytes but returns the full length, so a larger result shows the data
  // was cut short. A missing or invalid value returns 0.
  std::copy_n(bytes->begin(), std::min(bytes->size(), buf.size()), buf.begin());
  return static_cast<int>(bytes->size());
}

void TSettingStore::WriteInteger(std::u16string_view name, int32_t value) {
  WriteString(name, U16(std::to_string(value)));
}

void TSettingStore::WriteString(std::u16string_view name, std::u16string_view value) {
  if (!TSettingsDocument::ValidName(name)) {
    throw ELxError("The name " + NameText(name) + " cannot be used for a setting");
  }
  if (FSection.empty()) throw ELxError("No settings key is open for writing " + NameText(name));
  RequireWritableKey();
  // The change is visible to reads at once but reaches disk only when the journal commits.
  Record(TSettingJournal::TChangeKind::SetValue, FSection, name, value);
}

void TSettingStore::WriteFloat(std::u16string_view name, double value) {
  char buffer[64];
  // Seventeen significant digits are enough for any double to read back unchanged; to_chars always
  // writes '.', which TryReadFloat accepts.
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
  WriteString(name, U16(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer))));
}

void TSettingStore::WriteBinaryData(std::u16string_view name, std::span<const uint8_t> data) {
  WriteString(name, U16(Hex(data)));
}

void TSettingStore::SaveSize(std::u16string_view s, const TBounds& bounds) {
  std::vector<uint8_t> bytes;
  PutInt32(bytes, bounds.Left);
  PutInt32(bytes, bounds.Top);
  // Right and bottom are summed in 64 bits before being cut to 32, so BoundsFromBytes recovers
  // width and height by subtraction.
  PutInt32(bytes, int64_t{bounds.Left} + bounds.Width);
  PutInt32(bytes, int64_t{bounds.Top} + bounds.Height);
  WriteBinaryData(u"Sz " + std::u16string(s), bytes);
}

std::optional<TBounds> TSettingStore::GetSize(std::u16string_view s) {
  return BoundsFromBytes(ReadBinary(u"Sz " + std::u16string(s)));
}

std::optional<TBounds> TSettingStore::GetPanelSize(std::u16string_view s, int index) {
  // Index 0 gives "PP name"; index 2 gives "PP2 name".
  const std::u16string name = index == 0
                                  ? u"PP " + std::u16string(s)
                                  : u"PP" + U16(std::to_string(index)) + u' ' + std::u16string(s);
  return BoundsFromBytes(ReadBinary(name));
}

}  // namespace lexivo
