/*
 * Keeps the settings files a store has read, together with an ordered list of the changes made to
 * them, and writes those changes back file by file. FileFor loads each file once through Load and
 * indexes it by folded key. Record applies a change to the in-memory copy and appends it to
 * FChanges. Commit visits files in first-changed order; CommitFile prepares or checks the folder,
 * takes an flock on it, reloads the file from disk, replays only that file's changes onto the
 * fresh copy, then writes or deletes it and drops those changes. Damage reports are deduplicated
 * process-wide through a mutex-guarded set of paths, which Load clears for a file that reads
 * clean.
 */
#include "window/setting_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <system_error>

#include "lexical/errors.h"
#include "util/file_io.h"
#include "util/text.h"

namespace lexivo {

namespace fs = std::filesystem;

namespace {

// Settings files are a few kilobytes; anything this large is not one.
constexpr std::uintmax_t kMaxSettingsFileSize = 1u << 20;

const std::u16string kKeptNote = u" The file is kept as it is until you change an option.";

// The files whose damage this process has reported already.
std::mutex& ReportedMutex() {
  // Function-local statics are initialised on first use, so every journal in the process shares
  // this one mutex and the set below.
  static std::mutex mutex;
  return mutex;
}
// Keyed by path.string(), so two journals reading the same damaged file produce one report between
// them.
std::set<std::string>& Reported() {
  static std::set<std::string> files;
  return files;
}

// Makes the missing folders of `folder` with mode 0700.
void MakeFolders(const fs::path& folder) {
  std::vector<fs::path> missing;
  std::error_code ec;
  // Walks up from `folder`, collecting each path that is absent, and stops at the first existing
  // one or an empty path. With error_code, exists() returns false on error, so an unreadable path
  // is collected too. Example: for /a/b/c where only /a exists, missing is [/a/b/c, /a/b].
  for (fs::path p = folder; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
    missing.push_back(p);
    // The root is its own parent; without this break the loop would never end on a root that
    // reports as absent.
    if (p == p.parent_path()) break;
  }
  // Reverse order creates parents before children (/a/b, then /a/b/c); EEXIST is accepted so a
  // folder made meanwhile by another process is not an error.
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
  // O_DIRECTORY makes the open fail unless the path is a directory; the lock lives on this
  // descriptor.
  explicit TFolderLock(const fs::path& folder) : FFd(OpenFile(folder, O_RDONLY | O_DIRECTORY)) {
    int result = FFd.Valid() ? 0 : -1;
    // flock is retried when a signal interrupts it; any other error ends the loop with result -1.
    while (result == 0 && ::flock(FFd.Get(), LOCK_EX) != 0) {
      if (errno != EINTR) result = -1;
    }
    if (result != 0) {
      throw ELxError("Cannot save the settings: cannot lock the folder \"" + folder.string() +
                     "\": " + std::strerror(errno));
    }
  }

 private:
  TFd FFd;
};

}  // namespace

// The appended backslash means key "\A\B" matches "\A\B\C" but not "\A\BC". The size test excludes
// a path equal to the key plus a lone separator.
bool IsUnderKey(std::u16string_view path, std::u16string_view key) {
  const std::u16string p = TSettingsDocument::Fold(path);
  const std::u16string k = TSettingsDocument::Fold(key) + u'\\';
  return p.size() > k.size() && p.starts_with(k);
}

// The equality test adds the key itself to what IsUnderKey accepts.
bool IsAtOrUnderKey(std::u16string_view path, std::u16string_view key) {
  return TSettingsDocument::Fold(path) == TSettingsDocument::Fold(key) || IsUnderKey(path, key);
}

TSettingJournal::TSettingJournal(TSettingJournal&&) noexcept = default;
TSettingJournal& TSettingJournal::operator=(TSettingJournal&&) noexcept = default;
TSettingJournal::~TSettingJournal() = default;

// Damage is set by each of the three failure branches, and each also sets Exists, so a damaged
// file counts as present. Only a missing file comes back with Exists false and no report.
TSettingFileState TSettingJournal::Load(const fs::path& path) {
  TSettingFileState file;
  file.Path = path;
  const std::u16string name = U16(path.string());
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  // The limit is 1 MiB (1048576 bytes). If file_size fails (for example, the file is missing), the
  // read below decides.
  if (!ec && size > kMaxSettingsFileSize) {
    file.Exists = true;
    file.Damage = u"The settings file \"" + name +
                  u"\" cannot be read (it is too large). The defaults are used." + kKeptNote;
  } else {
    try {
      file.Doc = TSettingsDocument::Parse(TSettingsDocument::DecodeFileBytes(ReadFileBytes(path)));
      file.Exists = true;
      // DamagedLine returns 0 for a clean parse; any other number is the first line that could not
      // be read.
      if (const int line = file.Doc.DamagedLine()) {
        file.Damage = u"The settings file \"" + name + u"\" is damaged (line " +
                      U16(std::to_string(line)) +
                      u" cannot be read). Options that were lost use their defaults." + kKeptNote;
      }
    } catch (const std::system_error& e) {
      // A missing file is not damage: it reads as an empty document with Exists left false.
      if (e.code() != std::errc::no_such_file_or_directory) {
        file.Exists = true;
        file.Damage = u"The settings file \"" + name + u"\" cannot be read (" +
                      U16(e.code().message()) + u"). The defaults are used." + kKeptNote;
      }
    }
  }
  // A clean read forgets an earlier report, so damage that appears again later is reported again.
  if (file.Damage.empty()) {
    const std::lock_guard lock(ReportedMutex());
    Reported().erase(path.string());
  }
  return file;
}

// Lookup is by folded key, so "\A" and "\a" share one entry, and locate() is called only on the
// first miss.
size_t TSettingJournal::FileFor(const std::u16string& key, const std::function<fs::path()>& locate) {
  const std::u16string folded = TSettingsDocument::Fold(key);
  const auto it = FFileIndex.find(folded);
  if (it != FFileIndex.end()) return it->second;
  auto file = std::make_unique<TSettingFileState>(Load(locate()));
  file->Key = key;
  // FFiles.size() before the push equals the new index. Files are only ever appended, so indexes
  // and File() references stay valid.
  FFileIndex.emplace(folded, FFiles.size());
  FFiles.push_back(std::move(file));
  return FFiles.size() - 1;
}

void TSettingJournal::Apply(const TChange& change, TSettingFileState& file) {
  TSettingsDocument& doc = file.Doc;
  switch (change.Kind) {
    case TChangeKind::AddSection:
      if (!doc.HasSection(change.Path)) doc.AddSection(change.Path);
      file.Exists = true;
      break;
    case TChangeKind::AddMarkedSection:
      // A marked section is created by setting "Exist" = "1" in it.
      if (!doc.HasSection(change.Path)) doc.Set(change.Path, u"Exist", u"1");
      file.Exists = true;
      break;
    case TChangeKind::SetValue:
      doc.Set(change.Path, change.Name, change.Text);
      file.Exists = true;
      break;
    case TChangeKind::EraseValue: doc.EraseValue(change.Path, change.Name); break;
    case TChangeKind::EraseSection: doc.EraseSection(change.Path); break;
    case TChangeKind::EraseTree:
      for (const std::u16string& path : doc.SectionPaths()) {
        if (IsAtOrUnderKey(path, change.Path)) doc.EraseSection(path);
      }
      // Only erasing the file's own key tree can make it non-existent. Example: a file for "\A"
      // whose tree "\A" is erased becomes Exists=false when nothing is left, which
      // RemoveEmptyFiles turns into deletion at commit.
      if (TSettingsDocument::Fold(change.Path) == TSettingsDocument::Fold(file.Key)) {
        file.Exists = !doc.Empty();
      }
      break;
  }
}

// The change is applied at once so later reads see it, and kept so CommitFile can replay it onto a
// fresh read.
void TSettingJournal::Record(TChangeKind kind, size_t file, std::u16string path,
                             std::u16string name, std::u16string text) {
  TChange change{kind, file, std::move(path), std::move(name), std::move(text)};
  Apply(change, *FFiles[file]);
  FChanges.push_back(std::move(change));
}

// Builds the list of distinct changed files in the order of their first change.
void TSettingJournal::Commit(TDamagedFiles damaged) {
  std::vector<size_t> order;
  for (const TChange& change : FChanges) {
    if (std::find(order.begin(), order.end(), change.File) == order.end()) {
      order.push_back(change.File);
    }
  }
  // If a file throws, the files committed before it are done, while its changes and those of later
  // files stay in FChanges.
  for (const size_t file : order) CommitFile(file, damaged);
}

void TSettingJournal::CommitFile(size_t index, TDamagedFiles damaged) {
  TSettingFileState& file = *FFiles[index];
  const fs::path folder = file.Path.parent_path();
  if (FRules.CreateFolders) {
    MakeFolders(folder);
  } else {
    // A portable copy's folder may have gone with its removable drive: never recreate it.
    std::error_code ec;
    // Requires an existing, writable directory; nothing is created when CreateFolders is off.
    if (!fs::is_directory(folder, ec) || ::access(folder.c_str(), W_OK) != 0) {
      throw ELxError("Cannot save the settings: the folder \"" + folder.string() +
                     "\" is not available or not writable");
    }
  }
  // The lock is held until return, covering the reload, the replay and the write, so another
  // journal committing into this folder waits rather than interleaving.
  const TFolderLock lock(folder);

  // Rereading picks up whatever others wrote since this journal first read the file; only this
  // journal's changes go on top.
  TSettingFileState fresh = Load(file.Path);
  fresh.Key = file.Key;
  // This file's changes leave the journal only once they are on disk, or dropped on purpose.
  std::vector<TChange> rest;
  for (const TChange& change : FChanges) {
    if (change.File != index) rest.push_back(change);
  }
  // With Keep, the damaged file is left alone, this file's changes are dropped, and the in-memory
  // state becomes what is on disk.
  if (!fresh.Damage.empty() && damaged == TDamagedFiles::Keep) {
    FChanges = std::move(rest);
    file = std::move(fresh);
    return;
  }
  // Replayed in recorded order, so a later SetValue wins over an earlier erase of the same value.
  for (const TChange& change : FChanges) {
    if (change.File == index) Apply(change, fresh);
  }
  if (FRules.RemoveEmptyFiles && !fresh.Exists) {
    // ENOENT is accepted because the file may never have existed.
    if (::unlink(file.Path.c_str()) != 0 && errno != ENOENT) {
      throw ELxError("Cannot save the settings: cannot delete \"" + file.Path.string() +
                     "\": " + std::strerror(errno));
    }
  } else {
    try {
      WriteFileAtomically(file.Path, fresh.Doc.Format());
    } catch (const std::system_error& e) {
      // If this throws, FChanges and the in-memory file are unchanged, so the changes stay
      // pending.
      throw ELxError(std::string("Cannot save the settings: ") + e.what());
    }
    fresh.Exists = true;
  }
  // The written or deleted file replaced whatever was damaged, so no report remains.
  fresh.Damage.clear();
  FChanges = std::move(rest);
  file = std::move(fresh);
}

std::vector<std::u16string> TSettingJournal::TakeDamageReports() {
  std::vector<std::u16string> reports;
  const std::lock_guard lock(ReportedMutex());
  for (const auto& file : FFiles) {
    // insert().second is true only the first time a path enters the process-wide set.
    if (!file->Damage.empty() && Reported().insert(file->Path.string()).second) {
      reports.push_back(file->Damage);
    }
  }
  return reports;
}

}  // namespace lexivo
