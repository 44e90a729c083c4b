// TXdgProcessLauncher: the process launcher on Linux. Programs are started with fork and
// execve; addresses and files are opened by running the desktop's opener (xdg-open)
// with the address as its only argument.
//
// Safe for concurrent use: it keeps no state but the opener's name.
#ifndef LEXIVO_PLATFORM_LINUX_XDG_PROCESS_LAUNCHER_H_
#define LEXIVO_PLATFORM_LINUX_XDG_PROCESS_LAUNCHER_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process_launcher.h"

namespace lexivo {

class TXdgProcessLauncher : public TProcessLauncher {
 public:
  // `opener` is the program that opens addresses and files; tests hand in their own so
  // that no browser ever starts.
  explicit TXdgProcessLauncher(std::string opener = "xdg-open");

  bool RunProgram(const std::vector<std::string>& argv, bool wait) override;
  bool OpenURL(std::u16string_view address) override;
  bool OpenFile(const std::filesystem::path& path) override;

 private:
  std::string FOpener;
};

}  // namespace lexivo

#endif  // LEXIVO_PLATFORM_LINUX_XDG_PROCESS_LAUNCHER_H_
