#include "util/xdg_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "util/text.h"
#include "util/text_file.h"

namespace lexivo {

namespace fs = std::filesystem;

namespace {

// The value of an environment variable when it is an absolute path, else empty.
fs::path AbsoluteFromEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return {};
  return fs::path(value);
}

fs::path BaseDir(const char* variable, const char* default_under_home) {
  fs::path dir = AbsoluteFromEnv(variable);
  return dir.empty() ? HomeFolder() / default_under_home : dir;
}

// The folder that user-dirs.dirs gives `key` ("XDG_DESKTOP_DIR"), or empty when it gives
// none usable. Its lines read KEY="$HOME/Folder" or KEY="/absolute/folder", with
// backslash escapes inside the quotes.
fs::path UserDirFromFile(std::string_view key) {
  std::string bytes;
  try {
    bytes = ReadFileBytes(XdgConfigHome() / "user-dirs.dirs");
  } catch (const std::system_error&) {
    return {};
  }
  for (const std::string& raw : SplitAt(bytes, '\n')) {
    std::string_view line = raw;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (!line.starts_with(key) || line.substr(key.size()).rfind("=\"", 0) != 0) continue;
    line.remove_prefix(key.size() + 2);
    std::string value;
    std::size_t i = 0;
    for (; i < line.size() && line[i] != '"'; ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) ++i;
      value.push_back(line[i]);
    }
    if (i == line.size()) continue;  // no closing quote
    if (value == "$HOME") return HomeFolder();
    if (value.starts_with("$HOME/")) return HomeFolder() / value.substr(6);
    if (value.starts_with('/')) return fs::path(value);
  }
  return {};
}

fs::path UserDir(std::string_view key, const char* default_name) {
  fs::path dir = UserDirFromFile(key);
  return dir.empty() ? HomeFolder() / default_name : dir;
}

fs::path WithSlash(const fs::path& dir) { return fs::path(AddPathDelim(dir.string())); }

}  // namespace

fs::path HomeFolder() {
  fs::path home = AbsoluteFromEnv("HOME");
  if (!home.empty()) return home;
  passwd entry{};
  passwd* found = nullptr;
  std::string buffer(16384, '\0');
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return fs::path(found->pw_dir);
  }
  throw std::runtime_error("Cannot find the home folder: HOME is not set");
}

fs::path XdgConfigHome() { return BaseDir("XDG_CONFIG_HOME", ".config"); }
fs::path XdgDataHome() { return BaseDir("XDG_DATA_HOME", ".local/share"); }
fs::path XdgCacheHome() { return BaseDir("XDG_CACHE_HOME", ".cache"); }

std::vector<fs::path> XdgConfigDirs() {
  std::vector<fs::path> dirs;
  if (const char* value = std::getenv("XDG_CONFIG_DIRS")) {
    for (const std::string& dir : SplitAt(std::string_view(value), ':')) {
      if (dir.starts_with('/')) dirs.emplace_back(dir);
    }
  }
  if (dirs.empty()) dirs.emplace_back("/etc/xdg");
  return dirs;
}

fs::path GetSpecialFolder(TSpecialFolder kind) {
  switch (kind) {
    case TSpecialFolder::kDesktop:
      return WithSlash(UserDir("XDG_DESKTOP_DIR", "Desktop"));
    case TSpecialFolder::kAppData:
      return WithSlash(XdgDataHome());
    case TSpecialFolder::kTemplates:
      return WithSlash(UserDir("XDG_TEMPLATES_DIR", "Templates"));
    case TSpecialFolder::kPrograms:
    case TSpecialFolder::kStartMenu:
      return WithSlash(XdgDataHome() / "applications");
    case TSpecialFolder::kDocuments:
      return WithSlash(UserDir("XDG_DOCUMENTS_DIR", "Documents"));
    case TSpecialFolder::kStartup:
      return WithSlash(XdgConfigHome() / "autostart");
    case TSpecialFolder::kFonts:
      return WithSlash(XdgDataHome() / "fonts");
    case TSpecialFolder::kInternetCache:
      return WithSlash(XdgCacheHome());
    case TSpecialFolder::kCommonStartup:
      return "/etc/xdg/autostart/";
    case TSpecialFolder::kCommonPrograms:
    case TSpecialFolder::kCommonStartMenu:
      return "/usr/share/applications/";
    case TSpecialFolder::kProgramFiles:
      return "/usr/";
    case TSpecialFolder::kTemp: {
      const fs::path temp = AbsoluteFromEnv("TMPDIR");
      return WithSlash(temp.empty() ? fs::path("/tmp") : temp);
    }
    case TSpecialFolder::kMusic:
      return WithSlash(UserDir("XDG_MUSIC_DIR", "Music"));
    case TSpecialFolder::kCommonAppData:
      return "/usr/share/";
    case TSpecialFolder::kFavorites:
    case TSpecialFolder::kRecent:
    case TSpecialFolder::kSendTo:
    case TSpecialFolder::kHistory:
    case TSpecialFolder::kCookies:
    case TSpecialFolder::kCommonFavorites:
    case TSpecialFolder::kCommonDesktop:
    case TSpecialFolder::kSystemRoot:
    case TSpecialFolder::kSystem:
      break;
  }
  throw std::invalid_argument("GetSpecialFolder: no such folder on Linux");
}

fs::path ExecutableFolder() {
  std::error_code ec;
  const fs::path exe = fs::canonical("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

void CreateUserFolder(const fs::path& folder) {
  fs::path partial;
  for (const fs::path& component : folder) {
    partial /= component;
    if (component.empty() || component == "/") continue;
    if (::mkdir(partial.c_str(), 0700) == 0) continue;
    const int error = errno;
    std::error_code ec;
    if (error == EEXIST && fs::is_directory(partial, ec)) continue;
    throw std::system_error(error == EEXIST ? ENOTDIR : error, std::generic_category(),
                            "Cannot create folder \"" + folder.string() + "\"");
  }
}

std::string AddPathDelim(std::string_view path) {
  std::string out(path);
  if (!out.empty() && out.back() != '/') out.push_back('/');
  return out;
}

}  // namespace lexivo
