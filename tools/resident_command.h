// The desktop-lookup resident's commands:
//   lexivo resident [--startup|--restart|--shownow] [--trace]  run the resident (one a user)
//   lexivo show [WORD]        the resident shows its window on WORD (or shows or captures)
//   lexivo lookup-selection   the resident looks up the active window's selection (a
//                             desktop's own shortcut runs this where hot keys cannot work)
// The resident is a Qt program: `lexivo resident` replaces itself with lexivo-gui
// --resident, as `lexivo gui` does, so that the command line never loads Qt. show and
// lookup-selection only send the running resident a message, and start one when none runs.
#ifndef LEXIVO_TOOLS_RESIDENT_COMMAND_H_
#define LEXIVO_TOOLS_RESIDENT_COMMAND_H_

#include <chrono>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace lexivo {

struct TResidentCommandOptions {
  bool Startup = false;  // started at login: when one runs already, say nothing
  bool Restart = false;  // wait for the running one to end first
  bool ShowNow = false;  // show or capture at once, as a click on the tray icon does
  bool Trace = false;    // a JSON line on stderr for each capture
};

struct TShowOptions {
  std::vector<std::string> Words;  // joined by blanks; empty = no word
};

CLI::App* AddResidentCommand(CLI::App& app, TResidentCommandOptions& options);
CLI::App* AddShowCommand(CLI::App& app, TShowOptions& options);
CLI::App* AddLookupSelectionCommand(CLI::App& app);

// The resident's flags also come with one dash (-startup, -restart, -shownow), as older
// shortcuts and autostart entries write them: rewritten to the two-dash form when the
// command is `resident`. `args` excludes the program name.
std::vector<std::string> NormaliseResidentFlags(std::vector<std::string> args);

// The arguments lexivo-gui gets (without the program name).
std::vector<std::string> ResidentArguments(const TResidentCommandOptions& options, const std::string& db_option);

// Replaces this process with lexivo-gui --resident; returns only when it could not
// (throws EUsageError: no display, no lexivo-gui).
int RunResidentCommand(const TResidentCommandOptions& options, const std::string& db_option);

// Send the running resident their message; when none runs, start one (throws EUsageError
// when there is no display to start it on). `wait` bounds the wait for a resident just
// started. Exit status: 0 done, 3 the resident could not be reached or started.
int RunShow(const TShowOptions& options, std::chrono::milliseconds wait = std::chrono::seconds(10));
int RunLookupSelection();

}  // namespace lexivo

#endif  // LEXIVO_TOOLS_RESIDENT_COMMAND_H_
