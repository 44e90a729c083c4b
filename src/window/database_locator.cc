/*
 * Resolves the database path in two steps. FromEnvironment records the --db option and $LEXIVO_DB,
 * and only when both are empty does it build a duplicate-free list of candidate files.
 * LocateDatabase then returns the option, else the variable, else the first candidate that exists.
 * It throws ELxError when the chosen path is unusable or when nothing is found.
 */
#include "window/database_locator.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "lexical/errors.h"
#include "util/install_dirs.h"
#include "util/xdg_folders.h"

namespace lexivo {

namespace {

namespace fs = std::filesystem;

constexpr const char* kDatabaseName = "lexivo.lx6";

// An unset variable and an empty one both give an empty string, so callers treat them the same.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// Checks that `path` can be opened as a database file; `origin` says where the path
// came from, for the message.
void CheckDatabaseFile(const std::string& path, const std::string& origin) {
  // The not_found test comes before the `ec` test, so a missing file gets its own message whatever
  // `ec` holds.
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (st.type() == fs::file_type::not_found)
    throw ELxError("database file " + path + origin + " does not exist");
  if (ec) throw ELxError("cannot read database file " + path + origin + ": " + ec.message());
  if (st.type() == fs::file_type::directory)
    throw ELxError(path + origin + " is a folder, not a database file");
  if (st.type() != fs::file_type::regular) throw ELxError(path + origin + " is not a regular file");
  // The type checks passed, so only read permission is left to test; errno gives the reason for
  // the message.
  if (::access(path.c_str(), R_OK) != 0)
    throw ELxError("cannot read database file " + path + origin + ": " + std::strerror(errno));
}

}  // namespace

// XdgDataHome signals a missing home folder with runtime_error; it becomes an empty string, which
// callers read as "folder unknown".
std::string UserDataDir() {
  try {
    return XdgDataHome().string();
  } catch (const std::runtime_error&) {
    return {};  // no home folder
  }
}

std::string DefaultDatabasePath() {
  std::string dir = UserDataDir();
  // For example, "/home/ann/.local/share" gives "/home/ann/.local/share/lexivo/lexivo.lx6".
  return dir.empty() ? std::string() : dir + "/lexivo/" + kDatabaseName;
}

std::string ExecutableDir() { return ExecutableFolder().string(); }

TDatabaseSearch TDatabaseSearch::FromEnvironment(const std::string& option) {
  TDatabaseSearch search;
  search.Option = option;
  search.Variable = Env("LEXIVO_DB");
  // A named file is the only one looked at: the places (the executable's folder costs a
  // resolved /proc/self/exe) are left unknown.
  if (!search.Option.empty() || !search.Variable.empty()) return search;
  std::string exe_dir = ExecutableDir();
  // Candidates are tried in the order user data folder, system copy, executable's folder. An empty
  // entry (unknown folder) is dropped, and a path already listed is kept only at its first
  // position.
  for (std::string place : {DefaultDatabasePath(), std::string(kSystemDatabase),
                            exe_dir.empty() ? std::string() : exe_dir + "/" + kDatabaseName}) {
    if (!place.empty() && std::find(search.Places.begin(), search.Places.end(), place) == search.Places.end())
      search.Places.push_back(std::move(place));
  }
  return search;
}

std::string LocateDatabase(const TDatabaseSearch& search) {
  if (!search.Option.empty()) {
    CheckDatabaseFile(search.Option, " (given by --db)");
    return search.Option;
  }
  if (!search.Variable.empty()) {
    CheckDatabaseFile(search.Variable, " (named by LEXIVO_DB)");
    return search.Variable;
  }
  for (const std::string& place : search.Places) {
    std::error_code ec;
    // A place that does not exist is passed over silently. One that exists but is a folder or
    // unreadable throws, and the later places are not tried.
    if (fs::status(place, ec).type() == fs::file_type::not_found) continue;
    CheckDatabaseFile(place, "");
    return place;
  }
  std::string looked;
  // Joins the places with ", ", for example "a, b". An empty list is reported as "no place".
  for (const std::string& place : search.Places) looked += (looked.empty() ? "" : ", ") + place;
  const std::string target = DefaultDatabasePath();
  throw ELxError("no database found (looked in " + (looked.empty() ? std::string("no place") : looked) +
                 "); build one with: lexivo build-db --out " + (target.empty() ? "FILE" : target));
}

}  // namespace lexivo
