// Where a user's files go on Linux: the XDG base directories ($XDG_CONFIG_HOME,
// $XDG_DATA_HOME, $XDG_CACHE_HOME with their defaults under $HOME), the user folders of
// user-dirs.dirs (desktop, documents, ...), and the numbered special folders that stored
// settings and lists name by kind.
//
// The functions read the environment on every call and keep nothing; they are
// thread-safe as long as no other thread changes the environment.
#ifndef LEXIVO_UTIL_XDG_FOLDERS_H_
#define LEXIVO_UTIL_XDG_FOLDERS_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lexivo {

// The kinds of special folder, by their stored numbers.
enum class TSpecialFolder {
  kDesktop = 0,
  kAppData = 1,
  kTemplates = 2,
  kPrograms = 3,
  kDocuments = 4,
  kFavorites = 5,
  kStartup = 6,
  kRecent = 7,
  kSendTo = 8,
  kStartMenu = 9,
  kFonts = 10,
  kHistory = 11,
  kCookies = 12,
  kInternetCache = 13,
  kCommonFavorites = 14,
  kCommonDesktop = 15,
  kCommonStartup = 16,
  kCommonPrograms = 17,
  kCommonStartMenu = 18,
  kProgramFiles = 19,
  kTemp = 20,
  kSystemRoot = 21,
  kSystem = 22,
  kMusic = 23,
  kCommonAppData = 24,
};

// Returns the user's home folder: $HOME when it is an absolute path, else the home
// folder of the password database. Throws std::runtime_error when there is neither.
std::filesystem::path HomeFolder();

// $XDG_CONFIG_HOME, $XDG_DATA_HOME, $XDG_CACHE_HOME when set to an absolute path (a
// relative one is ignored, as the base directory rules say), else ~/.config,
// ~/.local/share, ~/.cache. Throw as HomeFolder.
std::filesystem::path XdgConfigHome();
std::filesystem::path XdgDataHome();
std::filesystem::path XdgCacheHome();

// The absolute folders of $XDG_CONFIG_DIRS in order of preference; /etc/xdg when the
// variable is unset or holds no absolute folder.
std::vector<std::filesystem::path> XdgConfigDirs();

// Returns the folder of `kind`, ending with "/":
//   desktop, templates, documents, music: the user folders of user-dirs.dirs in
//     XdgConfigHome(), else ~/Desktop, ~/Templates, ~/Documents, ~/Music;
//   application data: XdgDataHome(); programs and start menu: its "applications";
//   fonts: its "fonts"; startup: XdgConfigHome()/autostart; internet cache:
//   XdgCacheHome(); common startup: /etc/xdg/autostart; common programs and common
//   start menu: /usr/share/applications; common application data: /usr/share;
//   program files: /usr; temporary files: $TMPDIR when absolute, else /tmp.
// Throws std::invalid_argument "GetSpecialFolder: no such folder on Linux" for the
// kinds with no counterpart here (favourites, recent, send-to, history, cookies, common
// favourites, common desktop, system root, system) and for numbers outside the enum.
// Throws std::runtime_error as HomeFolder.
std::filesystem::path GetSpecialFolder(TSpecialFolder kind);

// The folder of the running program (the resolved /proc/self/exe); empty when the
// system does not tell.
std::filesystem::path ExecutableFolder();

// Creates `folder` and any missing parents, each new one with mode 0700 (an existing
// one is left as it is). Throws std::system_error naming the folder when it cannot.
void CreateUserFolder(const std::filesystem::path& folder);

// Returns `path` with "/" appended unless it is empty or ends with "/" already.
std::string AddPathDelim(std::string_view path);

}  // namespace lexivo

#endif  // LEXIVO_UTIL_XDG_FOLDERS_H_
