/*
 * Finds the lexivo program, starts it as a detached resident through TXdgProcessLauncher, and
 * limits how often a failed resident is restarted. ResidentProgram collects candidates in order of
 * preference and takes the first executable one. StartResident puts that program and "resident"
 * before the caller's arguments. RestartResident asks MayRestart whether the restart times kept in
 * an environment variable allow another start, and updates the variable before starting.
 */
#include "platform/linux/resident_program.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <charconv>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/linux/xdg_process_launcher.h"
#include "util/install_dirs.h"
#include "util/text.h"

namespace lexivo {

namespace {

constexpr const char* kHistoryVariable = "LEXIVO_RESIDENT_RESTARTS";

std::string FolderOf(const std::string& file) {
  const size_t slash = file.rfind('/');
  return slash == std::string::npos ? "" : file.substr(0, slash);
}

bool IsProgram(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string RealPath(const char* path) {
  char resolved[PATH_MAX];
  return path && ::realpath(path, resolved) ? resolved : "";
}

// Seconds on a clock that all processes share and that never goes back.
int64_t Now() {
  timespec now{};
  ::clock_gettime(CLOCK_BOOTTIME, &now);
  return now.tv_sec;
}

}  // namespace

std::string ResidentProgram() {
  std::vector<std::string> candidates;
  // A Lexivo program (lexivo, lexivo-gui) runs: the lexivo beside it.
  const std::string self = RealPath("/proc/self/exe");
  // With no slash, rfind gives npos, and npos + 1 is 0, so the whole string is the name; an
  // unresolvable self gives an empty name.
  const std::string self_name = self.substr(self.rfind('/') + 1);
  // rfind from position 0 tests only whether the name starts with "lexivo".
  if (self_name.rfind("lexivo", 0) == 0) candidates.push_back(FolderOf(self) + "/lexivo");
  // The library in a host: the lexivo beside the library (a build tree).
  Dl_info info{};
  // dladdr names the file that holds this function: the program itself, or a shared library loaded
  // into a host.
  if (::dladdr(reinterpret_cast<void*>(&ResidentProgram), &info) != 0)
    candidates.push_back(FolderOf(RealPath(info.dli_fname)) + "/lexivo");
  candidates.push_back(std::string(LEXIVO_BINDIR) + "/lexivo");
  for (const std::string& candidate : candidates)
    if (IsProgram(candidate)) return candidate;
  // When no candidate is executable, the installed path, which is always last, is still returned,
  // so callers have a name to report.
  return candidates.back();
}

bool StartResident(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{ResidentProgram(), "resident"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  TXdgProcessLauncher launcher;
  return launcher.RunProgram(argv, false);
}

bool MayRestart(std::string_view history, int64_t now, std::string& next) {
  std::vector<int64_t> recent;
  for (const std::string& item : SplitAt(history, ',')) {
    int64_t when = 0;
    // from_chars must consume the whole item, so "12a" and "" are dropped; "-5" parses and is then
    // dropped by the window test.
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), when);
    // Keeps only times that are not in the future and are less than kRestartWindow old. Example at
    // now 1000: 940 is exactly 60 old and dropped, 960 is kept, 2000 is dropped as a future time.
    if (error == std::errc() && end == item.data() + item.size() && when <= now && now - when < kRestartWindow)
      recent.push_back(when);
  }
  // With kMaxRestarts recent restarts, the next one is refused and next is left as it was.
  if (recent.size() >= static_cast<size_t>(kMaxRestarts)) return false;
  recent.push_back(now);
  next.clear();
  // Kept times in their order, then now: "960,990" at 1000 gives "960,990,1000".
  for (const int64_t when : recent) next += (next.empty() ? "" : ",") + std::to_string(when);
  return true;
}

bool RestartResident(std::string& why) {
  const char* history = std::getenv(kHistoryVariable);
  std::string next;
  if (!MayRestart(history ? history : "", Now(), next)) {
    why = "the resident failed " + std::to_string(kMaxRestarts) + " times within a minute; not restarting it";
    return false;
  }
  ::setenv(kHistoryVariable, next.c_str(), 1);
  if (!StartResident({"--restart"})) {
    why = "cannot start " + ResidentProgram();
    return false;
  }
  return true;
}

}  // namespace lexivo
