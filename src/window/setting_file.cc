#include "window/setting_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <system_error>

#include "lexical/errors.h"
#include "util/text.h"
#include "util/text_file.h"

namespace lexivo {

namespace fs = std::filesystem;

struct TSettingFile::TLoadedFile {
  fs::path Path;
  std::u16string Key;  // key-store mode: the key the file holds ("\A\B\C")
  TSettingsDocument Doc;
  bool Exists = false;
  std::u16string Damage;  // the report when the file could not be read whole
};

struct TSettingFile::TChange {
  enum class TKind { AddKey, SetValue, EraseValue, EraseKey };
  TKind Kind;
  size_t File;
  std::u16string Path;
  std::u16string Name;
  std::u16string Text;
};

namespace {

// Settings files are a few kilobytes; anything this large is not one.
constexpr std::uintmax_t kMaxSettingsFileSize = 1u << 20;

const std::u16string kKeptNote = u" The file is kept as it is until you change an option.";

// The files whose damage this process has reported already.
std::mutex& ReportedMutex() {
  static std::mutex mutex;
  return mutex;
}
std::set<std::string>& Reported() {
  static std::set<std::string> files;
  return files;
}

std::vector<std::u16string> Components(std::u16string_view path) {
  std::vector<std::u16string> parts;
  for (std::u16string& part : SplitAt(path, u'\\')) {
    if (!part.empty()) parts.push_back(std::move(part));
  }
  return parts;
}

bool IsUnder(std::u16string_view path, std::u16string_view key) {
  const std::u16string p = TSettingsDocument::Fold(path);
  const std::u16string k = TSettingsDocument::Fold(key) + u'\\';
  return p.size() > k.size() && p.starts_with(k);
}

bool IsAtOrUnder(std::u16string_view path, std::u16string_view key) {
  return TSettingsDocument::Fold(path) == TSettingsDocument::Fold(key) || IsUnder(path, key);
}

// The entry of `folder` named `name` without regard to ASCII case: the exact spelling
// when it exists, else the first matching entry in name order, else the exact spelling.
fs::path MatchEntry(const fs::path& folder, std::u16string_view name) {
  const fs::path exact = folder / U8(name);
  std::error_code ec;
  if (fs::exists(exact, ec)) return exact;
  const std::u16string folded = TSettingsDocument::Fold(name);
  std::vector<fs::path> matches;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (TSettingsDocument::Fold(U16(it->path().filename().string())) == folded) {
      matches.push_back(it->path());
    }
  }
  if (matches.empty()) return exact;
  return *std::min_element(matches.begin(), matches.end());
}

// Makes the missing folders of `folder` with mode 0700.
void MakeFolders(const fs::path& folder) {
  std::vector<fs::path> missing;
  std::error_code ec;
  for (fs::path p = folder; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
      throw ELxError("Cannot save the settings: cannot create the folder \"" + it->string() +
                     "\": " + std::strerror(errno));
    }
  }
}

// An exclusive lock on a folder, released when the object goes.
class TFolderLock {
 public:
  explicit TFolderLock(const fs::path& folder)
      : FFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    int result = FFd < 0 ? -1 : 0;
    while (result == 0 && ::flock(FFd, LOCK_EX) != 0) {
      if (errno != EINTR) result = -1;
    }
    if (result != 0) {
      const int error = errno;
      if (FFd >= 0) ::close(FFd);
      throw ELxError("Cannot save the settings: cannot lock the folder \"" + folder.string() +
                     "\": " + std::strerror(error));
    }
  }
  ~TFolderLock() { ::close(FFd); }
  TFolderLock(const TFolderLock&) = delete;
  TFolderLock& operator=(const TFolderLock&) = delete;

 private:
  int FFd;
};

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

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

std::string NameText(std::u16string_view name) { return "\"" + U8(name) + "\""; }

void PutInt32(std::vector<uint8_t>& out, int64_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

int32_t GetInt32(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | bytes[at + static_cast<size_t>(i)];
  return static_cast<int32_t>(v);
}

}  // namespace

TSettingFile::TLoadedFile TSettingFile::LoadFile(const fs::path& path) {
  TSettingFile::TLoadedFile file;
  file.Path = path;
  const std::u16string name = U16(path.string());
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (!ec && size > kMaxSettingsFileSize) {
    file.Exists = true;
    file.Damage = u"The settings file \"" + name +
                  u"\" cannot be read (it is too large). The defaults are used." + kKeptNote;
  } else {
    try {
      file.Doc = TSettingsDocument::Parse(TSettingsDocument::DecodeFileBytes(ReadFileBytes(path)));
      file.Exists = true;
      if (const int line = file.Doc.DamagedLine()) {
        file.Damage = u"The settings file \"" + name + u"\" is damaged (line " +
                      U16(std::to_string(line)) +
                      u" cannot be read). Options that were lost use their defaults." + kKeptNote;
      }
    } catch (const std::system_error& e) {
      if (e.code() != std::errc::no_such_file_or_directory) {
        file.Exists = true;
        file.Damage = u"The settings file \"" + name + u"\" cannot be read (" +
                      U16(e.code().message()) + u"). The defaults are used." + kKeptNote;
      }
    }
  }
  if (file.Damage.empty()) {
    const std::lock_guard lock(ReportedMutex());
    Reported().erase(path.string());
  }
  return file;
}

void TSettingFile::Apply(const TChange& change, TLoadedFile& file, bool ini) {
  using TKind = TChange::TKind;
  TSettingsDocument& doc = file.Doc;
  switch (change.Kind) {
    case TKind::AddKey:
      if (!doc.HasSection(change.Path)) {
        if (ini) {
          doc.Set(change.Path, u"Exist", u"1");
        } else {
          doc.AddSection(change.Path);
        }
      }
      file.Exists = true;
      break;
    case TKind::SetValue:
      doc.Set(change.Path, change.Name, change.Text);
      file.Exists = true;
      break;
    case TKind::EraseValue: doc.EraseValue(change.Path, change.Name); break;
    case TKind::EraseKey:
      if (ini) {
        doc.EraseSection(change.Path);
        break;
      }
      for (const std::u16string& path : doc.SectionPaths()) {
        if (IsAtOrUnder(path, change.Path)) doc.EraseSection(path);
      }
      if (TSettingsDocument::Fold(change.Path) == TSettingsDocument::Fold(file.Key)) {
        file.Exists = !doc.Empty();
      }
      break;
  }
}

TSettingRoot UserSettingRoot() {
  fs::path base;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && *config && fs::path(config).is_absolute()) {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* pw = ::getpwuid(::getuid());
      home = pw ? pw->pw_dir : "/";
    }
    base = fs::path(home) / ".config";
  }
  return {base / "lexivo" / "registry", false};
}

TSettingRoot MachineSettingRoot() {
  const char* dirs = std::getenv("XDG_CONFIG_DIRS");
  const std::string list = dirs && *dirs ? dirs : "/etc/xdg";
  std::optional<fs::path> first;
  for (const std::string& dir : SplitAt(std::string_view(list), ':')) {
    if (!fs::path(dir).is_absolute()) continue;
    const fs::path candidate = fs::path(dir) / "lexivo" / "registry";
    if (!first) first = candidate;
    std::error_code ec;
    if (fs::is_directory(candidate, ec)) return {candidate, true};
  }
  return {first.value_or(fs::path("/etc/xdg/lexivo/registry")), true};
}

fs::path HostFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

TSettingFile::TSettingFile(bool ini, fs::path location, bool read_only)
    : FIni(ini),
      FLocation(std::move(location)),
      FRootReadOnly(read_only),
      FAccess(read_only ? TSettingAccess::Read : TSettingAccess::ReadWrite) {}

TSettingFile TSettingFile::Create(const TSettingRoot& root) {
  return TSettingFile(false, root.Folder, root.ReadOnly);
}

TSettingFile TSettingFile::CreateIni(const fs::path& file_name) {
  return TSettingFile(true, file_name, false);
}

TSettingFile::TSettingFile(TSettingFile&&) noexcept = default;
TSettingFile& TSettingFile::operator=(TSettingFile&&) noexcept = default;
TSettingFile::~TSettingFile() = default;

bool TSettingFile::HasChanges() const { return !FChanges.empty(); }

void TSettingFile::SetAccess(TSettingAccess access) {
  FAccess = FRootReadOnly ? TSettingAccess::Read : access;
}

std::optional<std::u16string> TSettingFile::Resolve(std::u16string_view key) const {
  std::u16string full =
      key.starts_with(u'\\') ? std::u16string(key) : FSection + u'\\' + std::u16string(key);
  std::u16string path;
  const std::vector<std::u16string> parts = Components(full);
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::u16string& part = parts[i];
    if (!TSettingsDocument::ValidPath(part)) return std::nullopt;
    // The first three names of a key become folder and file names.
    if (!FIni && i < 3 && (part == u"." || part == u".." || part.find(u'/') != part.npos)) {
      return std::nullopt;
    }
    path += u'\\' + part;
  }
  return path;
}

TSettingFile::TLoadedFile* TSettingFile::FileFor(const std::u16string& path) {
  const std::optional<size_t> index = FileIndexFor(path);
  return index ? FFiles[*index].get() : nullptr;
}

std::optional<size_t> TSettingFile::FileIndexFor(const std::u16string& path) {
  std::u16string key;
  if (!FIni) {
    const std::vector<std::u16string> parts = Components(path);
    if (parts.size() < 3) return std::nullopt;
    key = u'\\' + parts[0] + u'\\' + parts[1] + u'\\' + parts[2];
  }
  const std::u16string folded = TSettingsDocument::Fold(key);
  const auto it = FFileIndex.find(folded);
  if (it != FFileIndex.end()) return it->second;

  fs::path file_path = FLocation;
  if (!FIni) {
    const std::vector<std::u16string> parts = Components(key);
    const fs::path first = MatchEntry(FLocation, parts[0]);
    const fs::path second = MatchEntry(first, parts[1]);
    file_path = MatchEntry(second, parts[2] + u".conf");
  }
  auto file = std::make_unique<TLoadedFile>(LoadFile(file_path));
  file->Key = key;
  FFileIndex.emplace(folded, FFiles.size());
  FFiles.push_back(std::move(file));
  return FFiles.size() - 1;
}

bool TSettingFile::RegistryKeyExists(const std::u16string& path) {
  const std::vector<std::u16string> parts = Components(path);
  if (parts.empty()) return true;
  if (parts.size() < 3) {
    fs::path folder = FLocation;
    for (const std::u16string& part : parts) folder = MatchEntry(folder, part);
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return true;
    return std::any_of(FFiles.begin(), FFiles.end(),
                       [&](const auto& file) { return file->Exists && IsUnder(file->Key, path); });
  }
  const TLoadedFile* file = FileFor(path);
  if (parts.size() == 3) return file->Exists;
  const std::vector<std::u16string> sections = file->Doc.SectionPaths();
  return std::any_of(sections.begin(), sections.end(),
                     [&](const std::u16string& section) { return IsAtOrUnder(section, path); });
}

bool TSettingFile::Writable() const {
  return !FRootReadOnly && FAccess == TSettingAccess::ReadWrite;
}

bool TSettingFile::OpenKey(std::u16string_view key, bool create) {
  const std::optional<std::u16string> path = Resolve(key);
  if (!path) return false;
  if (FIni) {
    FSection = *path;
    FKeyReadOnly = false;
    if (create && !path->empty() && !FileFor(*path)->Doc.HasSection(*path)) {
      Record({TChange::TKind::AddKey, 0, *path, {}, {}});
    }
    return true;
  }
  if (create && FRootReadOnly) return false;
  if (!RegistryKeyExists(*path)) {
    if (!create || !Writable() || Components(*path).size() < 3) return false;
    Record({TChange::TKind::AddKey, 0, *path, {}, {}});
  }
  FSection = *path;
  FKeyReadOnly = !Writable();
  return true;
}

bool TSettingFile::OpenKeyReadOnly(std::u16string_view key) {
  const std::optional<std::u16string> path = Resolve(key);
  if (!path) return false;
  if (FIni) {
    if (path->empty() || !FileFor(*path)->Doc.HasSection(*path)) return false;
    FSection = *path;
    FKeyReadOnly = false;
    return true;
  }
  if (!RegistryKeyExists(*path)) return false;
  FSection = *path;
  FKeyReadOnly = true;
  return true;
}

bool TSettingFile::KeyExists(std::u16string_view key) {
  const std::optional<std::u16string> path = Resolve(key);
  if (!path) return false;
  if (FIni) return !path->empty() && FileFor(*path)->Doc.HasSection(*path);
  return RegistryKeyExists(*path);
}

bool TSettingFile::DeleteKey(std::u16string_view key) {
  const std::optional<std::u16string> path = Resolve(key);
  if (!path) return false;
  if (FIni) {
    if (!path->empty()) Record({TChange::TKind::EraseKey, 0, *path, {}, {}});
    return true;
  }
  if (!Writable() || Components(*path).size() < 3 || !RegistryKeyExists(*path)) return false;
  Record({TChange::TKind::EraseKey, 0, *path, {}, {}});
  return true;
}

void TSettingFile::CloseKey() {
  if (FIni) return;
  FSection.clear();
  FKeyReadOnly = false;
}

std::u16string TSettingFile::CurrentPath() const {
  return FSection.empty() ? std::u16string() : FSection.substr(1);
}

std::vector<std::u16string> TSettingFile::GetKeyNames() {
  std::vector<std::u16string> names;
  std::set<std::u16string> seen;
  const auto add = [&](std::u16string name) {
    if (!name.empty() && seen.insert(TSettingsDocument::Fold(name)).second) {
      names.push_back(std::move(name));
    }
  };
  if (FIni) {
    for (const std::u16string& section : FileFor(FSection)->Doc.SectionPaths()) {
      if (IsUnder(section, FSection)) add(section.substr(FSection.size() + 1));
    }
    return names;
  }
  const std::vector<std::u16string> parts = Components(FSection);
  if (parts.size() >= 3) {
    for (const std::u16string& section : FileFor(FSection)->Doc.SectionPaths()) {
      if (!IsUnder(section, FSection)) continue;
      const std::u16string rest = section.substr(FSection.size() + 1);
      add(rest.substr(0, rest.find(u'\\')));
    }
    return names;
  }
  fs::path folder = FLocation;
  for (const std::u16string& part : parts) folder = MatchEntry(folder, part);
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& entry = it->path();
    std::error_code type_ec;
    if (parts.size() < 2 && it->is_directory(type_ec)) {
      add(U16(entry.filename().string()));
    } else if (parts.size() == 2 && entry.extension() == ".conf" && it->is_regular_file(type_ec)) {
      add(U16(entry.stem().string()));
    }
  }
  for (const auto& file : FFiles) {
    if (file->Exists && IsUnder(file->Key, FSection)) add(Components(file->Key)[parts.size()]);
  }
  std::sort(names.begin(), names.end(), [](const std::u16string& a, const std::u16string& b) {
    return TSettingsDocument::Fold(a) < TSettingsDocument::Fold(b);
  });
  return names;
}

std::vector<std::u16string> TSettingFile::GetValueNames() {
  if (FSection.empty()) return {};
  const TLoadedFile* file = FileFor(FSection);
  return file ? file->Doc.ValueNames(FSection) : std::vector<std::u16string>{};
}

const std::u16string* TSettingFile::Value(std::u16string_view name) {
  if (FSection.empty() || !TSettingsDocument::ValidName(name)) return nullptr;
  const TLoadedFile* file = FileFor(FSection);
  return file ? file->Doc.Find(FSection, name) : nullptr;
}

std::optional<int32_t> TSettingFile::IntegerValue(std::u16string_view name) {
  const std::u16string* text = Value(name);
  if (!text) return std::nullopt;
  std::string digits = U8(*text);
  if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-') digits.erase(0, 1);
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

int32_t TSettingFile::ReadInteger(std::u16string_view name) {
  const std::optional<int32_t> value = IntegerValue(name);
  if (!value) throw ELxError("The setting " + NameText(name) + " is missing or not a whole number");
  return *value;
}

int32_t TSettingFile::ReadIntegerDefNoWrite(std::u16string_view name, int32_t def) {
  return IntegerValue(name).value_or(def);
}

std::u16string TSettingFile::ReadString(std::u16string_view name) {
  const std::u16string* text = Value(name);
  return text ? *text : std::u16string();
}

double TSettingFile::ReadFloat(std::u16string_view name) {
  const std::u16string* text = Value(name);
  if (text) {
    std::string number = U8(*text);
    std::replace(number.begin(), number.end(), ',', '.');
    double value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec == std::errc() && end == number.data() + number.size() && std::isfinite(value)) {
      return value;
    }
  }
  if (FIni) return 0;
  throw ELxError("The setting " + NameText(name) + " is missing or not a number");
}

bool TSettingFile::ValueExists(std::u16string_view name) { return Value(name) != nullptr; }

void TSettingFile::RequireWritableValue(std::u16string_view name) {
  if (!TSettingsDocument::ValidName(name)) {
    throw ELxError("The name " + NameText(name) + " cannot be used for a setting");
  }
  if (FSection.empty()) throw ELxError("No settings key is open for writing " + NameText(name));
  if (!FIni && Components(FSection).size() < 3) {
    throw ELxError("The settings key \"" + U8(CurrentPath()) + "\" cannot hold values");
  }
  if (!FIni && (FKeyReadOnly || !Writable())) {
    throw ELxError("The settings key \"" + U8(CurrentPath()) + "\" is read-only");
  }
}

void TSettingFile::Record(TChange change) {
  change.File = FileIndexFor(change.Path).value();
  Apply(change, *FFiles[change.File], FIni);
  FChanges.push_back(std::move(change));
}

void TSettingFile::WriteInteger(std::u16string_view name, int32_t value) {
  WriteString(name, U16(std::to_string(value)));
}

void TSettingFile::WriteString(std::u16string_view name, std::u16string_view value) {
  RequireWritableValue(name);
  Record({TChange::TKind::SetValue, 0, FSection, std::u16string(name), std::u16string(value)});
}

void TSettingFile::WriteFloat(std::u16string_view name, double value) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
  WriteString(name, U16(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer))));
}

void TSettingFile::WriteBinaryData(std::u16string_view name, std::span<const uint8_t> data) {
  WriteString(name, U16(Hex(data)));
}

std::optional<std::vector<uint8_t>> TSettingFile::ReadBinary(std::u16string_view name) {
  const std::u16string* text = Value(name);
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

int TSettingFile::ReadBinaryData(std::u16string_view name, std::span<uint8_t> buf) {
  const std::optional<std::vector<uint8_t>> bytes = ReadBinary(name);
  if (!bytes) return 0;
  std::copy_n(bytes->begin(), std::min(bytes->size(), buf.size()), buf.begin());
  return static_cast<int>(bytes->size());
}

bool TSettingFile::DeleteValue(std::u16string_view name) {
  if (FIni) {
    if (!FSection.empty() && TSettingsDocument::ValidName(name)) {
      Record({TChange::TKind::EraseValue, 0, FSection, std::u16string(name), {}});
    }
    return true;
  }
  if (FKeyReadOnly || !Writable() || !ValueExists(name)) return false;
  Record({TChange::TKind::EraseValue, 0, FSection, std::u16string(name), {}});
  return true;
}

void TSettingFile::SaveSize(std::u16string_view s, const TBounds& bounds) {
  std::vector<uint8_t> bytes;
  PutInt32(bytes, bounds.Left);
  PutInt32(bytes, bounds.Top);
  PutInt32(bytes, int64_t{bounds.Left} + bounds.Width);
  PutInt32(bytes, int64_t{bounds.Top} + bounds.Height);
  WriteBinaryData(u"Sz " + std::u16string(s), bytes);
}

namespace {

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

std::optional<TBounds> TSettingFile::GetSize(std::u16string_view s) {
  return BoundsFromBytes(ReadBinary(u"Sz " + std::u16string(s)));
}

std::optional<TBounds> TSettingFile::GetPanelSize(std::u16string_view s, int index) {
  const std::u16string name = index == 0
                                  ? u"PP " + std::u16string(s)
                                  : u"PP" + U16(std::to_string(index)) + u' ' + std::u16string(s);
  return BoundsFromBytes(ReadBinary(name));
}

void TSettingFile::Commit(TDamagedFiles damaged) {
  std::vector<size_t> order;
  for (const TChange& change : FChanges) {
    if (std::find(order.begin(), order.end(), change.File) == order.end()) {
      order.push_back(change.File);
    }
  }
  for (const size_t file : order) CommitFile(file, damaged);
}

void TSettingFile::CommitFile(size_t index, TDamagedFiles damaged) {
  TLoadedFile& file = *FFiles[index];
  const fs::path folder = file.Path.parent_path();
  if (FIni) {
    // A portable copy's folder may have gone with its removable drive: never recreate it.
    std::error_code ec;
    if (!fs::is_directory(folder, ec) || ::access(folder.c_str(), W_OK) != 0) {
      throw ELxError("Cannot save the settings: the folder \"" + folder.string() +
                     "\" is not available or not writable");
    }
  } else {
    MakeFolders(folder);
  }
  const TFolderLock lock(folder);

  TLoadedFile fresh = LoadFile(file.Path);
  fresh.Key = file.Key;
  // This file's changes leave the journal only once they are on disk, or dropped on purpose.
  std::vector<TChange> rest;
  for (const TChange& change : FChanges) {
    if (change.File != index) rest.push_back(change);
  }
  if (!fresh.Damage.empty() && damaged == TDamagedFiles::Keep) {
    FChanges = std::move(rest);
    file = std::move(fresh);
    return;
  }
  for (const TChange& change : FChanges) {
    if (change.File == index) Apply(change, fresh, FIni);
  }
  if (!FIni && !fresh.Exists) {
    if (::unlink(file.Path.c_str()) != 0 && errno != ENOENT) {
      throw ELxError("Cannot save the settings: cannot delete \"" + file.Path.string() +
                     "\": " + std::strerror(errno));
    }
  } else {
    try {
      WriteFileAtomically(file.Path, fresh.Doc.Format());
    } catch (const std::system_error& e) {
      throw ELxError(std::string("Cannot save the settings: ") + e.what());
    }
    fresh.Exists = true;
  }
  fresh.Damage.clear();
  FChanges = std::move(rest);
  file = std::move(fresh);
}

std::vector<std::u16string> TSettingFile::TakeDamageReports() {
  std::vector<std::u16string> reports;
  const std::lock_guard lock(ReportedMutex());
  for (const auto& file : FFiles) {
    if (!file->Damage.empty() && Reported().insert(file->Path.string()).second) {
      reports.push_back(file->Damage);
    }
  }
  return reports;
}

TSettingData::TSettingData(const fs::path& host_folder, TSettingRoot user, TSettingRoot machine)
    : FIniFileName(host_folder / "settings.ini"),
      FUser(std::move(user)),
      FMachine(std::move(machine)) {
  std::error_code ec;
  FIsIniFile = !host_folder.empty() && fs::is_regular_file(FIniFileName, ec) &&
               fs::is_regular_file(host_folder / "lexivo.lx6", ec);
}

TSettingFile TSettingData::GetSettingFile() const {
  return FIsIniFile ? TSettingFile::CreateIni(FIniFileName) : TSettingFile::Create(FUser);
}

TSettingFile TSettingData::GetMachineSettingFile() const {
  return TSettingFile::Create({FMachine.Folder, true});
}

namespace {

std::unique_ptr<TSettingData>& Selector() {
  static std::unique_ptr<TSettingData> selector;
  return selector;
}

}  // namespace

TSettingData& InitSettingData() {
  if (!Selector()) return InitSettingData(HostFolder(), UserSettingRoot(), MachineSettingRoot());
  return *Selector();
}

TSettingData& InitSettingData(const fs::path& host_folder, TSettingRoot user,
                              TSettingRoot machine) {
  if (!Selector()) {
    Selector() = std::make_unique<TSettingData>(host_folder, std::move(user), std::move(machine));
  }
  return *Selector();
}

TSettingData* SettingData() { return Selector().get(); }

void FreeSettingData() { Selector().reset(); }

}  // namespace lexivo
