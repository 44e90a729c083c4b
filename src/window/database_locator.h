// Where the lexivo command finds its database file.
//
// In order: the --db option, then $LEXIVO_DB, then the user's data folder
// ($XDG_DATA_HOME/lexivo/lexivo.lx6, by default ~/.local/share/lexivo/lexivo.lx6), then
// the system copy kSystemDatabase, then the folder of the executable
// (a repository build keeps it there: build/release/lexivo.lx6). A path the user named
// (option or variable) is taken as it is, and an error when it does not exist; the
// other places are searched and the first that exists wins.
//
// The functions read the environment and the file system only; thread-safe as far as
// the environment is not changed meanwhile.
#ifndef LEXIVO_WINDOW_DATABASE_LOCATOR_H_
#define LEXIVO_WINDOW_DATABASE_LOCATOR_H_

#include <string>
#include <vector>

#include "util/install_dirs.h"

namespace lexivo {

// The installed database (/usr/share/lexivo/lexivo.lx6 in a package).
inline constexpr char kSystemDatabase[] = LEXIVO_DATADIR "/lexivo.lx6";

struct TDatabaseSearch {
  std::string Option;               // the --db option; empty when not given
  std::string Variable;             // $LEXIVO_DB; empty when unset or empty
  std::vector<std::string> Places;  // searched in this order, no duplicates

  // The search the environment describes: $LEXIVO_DB, the user's data folder, the
  // system copy and the executable's folder (left out when unknown). With `option` or
  // $LEXIVO_DB, which are the only file looked at, Places stays empty.
  static TDatabaseSearch FromEnvironment(const std::string& option);
};

// The user's data folder: $XDG_DATA_HOME when it is an absolute path, else
// $HOME/.local/share (the password database's home when $HOME is unset or not an
// absolute path). Empty when no home folder is known.
std::string UserDataDir();
// UserDataDir() + "/lexivo/lexivo.lx6", where `lexivo build-db` writes by default;
// empty when UserDataDir() is.
std::string DefaultDatabasePath();
// The folder of the running executable (the resolved /proc/self/exe); empty when the
// system does not tell.
std::string ExecutableDir();

// Returns the database file to open. Throws ELxError with one line of text
// - naming every place looked in and the command that builds a database, when nothing
//   was named and no place holds a file;
// - naming the path, when the named or found path does not exist, is a folder or is
//   not a readable regular file.
std::string LocateDatabase(const TDatabaseSearch& search);

}  // namespace lexivo

#endif  // LEXIVO_WINDOW_DATABASE_LOCATOR_H_
