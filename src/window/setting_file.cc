/*
 * Finds the per-user and machine-wide key-store folders from the XDG environment variables, and
 * chooses between the INI and key-store backends. TSettingFile owns one TSettingStore through a
 * unique_ptr, and its factories pick the backend. TSettingData decides once, at construction,
 * whether portable INI mode applies, and afterwards hands out a fresh store on each call.
 */
#include "window/setting_file.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "util/text.h"
#include "util/xdg_folders.h"
#include "window/ini_store.h"
#include "window/key_store.h"

namespace lexivo {

namespace fs = std::filesystem;

TSettingRoot UserSettingRoot() {
  fs::path base;
  try {
    base = XdgConfigHome();
  } catch (const std::runtime_error&) {
    // XdgConfigHome throws when there is no home folder; the fixed fallback keeps a root path
    // available in that case.
    base = "/.config";  // no home folder at all
  }
  return {base / "lexivo" / "registry", false};
}

TSettingRoot MachineSettingRoot() {
  const char* dirs = std::getenv("XDG_CONFIG_DIRS");
  // An unset or empty variable falls back to /etc/xdg.
  const std::string list = dirs && *dirs ? dirs : "/etc/xdg";
  std::optional<fs::path> first;
  for (const std::string& dir : SplitAt(std::string_view(list), ':')) {
    // Relative entries are skipped, so they cannot become the fallback either.
    if (!fs::path(dir).is_absolute()) continue;
    const fs::path candidate = fs::path(dir) / "lexivo" / "registry";
    // The first absolute candidate is remembered as the result when no folder in the list exists.
    if (!first) first = candidate;
    std::error_code ec;
    if (fs::is_directory(candidate, ec)) return {candidate, true};
  }
  // Only when the list has no absolute entry does the fixed /etc/xdg path apply.
  return {first.value_or(fs::path("/etc/xdg/lexivo/registry")), true};
}

TSettingFile::TSettingFile(std::unique_ptr<TSettingStore> store) : FStore(std::move(store)) {}
TSettingFile::TSettingFile(TSettingFile&&) noexcept = default;
TSettingFile& TSettingFile::operator=(TSettingFile&&) noexcept = default;
TSettingFile::~TSettingFile() = default;

TSettingFile TSettingFile::Create(const TSettingRoot& root) {
  return TSettingFile(std::make_unique<TKeyStore>(root.Folder, root.ReadOnly));
}

TSettingFile TSettingFile::CreateIni(const fs::path& file_name) {
  return TSettingFile(std::make_unique<TIniStore>(file_name));
}

TSettingData::TSettingData(const fs::path& host_folder, TSettingRoot user, TSettingRoot machine)
    : FIniFileName(host_folder / "settings.ini"),
      FUser(std::move(user)),
      FMachine(std::move(machine)) {
  std::error_code ec;
  // An empty host folder is never portable. The error_code overloads make unreadable paths count
  // as absent instead of throwing, and both files must be regular files.
  FIsIniFile = !host_folder.empty() && fs::is_regular_file(FIniFileName, ec) &&
               fs::is_regular_file(host_folder / "lexivo.lx6", ec);
}

TSettingData TSettingData::ForThisProgram() {
  return TSettingData(ExecutableFolder(), UserSettingRoot(), MachineSettingRoot());
}

TSettingFile TSettingData::GetSettingFile() const {
  return FIsIniFile ? TSettingFile::CreateIni(FIniFileName) : TSettingFile::Create(FUser);
}

TSettingFile TSettingData::GetMachineSettingFile() const {
  // Read-only whatever FMachine.ReadOnly says.
  return TSettingFile::Create({FMachine.Folder, true});
}

}  // namespace lexivo
