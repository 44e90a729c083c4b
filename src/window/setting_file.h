// TSettingFile: the settings store, one key-and-value interface over two backends.
//
// Keys are paths of names separated by backslashes ("\Software\Lexivo\3\Dicts"); a name
// without a leading backslash is taken relative to the current key. Each key holds named
// values: integers, strings, floating-point numbers and byte strings, all kept as text.
// Key and value names compare without regard to ASCII case and keep their case.
//
// - Key-store mode stands in for the per-user registry: a folder (normally
//   $XDG_CONFIG_HOME/lexivo/registry) where the first three names of a key name a file
//   ("\Software\Lexivo\3" lives in Software/Lexivo/3.conf) and every key at or below
//   them is a section of that file. The machine-wide store (/etc/xdg/lexivo/registry) is
//   the same layout opened read-only.
// - INI mode keeps every key as a section of one file, "settings.ini" in the folder of a
//   portable copy.
// Both use the text format of TSettingsDocument. Each mode keeps its read rules: a
// missing or non-numeric integer raises in both; a missing or non-numeric float raises in
// key-store mode and reads as 0 in INI mode; a missing string reads as empty.
//
// One store serves one read or write pass. Files are read when first needed; changes are
// kept in memory (later reads of the same store see them) and reach the disk only through
// Commit(), which locks the folder, reads each file afresh, applies just this store's
// changes and replaces the file atomically. So two stores, in one process or two, never
// lose each other's changes. The destructor writes nothing and never throws.
//
// A damaged or unreadable file reads as far as it can (missing values take their
// defaults), is reported once per process through TakeDamageReports(), and is replaced
// only by a commit that says so (TDamagedFiles::Replace: the user changed an option).
//
// Not safe for concurrent use; separate stores may be used from separate threads.
#ifndef LEXIVO_WINDOW_SETTING_FILE_H_
#define LEXIVO_WINDOW_SETTING_FILE_H_

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/bounds.h"
#include "window/settings_document.h"

namespace lexivo {

// A key-store folder and whether it may be written.
struct TSettingRoot {
  std::filesystem::path Folder;
  bool ReadOnly = false;
};

// The per-user key store: $XDG_CONFIG_HOME/lexivo/registry ($HOME/.config when unset).
TSettingRoot UserSettingRoot();
// The machine-wide key store, read-only: lexivo/registry in the first folder of
// $XDG_CONFIG_DIRS (default /etc/xdg) that has one, else under the first folder.
TSettingRoot MachineSettingRoot();
// The folder of the running program (the folder of /proc/self/exe), empty when unknown.
std::filesystem::path HostFolder();

enum class TSettingAccess { Read, ReadWrite };

// What Commit does with a file that was damaged or unreadable when it was read afresh.
enum class TDamagedFiles {
  Keep,     // leave it as it is and drop this store's changes to it
  Replace,  // write what could be read plus the changes over it
};

class TSettingFile {
 public:
  // Key-store mode over `root`, no key open. A read-only root is always TSettingAccess::Read.
  static TSettingFile Create(const TSettingRoot& root);
  // INI mode over the file `file_name`, which need not exist yet; no key open.
  static TSettingFile CreateIni(const std::filesystem::path& file_name);

  TSettingFile(TSettingFile&&) noexcept;
  TSettingFile& operator=(TSettingFile&&) noexcept;
  // Drops changes that were not committed.
  ~TSettingFile();

  bool IsIni() const { return FIni; }
  TSettingAccess Access() const { return FAccess; }
  // Key-store mode: keys opened afterwards are writable only with ReadWrite. INI mode
  // stores the value and is otherwise unaffected.
  void SetAccess(TSettingAccess access);

  // --- Keys ---

  // Opens key `key`, the current key on success. INI mode: always true; with `create`, a
  // section that does not exist is created holding "Exist" = 1. Key-store mode: true when
  // the key exists or, with `create` on a writable store, is created; false on a read-only
  // root whenever `create` is set, and for names that cannot be stored ("." or ".." or
  // "/" among the first three names). Keys of fewer than three names can be opened for
  // navigation when they exist but hold no values.
  bool OpenKey(std::u16string_view key, bool create);
  // Opens an existing key for reading. INI mode: false, current key unchanged, when the
  // section does not exist. Key-store mode: writes through the key then raise.
  bool OpenKeyReadOnly(std::u16string_view key);
  // Whether the key exists. INI mode: its own section exists. Key-store mode: as the
  // registry, a key with subkeys exists.
  bool KeyExists(std::u16string_view key);
  // Deletes a key. INI mode: its section only; true. Key-store mode: the key and all its
  // subkeys; false when it does not exist or the store is not writable.
  bool DeleteKey(std::u16string_view key);
  // Key-store mode: no key is open afterwards. INI mode: nothing.
  void CloseKey();
  // The current key's path without its leading backslash ("Software\Lexivo\3").
  std::u16string CurrentPath() const;
  // INI mode: the path, relative to the current key, of every section below it (at any
  // depth: "Dicts" and "Dicts\A"). Key-store mode: the names of the direct subkeys.
  std::vector<std::u16string> GetKeyNames();
  // The value names of the current key in file order.
  std::vector<std::u16string> GetValueNames();

  // --- Values of the current key ---

  // The integer value. Throws ELxError when it is missing or not a decimal 32-bit integer.
  int32_t ReadInteger(std::u16string_view name);
  // ReadInteger, or `def` where that would throw. Writes nothing.
  int32_t ReadIntegerDefNoWrite(std::u16string_view name, int32_t def);
  // The text of the value; empty when missing.
  std::u16string ReadString(std::u16string_view name);
  // The floating-point value; a decimal comma is read as a point. When it is missing or
  // not a finite number: INI mode returns 0, key-store mode throws ELxError.
  double ReadFloat(std::u16string_view name);
  bool ValueExists(std::u16string_view name);

  // Writers throw ELxError when no writable key is open (a read-only root or key, a key of
  // fewer than three names in key-store mode) or the name cannot be stored (control
  // characters, "=", blanks at either end, a leading "[", ";" or "#").
  void WriteInteger(std::u16string_view name, int32_t value);
  void WriteString(std::u16string_view name, std::u16string_view value);
  // Written in the C locale with 17 significant digits, so it reads back exactly.
  void WriteFloat(std::u16string_view name, double value);
  // Written as two upper-case hexadecimal digits per byte.
  void WriteBinaryData(std::u16string_view name, std::span<const uint8_t> data);

  // The decoded bytes of a byte-string value; nothing when it is missing or is not an even
  // number of hexadecimal digits.
  std::optional<std::vector<uint8_t>> ReadBinary(std::u16string_view name);
  // Copies the first min(decoded size, buf.size()) bytes into `buf` and returns the
  // decoded size; 0 when ReadBinary gives nothing.
  int ReadBinaryData(std::u16string_view name, std::span<uint8_t> buf);
  // INI mode: true. Key-store mode: whether a value was deleted (false on a read-only key).
  bool DeleteValue(std::u16string_view name);

  // --- Dialog placement ---

  // Writes `bounds` as the 16-byte value "Sz " + `s` (left, top, right, bottom, each a
  // little-endian 32-bit integer). Throws as the writers.
  void SaveSize(std::u16string_view s, const TBounds& bounds);
  // The bounds stored by SaveSize; nothing when "Sz " + `s` is missing, is not exactly 16
  // bytes, or gives a negative width or height.
  std::optional<TBounds> GetSize(std::u16string_view s);
  // The stored bounds of a dialog's control `index`: "PP " + `s` for index 0, else
  // "PP" + index + " " + `s`; read as GetSize reads.
  std::optional<TBounds> GetPanelSize(std::u16string_view s, int index);

  // --- Passes ---

  // Writes this store's changes: for each file touched, under an exclusive lock of its
  // folder, reads the file afresh, applies the changes in order and replaces it
  // atomically (0600 for a new file; folders made for the key store get 0700). A file
  // that is damaged or unreadable on that reading is left alone under
  // TDamagedFiles::Keep. In INI mode the folder must still exist and be writable; it is
  // never created. Throws ELxError naming the file when it cannot be written; changes to
  // files not yet written stay pending.
  void Commit(TDamagedFiles damaged = TDamagedFiles::Keep);
  // Whether changes wait for Commit.
  bool HasChanges() const;

  // A message for each file this store found damaged or unreadable that has not been
  // reported yet in this process (a file reads clean again before it is reported again).
  // Each message names the file and says that the defaults are used.
  std::vector<std::u16string> TakeDamageReports();

 private:
  struct TLoadedFile;
  struct TChange;

  TSettingFile(bool ini, std::filesystem::path location, bool read_only);

  // The canonical path ("\A\B", "" for the root) of `key` taken against the current key,
  // or nothing when it cannot be stored.
  std::optional<std::u16string> Resolve(std::u16string_view key) const;
  // Reads and parses one file; a missing file is empty, a damaged one carries its report.
  static TLoadedFile LoadFile(const std::filesystem::path& path);
  static void Apply(const TChange& change, TLoadedFile& file, bool ini);
  // The file holding key `path`, loaded on first use; nothing (nullptr) in key-store mode
  // for keys of fewer than three names.
  std::optional<size_t> FileIndexFor(const std::u16string& path);
  TLoadedFile* FileFor(const std::u16string& path);
  bool RegistryKeyExists(const std::u16string& path);
  bool Writable() const;
  void RequireWritableValue(std::u16string_view name);
  const std::u16string* Value(std::u16string_view name);
  std::optional<int32_t> IntegerValue(std::u16string_view name);
  void Record(TChange change);
  void CommitFile(size_t file, TDamagedFiles damaged);

  bool FIni;
  std::filesystem::path FLocation;  // the INI file, or the key-store folder
  bool FRootReadOnly;
  TSettingAccess FAccess;
  std::u16string FSection;  // the current key; "" for none (the root)
  bool FKeyReadOnly = false;
  std::vector<std::unique_ptr<TLoadedFile>> FFiles;
  std::map<std::u16string, size_t> FFileIndex;  // folded file key -> FFiles
  std::vector<TChange> FChanges;
};

// TSettingData: the process-wide choice of store. INI mode when both "settings.ini" and
// "lexivo.lx6" are in the program's folder (a portable copy), else the key store.
class TSettingData {
 public:
  TSettingData(const std::filesystem::path& host_folder, TSettingRoot user, TSettingRoot machine);

  const std::filesystem::path& IniFileName() const { return FIniFileName; }
  bool IsIniFile() const { return FIsIniFile; }
  // Whether the desktop shows tray notifications; the front end tells.
  bool HasBalloon() const { return FHasBalloon; }
  void SetHasBalloon(bool value) { FHasBalloon = value; }

  // A new store: INI mode on IniFileName() when IsIniFile(), else the per-user key store.
  TSettingFile GetSettingFile() const;
  // A new read-only store over the machine-wide keys.
  TSettingFile GetMachineSettingFile() const;

 private:
  std::filesystem::path FIniFileName;
  bool FIsIniFile;
  bool FHasBalloon = false;
  TSettingRoot FUser;
  TSettingRoot FMachine;
};

// The process-wide selector, for the window's thread only. InitSettingData creates it
// on first call (from HostFolder(), UserSettingRoot() and MachineSettingRoot(), or from
// the given places) and returns it; later calls return the same one. SettingData() is
// nullptr before that and after FreeSettingData().
TSettingData& InitSettingData();
TSettingData& InitSettingData(const std::filesystem::path& host_folder, TSettingRoot user,
                              TSettingRoot machine);
TSettingData* SettingData();
void FreeSettingData();

}  // namespace lexivo

#endif  // LEXIVO_WINDOW_SETTING_FILE_H_
