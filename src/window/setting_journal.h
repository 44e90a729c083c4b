// TSettingJournal: the files a settings store has read and the changes it has made to
// them, and the commit that brings those changes to disk without losing anyone else's.
//
// Files are read when first needed. A change is applied to the file in memory at once
// (later reads see it) and kept in order. Commit, for each file changed, locks its folder,
// reads the file afresh, applies just this journal's changes to it and replaces it
// atomically; so two stores, in one process or two, never lose each other's changes.
//
// A damaged or unreadable file reads as far as it can, is reported once per process
// through TakeDamageReports(), and is replaced only by a commit that says so.
//
// Not safe for concurrent use; separate journals may be used from separate threads.
#ifndef LEXIVO_WINDOW_SETTING_JOURNAL_H_
#define LEXIVO_WINDOW_SETTING_JOURNAL_H_

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "window/settings_document.h"

namespace lexivo {

// What Commit does with a file that was damaged or unreadable when it was read afresh.
enum class TDamagedFiles {
  Keep,     // leave it as it is and drop this store's changes to it
  Replace,  // write what could be read plus the changes over it
};

// One settings file as read, with this journal's changes applied.
struct TSettingFileState {
  std::filesystem::path Path;
  std::u16string Key;  // the key the file holds ("\A\B\C"); "" for a file of every key
  TSettingsDocument Doc;
  bool Exists = false;
  std::u16string Damage;  // the report when the file could not be read whole
};

class TSettingJournal {
 public:
  enum class TChangeKind {
    AddSection,        // an empty section, unless it exists
    AddMarkedSection,  // a section holding "Exist" = 1, unless it exists
    SetValue,
    EraseValue,
    EraseSection,  // the section alone
    EraseTree,     // the section and every section below it
  };
  // How a backend lays its files out.
  struct TRules {
    bool CreateFolders = false;     // commit makes missing folders (0700), else requires them
    bool RemoveEmptyFiles = false;  // a file whose own key was erased is deleted
  };

  explicit TSettingJournal(TRules rules) : FRules(rules) {}
  TSettingJournal(TSettingJournal&&) noexcept;
  TSettingJournal& operator=(TSettingJournal&&) noexcept;
  ~TSettingJournal();

  // The index of the file holding `key` (compared without regard to ASCII case); read
  // from locate() the first time.
  size_t FileFor(const std::u16string& key, const std::function<std::filesystem::path()>& locate);
  TSettingFileState& File(size_t index) { return *FFiles[index]; }
  const std::vector<std::unique_ptr<TSettingFileState>>& Files() const { return FFiles; }

  // Applies the change to file `file` in memory and keeps it for Commit.
  void Record(TChangeKind kind, size_t file, std::u16string path, std::u16string name = {},
              std::u16string text = {});
  bool HasChanges() const { return !FChanges.empty(); }

  // Writes the changes, file by file in the order first changed (0600 for a new file).
  // Throws ELxError naming the file when one cannot be written; changes to files not yet
  // written stay pending.
  void Commit(TDamagedFiles damaged);

  // A message for each file found damaged or unreadable that has not been reported yet in
  // this process (a file reads clean again before it is reported again).
  std::vector<std::u16string> TakeDamageReports();

 private:
  struct TChange {
    TChangeKind Kind;
    size_t File;
    std::u16string Path;
    std::u16string Name;
    std::u16string Text;
  };

  // Reads and parses one file; a missing file is empty, a damaged one carries its report.
  static TSettingFileState Load(const std::filesystem::path& path);
  static void Apply(const TChange& change, TSettingFileState& file);
  void CommitFile(size_t index, TDamagedFiles damaged);

  TRules FRules;
  std::vector<std::unique_ptr<TSettingFileState>> FFiles;
  std::map<std::u16string, size_t> FFileIndex;  // folded key -> FFiles
  std::vector<TChange> FChanges;
};

// Whether `path` lies strictly below `key`, or at or below it (ASCII case folded).
bool IsUnderKey(std::u16string_view path, std::u16string_view key);
bool IsAtOrUnderKey(std::u16string_view path, std::u16string_view key);

}  // namespace lexivo

#endif  // LEXIVO_WINDOW_SETTING_JOURNAL_H_
