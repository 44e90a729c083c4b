// TProcessLauncher: starting other programs and handing addresses and files to the
// desktop to open. Programs are started from an argument vector, never through a shell,
// so no argument is ever split, quoted or expanded. Addresses that may come from data
// (add-on dictionaries, web-reference lists, server messages) are opened only when they
// are web or mail addresses; local files only through OpenFile, for paths the program
// itself chose (its help pages, a file the user picked).
//
// Implementations are safe for concurrent use.
#ifndef LEXIVO_PLATFORM_PROCESS_LAUNCHER_H_
#define LEXIVO_PLATFORM_PROCESS_LAUNCHER_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lexivo {

class TProcessLauncher {
 public:
  virtual ~TProcessLauncher() = default;

  // Starts the program argv[0] (looked up along $PATH when it holds no "/") with the
  // arguments argv[1..]. When `wait`, returns only once the program has ended; otherwise
  // the program runs on by itself, also after this process ends. Returns true when the
  // program started; false for an empty argv or a program that is missing or cannot be
  // run. Never throws.
  virtual bool RunProgram(const std::vector<std::string>& argv, bool wait) = 0;

  // Opens `address` with the desktop's handler (browser, mail program) without waiting:
  // URLToOpen(address) is opened when IsOpenableAddress accepts it (http, https,
  // mailto); anything else (file:, relative or absolute paths, other schemes) starts
  // nothing. Returns true when the opener started. Never throws.
  virtual bool OpenURL(std::u16string_view address) = 0;

  // Opens the existing file or folder at the absolute `path` with the desktop's handler,
  // without waiting. A relative or missing path starts nothing. Returns true when the
  // opener started. Never throws.
  virtual bool OpenFile(const std::filesystem::path& path) = 0;
};

}  // namespace lexivo

#endif  // LEXIVO_PLATFORM_PROCESS_LAUNCHER_H_
