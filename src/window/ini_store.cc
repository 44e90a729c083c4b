/*
 * Implements the portable settings store on the shared TSettingStore base. Every key path is a
 * section of one INI file, and reads go through the file state the base's journal keeps. Changes
 * are recorded with Record and go to the file on commit. The access mode never matters here: keys
 * are always opened writable.
 */
#include "window/ini_store.h"

#include <set>

namespace lexivo {

using TChangeKind = TSettingJournal::TChangeKind;

TIniStore::TIniStore(std::filesystem::path file_name)
    : TSettingStore({.CreateFolders = false, .RemoveEmptyFiles = false}, false),
      FFile(std::move(file_name)) {}

// Every path maps to the single file, which the journal registers under the empty key.
std::optional<size_t> TIniStore::FileIndexFor(const std::u16string&) {
  return FJournal.FileFor(u"", [this] { return FFile; });
}

// The empty path is the root, which is never a section.
bool TIniStore::HasSection(const std::u16string& path) {
  return !path.empty() && FileFor(path)->Doc.HasSection(path);
}

bool TIniStore::OpenKey(std::u16string_view key, bool create) {
  const std::optional<std::u16string> path = Resolve(key);
  if (!path) return false;
  FSection = *path;
  FKeyReadOnly = false;
  // The root gets no section. A missing section is recorded as a marked one so that it exists even
  // while it holds no values.
  if (create && !path->empty() && !HasSection(*path)) Record(TChangeKind::AddMarkedSection, *path);
  return true;
}

bool TIniStore::OpenKeyReadOnly(std::u16string_view key) {
  const std::optional<std::u16string> path = Resolve(key);
  if (!path || !HasSection(*path)) return false;
  FSection = *path;
  // Still writable, because this store ignores the access mode.
  FKeyReadOnly = false;
  return true;
}

bool TIniStore::KeyExists(std::u16string_view key) {
  const std::optional<std::u16string> path = Resolve(key);
  return path && HasSection(*path);
}

bool TIniStore::DeleteKey(std::u16string_view key) {
  const std::optional<std::u16string> path = Resolve(key);
  // Only that section is erased. Sections below it stay.
  if (path && !path->empty()) Record(TChangeKind::EraseSection, *path);
  return true;
}

std::vector<std::u16string> TIniStore::GetKeyNames() {
  std::vector<std::u16string> names;
  std::set<std::u16string> seen;
  for (const std::u16string& section : FileFor(FSection)->Doc.SectionPaths()) {
    if (!IsUnderKey(section, FSection)) continue;
    // The name is the whole rest of the path, so nested sections appear too. For example, with
    // FSection "\A" and section "\A\B\C" the name is "B\C". Names differing only by case are kept
    // once.
    std::u16string name = section.substr(FSection.size() + 1);
    if (!name.empty() && seen.insert(TSettingsDocument::Fold(name)).second) {
      names.push_back(std::move(name));
    }
  }
  return names;
}

double TIniStore::ReadFloat(std::u16string_view name) { return TryReadFloat(name).value_or(0); }

bool TIniStore::DeleteValue(std::u16string_view name) {
  if (!FSection.empty() && TSettingsDocument::ValidName(name)) {
    Record(TChangeKind::EraseValue, FSection, name);
  }
  return true;
}

}  // namespace lexivo
