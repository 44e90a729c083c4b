// TSettingFile: an owned settings store of either backend (TIniStore, TKeyStore; see
// setting_store.h for the interface and the backends' headers for their rules), and
// TSettingData, which chooses the backend for this installation.
//
// Both backends use the text format of TSettingsDocument and commit through
// TSettingJournal: under a lock of the folder, each file read afresh, just this store's
// changes applied, the file replaced atomically. A damaged or unreadable file reads as far
// as it can (missing values take their defaults), is reported once per process through
// TakeDamageReports(), and is replaced only by a commit that says so
// (TDamagedFiles::Replace: the user changed an option).
//
// Not safe for concurrent use; separate stores may be used from separate threads.
#ifndef LEXIVO_WINDOW_SETTING_FILE_H_
#define LEXIVO_WINDOW_SETTING_FILE_H_

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "window/setting_store.h"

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

// A store of either backend, held by value; every call goes to the backend.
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

  TSettingStore& Store() { return *FStore; }
  operator TSettingStore&() { return *FStore; }

  bool IsIni() const { return FStore->IsIni(); }
  TSettingAccess Access() const { return FStore->Access(); }
  void SetAccess(TSettingAccess access) { FStore->SetAccess(access); }

  bool OpenKey(std::u16string_view key, bool create) { return FStore->OpenKey(key, create); }
  bool OpenKeyReadOnly(std::u16string_view key) { return FStore->OpenKeyReadOnly(key); }
  bool KeyExists(std::u16string_view key) { return FStore->KeyExists(key); }
  bool DeleteKey(std::u16string_view key) { return FStore->DeleteKey(key); }
  void CloseKey() { FStore->CloseKey(); }
  std::u16string CurrentPath() const { return FStore->CurrentPath(); }
  std::vector<std::u16string> GetKeyNames() { return FStore->GetKeyNames(); }
  std::vector<std::u16string> GetValueNames() { return FStore->GetValueNames(); }

  std::optional<std::u16string> TryReadString(std::u16string_view name) { return FStore->TryReadString(name); }
  std::optional<int32_t> TryReadInteger(std::u16string_view name) { return FStore->TryReadInteger(name); }
  std::optional<double> TryReadFloat(std::u16string_view name) { return FStore->TryReadFloat(name); }
  int32_t ReadInteger(std::u16string_view name) { return FStore->ReadInteger(name); }
  int32_t ReadIntegerDefNoWrite(std::u16string_view name, int32_t def) {
    return FStore->ReadIntegerDefNoWrite(name, def);
  }
  std::u16string ReadString(std::u16string_view name) { return FStore->ReadString(name); }
  double ReadFloat(std::u16string_view name) { return FStore->ReadFloat(name); }
  bool ValueExists(std::u16string_view name) { return FStore->ValueExists(name); }
  std::optional<std::vector<uint8_t>> ReadBinary(std::u16string_view name) { return FStore->ReadBinary(name); }
  int ReadBinaryData(std::u16string_view name, std::span<uint8_t> buf) {
    return FStore->ReadBinaryData(name, buf);
  }

  void WriteInteger(std::u16string_view name, int32_t value) { FStore->WriteInteger(name, value); }
  void WriteString(std::u16string_view name, std::u16string_view value) { FStore->WriteString(name, value); }
  void WriteFloat(std::u16string_view name, double value) { FStore->WriteFloat(name, value); }
  void WriteBinaryData(std::u16string_view name, std::span<const uint8_t> data) {
    FStore->WriteBinaryData(name, data);
  }
  bool DeleteValue(std::u16string_view name) { return FStore->DeleteValue(name); }

  void SaveSize(std::u16string_view s, const TBounds& bounds) { FStore->SaveSize(s, bounds); }
  std::optional<TBounds> GetSize(std::u16string_view s) { return FStore->GetSize(s); }
  std::optional<TBounds> GetPanelSize(std::u16string_view s, int index) { return FStore->GetPanelSize(s, index); }

  void Commit(TDamagedFiles damaged = TDamagedFiles::Keep) { FStore->Commit(damaged); }
  bool HasChanges() const { return FStore->HasChanges(); }
  std::vector<std::u16string> TakeDamageReports() { return FStore->TakeDamageReports(); }

 private:
  explicit TSettingFile(std::unique_ptr<TSettingStore> store);

  std::unique_ptr<TSettingStore> FStore;
};

// TSettingData: the choice of store. INI mode when both "settings.ini" and "lexivo.lx6"
// are in the program's folder (a portable copy), else the key store.
class TSettingData {
 public:
  TSettingData(const std::filesystem::path& host_folder, TSettingRoot user, TSettingRoot machine);
  // The places of this installation: ExecutableFolder(), UserSettingRoot(),
  // MachineSettingRoot().
  static TSettingData ForThisProgram();

  const std::filesystem::path& IniFileName() const { return FIniFileName; }
  bool IsIniFile() const { return FIsIniFile; }

  // A new store: INI mode on IniFileName() when IsIniFile(), else the per-user key store.
  TSettingFile GetSettingFile() const;
  // A new read-only store over the machine-wide keys.
  TSettingFile GetMachineSettingFile() const;

 private:
  std::filesystem::path FIniFileName;
  bool FIsIniFile;
  TSettingRoot FUser;
  TSettingRoot FMachine;
};

}  // namespace lexivo

#endif  // LEXIVO_WINDOW_SETTING_FILE_H_
