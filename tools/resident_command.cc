/*
 * Defines the resident, show and lookup-selection subcommands and runs them. resident checks for a
 * display and for an executable lexivo-gui beside this program, then replaces the process with it
 * through execv, passing the flags that ResidentArguments builds. show and lookup-selection encode
 * a resident message, add the environment's activation token and send it to a running resident.
 * When none answers, SendOrStart starts one, and for show with a word it resends the same frame
 * until a deadline. NormaliseResidentFlags rewrites one-dash resident flags into the two-dash form
 * these options declare.
 */
#include "tools/resident_command.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "desktop/resident_message.h"
#include "platform/linux/display.h"
#include "platform/linux/resident_program.h"
#include "platform/linux/resident_socket.h"
#include "tools/tool_status.h"
#include "util/text.h"
#include "window/database_locator.h"

namespace lexivo {

namespace {

// The pause before each resend while a freshly started resident comes up; with the default 10 s
// wait this allows at most 200 tries.
constexpr std::chrono::milliseconds kStartStep{50};

std::string Join(const std::vector<std::string>& words) {
  std::string out;
  // Words are separated by one blank, so {"ice", "cream"} gives "ice cream". An empty vector gives
  // an empty string, which RunShow treats as no word.
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

void RequireDisplay() {
  // The process test expects this to end the command with status 2 and "no display" on stderr.
  if (!DesktopAvailable())
    throw EUsageError("no Lexivo resident runs, and none can start: no display ($DISPLAY and $WAYLAND_DISPLAY are unset)");
}

// Sends `message`; when no resident answers, starts one with `start` and, when
// `hand_over`, sends the message again once it listens.
int SendOrStart(TResidentMessage message, const std::vector<std::string>& start, bool hand_over,
                std::chrono::milliseconds wait) {
  // The token is filled here rather than by callers, so every message sent carries it. The tests
  // see "token-1" taken from XDG_ACTIVATION_TOKEN.
  message.Token = ActivationTokenFromEnvironment();
  const std::string frame = EncodeResidentMessage(message);
  // The frame is encoded once, so the resend after a start sends exactly the same bytes.
  if (SendToResident(frame)) return kExitOk;
  // The display is checked only after a failed send, so a running resident is still reached when
  // no display is set.
  RequireDisplay();
  if (!StartResident(start)) throw std::runtime_error("cannot start " + ResidentProgram() + " resident");
  // Without hand-over the message is not resent. Success here only means the start succeeded; the
  // started resident acts on its own flags.
  if (!hand_over) return kExitOk;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  // Each try sleeps 50 ms and then allows the send up to 500 ms, so the loop can overrun the
  // deadline by one send timeout. With a zero wait, no resend is tried.
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kStartStep);
    if (SendToResident(frame, std::chrono::milliseconds(500))) return kExitOk;
  }
  throw std::runtime_error("the Lexivo resident did not start (run \"lexivo resident\" to see why)");
}

}  // namespace

CLI::App* AddResidentCommand(CLI::App& app, TResidentCommandOptions& options) {
  CLI::App* resident = app.add_subcommand(
      "resident", "The desktop lookup: a tray icon, a hot key (Ctrl+Alt+W) and Ctrl+right-click look up\n"
                  "the word in any program. One runs a user; a second start makes it show its window");
  resident->add_flag("--startup", options.Startup, "Started at login: when one runs already, exit quietly");
  resident->add_flag("--restart", options.Restart, "Wait up to 30 s for the running resident to end, then take over");
  resident->add_flag("--shownow", options.ShowNow, "Show the window (or look up the selection) at once");
  resident->add_flag("--trace", options.Trace, "Write a JSON line on stderr for each lookup");
  // With fallthrough, options this subcommand does not declare, such as the parent's, are parsed
  // by the parent app.
  resident->fallthrough();
  return resident;
}

CLI::App* AddShowCommand(CLI::App& app, TShowOptions& options) {
  CLI::App* show = app.add_subcommand(
      "show", "The resident shows its window on WORD (without one: as a click on its icon does);\n"
              "starts the resident when none runs");
  show->add_option("word", options.Words, "The word or phrase (its first 100 characters)");
  show->fallthrough();
  return show;
}

CLI::App* AddLookupSelectionCommand(CLI::App& app) {
  CLI::App* command = app.add_subcommand(
      "lookup-selection", "The resident looks up the selected text (or the word at the caret) of the\n"
                          "active window: bind it to a key in the desktop's shortcut settings");
  command->fallthrough();
  return command;
}

// Scanning stops at "--", so later one-dash words stay operands. Rewriting starts only once
// "resident" has been seen, so "show -startup" is left alone.
std::vector<std::string> NormaliseResidentFlags(std::vector<std::string> args) {
  bool resident = false;
  for (std::string& arg : args) {
    if (arg == "--") break;
    if (arg == "resident") resident = true;
    if (resident && (arg == "-startup" || arg == "-restart" || arg == "-shownow" || arg == "-trace"))
      arg.insert(0, "-");
  }
  return args;
}

std::vector<std::string> ResidentArguments(const TResidentCommandOptions& options, const std::string& db_option) {
  std::vector<std::string> args{"--resident"};
  if (options.Startup) args.push_back("--startup");
  if (options.Restart) args.push_back("--restart");
  if (options.ShowNow) args.push_back("--shownow");
  if (options.Trace) args.push_back("--trace");
  // --db is passed only when a database option was given.
  if (!db_option.empty()) args.insert(args.end(), {"--db", db_option});
  return args;
}

int RunResidentCommand(const TResidentCommandOptions& options, const std::string& db_option) {
  // Qt aborts the process when it finds no display; say why instead.
  if (!DisplayAvailable())
    throw EUsageError("cannot run the resident: no display ($DISPLAY and $WAYLAND_DISPLAY are unset)");
  // lexivo-gui is looked for only in this executable's own folder, never on PATH.
  const std::string folder = ExecutableDir();
  if (folder.empty()) throw EUsageError("cannot run the resident: the folder of this program is unknown");
  const std::string program = folder + "/lexivo-gui";
  if (access(program.c_str(), X_OK) != 0)
    throw EUsageError("cannot run the resident: " + program +
                      " is missing (this lexivo was built without the window; build with -DLEXIVO_QT=ON)");
  const std::vector<std::string> args = ResidentArguments(options, db_option);
  // The const_cast only satisfies execv's signature. program and args outlive the call, and a
  // successful execv never returns.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  // This line is reached only when execv failed, and errno still holds its reason.
  throw EUsageError("cannot start " + program + ": " + std::strerror(errno));
}

int RunShow(const TShowOptions& options, std::chrono::milliseconds wait) {
  const std::string word = Join(options.Words);
  // Without a word, the resident is asked to show its window. A resident started for this is given
  // --shownow, so nothing needs to be handed over.
  if (word.empty()) return SendOrStart({TResidentMessageKind::ShowNow, u"", 0, ""}, {"--shownow"}, false, wait);
  // A resident started for the word exits quietly if another one came up meanwhile.
  return SendOrStart({TResidentMessageKind::ShowWord, Utf8ToUtf16(word), 0, ""}, {"--startup"}, true, wait);
}

int RunLookupSelection() {
  // hand_over is false, so the zero wait is never used: a new resident is started with --shownow
  // and the message is not resent.
  return SendOrStart({TResidentMessageKind::Keyboard, u"", 0, ""}, {"--shownow"}, false, std::chrono::milliseconds(0));
}

}  // namespace lexivo
