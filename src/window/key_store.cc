/*
 * Implements the registry-like settings store over a folder tree. The first two names of a key
 * pick folders and the third a .conf file, each matched without ASCII case. Deeper names are
 * sections of that file. File states come from the journal, one per three-name key, and changes
 * are recorded there until commit. Keys above file level exist through their folder on disk or
 * through a journaled file below them that exists.
 */
#include "window/key_store.h"

#include <algorithm>
#include <set>

#include "lexical/errors.h"
#include "util/text.h"

namespace lexivo {

namespace fs = std::filesystem;
using TChangeKind = TSettingJournal::TChangeKind;

namespace {

// The entry of `folder` named `name` without regard to ASCII case: the exact spelling
// when it exists, else the first matching entry in name order, else the exact spelling.
fs::path MatchEntry(const fs::path& folder, std::u16string_view name) {
  // The exact spelling is tried first, so it wins over other case variants.
  const fs::path exact = folder / U8(name);
  std::error_code ec;
  if (fs::exists(exact, ec)) return exact;
  const std::u16string folded = TSettingsDocument::Fold(name);
  std::vector<fs::path> matches;
  // An error while listing ends the scan, and the exact spelling is returned.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (TSettingsDocument::Fold(U16(it->path().filename().string())) == folded) {
      matches.push_back(it->path());
    }
  }
  if (matches.empty()) return exact;
  // Path order is deterministic. Of "Lexivo" and "LEXIVO", "LEXIVO" is taken because 'E' sorts
  // before 'e'.
  return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

TKeyStore::TKeyStore(fs::path root, bool read_only)
    : TSettingStore({.CreateFolders = true, .RemoveEmptyFiles = true}, read_only),
      FRoot(std::move(root)) {}

// Names from the fourth on are only section names. "." and ".." or a "/" in the first three would
// leave the folder or split a file name.
bool TKeyStore::ValidKeyName(size_t index, const std::u16string& part) const {
  // The first three names of a key become folder and file names.
  return index >= 3 || (part != u"." && part != u".." && part.find(u'/') == part.npos);
}

fs::path TKeyStore::FolderOf(const std::vector<std::u16string>& parts) const {
  fs::path folder = FRoot;
  // Only two folder levels; the third name is the file.
  for (size_t i = 0; i < parts.size() && i < 2; ++i) folder = MatchEntry(folder, parts[i]);
  return folder;
}

std::optional<size_t> TKeyStore::FileIndexFor(const std::u16string& path) {
  const std::vector<std::u16string> parts = Components(path);
  if (parts.size() < 3) return std::nullopt;
  // All keys sharing the first three names share one journal entry. For example,
  // "\Software\Lexivo\3\Win" uses the key "\Software\Lexivo\3".
  const std::u16string key = u'\\' + parts[0] + u'\\' + parts[1] + u'\\' + parts[2];
  return FJournal.FileFor(key, [&] { return MatchEntry(FolderOf(parts), parts[2] + u".conf"); });
}

bool TKeyStore::Exists(const std::u16string& path) {
  const std::vector<std::u16string> parts = Components(path);
  // The root always exists.
  if (parts.empty()) return true;
  if (parts.size() < 3) {
    std::error_code ec;
    // A journaled file that exists but may not be on disk yet also makes its parent keys exist.
    if (fs::is_directory(FolderOf(parts), ec)) return true;
    const auto& files = FJournal.Files();
    return std::any_of(files.begin(), files.end(),
                       [&](const auto& file) { return file->Exists && IsUnderKey(file->Key, path); });
  }
  const TSettingFileState* file = FileFor(path);
  // Three names: the key is the file itself.
  if (parts.size() == 3) return file->Exists;
  // Deeper keys exist when their own section or any section below it does.
  const std::vector<std::u16string> sections = file->Doc.SectionPaths();
  return std::any_of(sections.begin(), sections.end(),
                     [&](const std::u16string& section) { return IsAtOrUnderKey(section, path); });
}

bool TKeyStore::OpenKey(std::u16string_view key, bool create) {
  const std::optional<std::u16string> path = Resolve(key);
  // On a read-only root, create is refused even when the key exists.
  if (!path || (create && FRootReadOnly)) return false;
  if (!Exists(*path)) {
    // Keys of fewer than three names are folders and cannot be created here.
    if (!create || !Writable() || Components(*path).size() < 3) return false;
    Record(TChangeKind::AddSection, *path);
  }
  FSection = *path;
  // A key opened while Writable() is false refuses writes later.
  FKeyReadOnly = !Writable();
  return true;
}

bool TKeyStore::OpenKeyReadOnly(std::u16string_view key) {
  const std::optional<std::u16string> path = Resolve(key);
  if (!path || !Exists(*path)) return false;
  FSection = *path;
  FKeyReadOnly = true;
  return true;
}

bool TKeyStore::KeyExists(std::u16string_view key) {
  const std::optional<std::u16string> path = Resolve(key);
  return path && Exists(*path);
}

bool TKeyStore::DeleteKey(std::u16string_view key) {
  const std::optional<std::u16string> path = Resolve(key);
  // Folder-level keys cannot be deleted. EraseTree takes the key and all below it.
  if (!path || !Writable() || Components(*path).size() < 3 || !Exists(*path)) return false;
  Record(TChangeKind::EraseTree, *path);
  return true;
}

void TKeyStore::CloseKey() {
  FSection.clear();
  FKeyReadOnly = false;
}

std::vector<std::u16string> TKeyStore::GetKeyNames() {
  std::vector<std::u16string> names;
  std::set<std::u16string> seen;
  const auto add = [&](std::u16string name) {
    if (!name.empty() && seen.insert(TSettingsDocument::Fold(name)).second) {
      names.push_back(std::move(name));
    }
  };
  const std::vector<std::u16string> parts = Components(FSection);
  // Inside a file, only the first name below the key counts: for FSection "\S\L\3", the section
  // "\S\L\3\Win\Pos" gives "Win".
  if (parts.size() >= 3) {
    for (const std::u16string& section : FileFor(FSection)->Doc.SectionPaths()) {
      if (!IsUnderKey(section, FSection)) continue;
      const std::u16string rest = section.substr(FSection.size() + 1);
      add(rest.substr(0, rest.find(u'\\')));
    }
    // These names stay in section order; only the folder listing below is sorted.
    return names;
  }
  std::error_code ec;
  for (fs::directory_iterator it(FolderOf(parts), ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& entry = it->path();
    std::error_code type_ec;
    // At the root and the first level, subfolders are keys; at the second level, .conf files are,
    // named by their stem.
    if (parts.size() < 2 && it->is_directory(type_ec)) {
      add(U16(entry.filename().string()));
    } else if (parts.size() == 2 && entry.extension() == ".conf" && it->is_regular_file(type_ec)) {
      add(U16(entry.stem().string()));
    }
  }
  // Adds files the journal holds that may not be on disk yet. The name at index parts.size() is
  // the one just below FSection.
  for (const auto& file : FJournal.Files()) {
    if (file->Exists && IsUnderKey(file->Key, FSection)) add(Components(file->Key)[parts.size()]);
  }
  // Sorted by folded name, so the case of a name does not change its place.
  std::sort(names.begin(), names.end(), [](const std::u16string& a, const std::u16string& b) {
    return TSettingsDocument::Fold(a) < TSettingsDocument::Fold(b);
  });
  return names;
}

double TKeyStore::ReadFloat(std::u16string_view name) {
  const std::optional<double> value = TryReadFloat(name);
  // Unlike the INI store, a missing or non-numeric value raises.
  if (!value) throw ELxError("The setting " + NameText(name) + " is missing or not a number");
  return *value;
}

void TKeyStore::RequireWritableKey() const {
  // This is tested first, so a folder-level key reports that it holds no values rather than that
  // it is read-only.
  if (Components(FSection).size() < 3) {
    throw ELxError("The settings key \"" + U8(CurrentPath()) + "\" cannot hold values");
  }
  if (FKeyReadOnly || !Writable()) {
    throw ELxError("The settings key \"" + U8(CurrentPath()) + "\" is read-only");
  }
}

bool TKeyStore::DeleteValue(std::u16string_view name) {
  // A read-only key or a missing value gives false instead of raising.
  if (FKeyReadOnly || !Writable() || !ValueExists(name)) return false;
  Record(TChangeKind::EraseValue, FSection, name);
  return true;
}

}  // namespace lexivo
