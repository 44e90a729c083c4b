/*
 * Assembles a desktop window's environment: a database finder that runs the search on each call,
 * the installed data folder, and the home folder where dialogs start.
 */
#include "window/desktop_environment.h"

#include <exception>

#include "util/install_dirs.h"
#include "util/text.h"
#include "util/xdg_folders.h"

namespace lexivo {

TWindowEnvironment DesktopEnvironment(const TDatabaseSearch& search) {
  TWindowEnvironment env;
  env.InResident = false;
  // The lambda holds its own copy of the search, so the finder still works after the argument is
  // gone. Any std::exception means no database.
  env.FindDatabase = [search]() -> std::optional<std::u16string> {
    try {
      return Utf8ToUtf16(LocateDatabase(search));
    } catch (const std::exception&) {
      return std::nullopt;
    }
  };
  env.SystemFolder = LEXIVO_DATADIR;
  try {
    env.DialogFolder = Utf8ToUtf16(HomeFolder().string());
  } catch (const std::exception&) {
    // No home folder: the dialog starts where the toolkit chooses.
  }
  return env;
}

}  // namespace lexivo
