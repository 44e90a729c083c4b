/*
 * Registers the `gui` subcommand, turns its options into arguments for the separate window
 * program, and hands the process over to that program. RunGui first checks the word, then checks
 * for a display and for an executable lexivo-gui beside the running program, and only then calls
 * execv. Every failure, up to and including a failed execv, becomes an EUsageError. GuiArguments
 * fixes the argument order, with the words last, after "--".
 */
#include "gui_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "database_locator.h"
#include "lookup_entry.h"
#include "platform/linux/display.h"
#include "tool_status.h"

namespace lexivo {

CLI::App* AddGuiCommand(CLI::App& app, TGuiOptions& options) {
  CLI::App* gui = app.add_subcommand("gui", "The dictionary window");
  gui->add_option("word", options.Words, "The word or phrase to look up first");
  gui->add_option("--screenshot", options.Screenshot, "Save a PNG picture of the window once it is drawn, then exit");
  // fallthrough lets options that `gui` does not know be matched by the parent app, such as the
  // --db and --english choices passed on below.
  gui->fallthrough();
  return gui;
}

std::vector<std::string> GuiArguments(const TGuiOptions& options, const std::string& db_option,
                                      const std::string& english_option) {
  std::vector<std::string> args;
  // Each option is passed only when set. Example: db "/x.lx6", screenshot "a.png" and words
  // {"-ing"} give {"--db", "/x.lx6", "--screenshot", "a.png", "--", "-ing"}.
  if (!db_option.empty()) args.insert(args.end(), {"--db", db_option});
  if (!english_option.empty()) args.insert(args.end(), {"--english", english_option});
  if (!options.Screenshot.empty()) args.insert(args.end(), {"--screenshot", options.Screenshot});
  if (!options.Words.empty()) {
    args.push_back("--");
    args.insert(args.end(), options.Words.begin(), options.Words.end());
  }
  return args;
}

int RunGui(const TGuiOptions& options, const std::string& db_option, const std::string& english_option) {
  // A word that cannot be looked up is a fault in the command line, found before any
  // window opens.
  if (!options.Words.empty()) {
    // The result of NormaliseQuery is discarded: the call is made only for the EUsageError it
    // throws on an empty, blank, overlong or control-character word.
    std::string query;
    for (const std::string& w : options.Words) query += (query.empty() ? "" : " ") + w;
    NormaliseQuery(query);
  }
  // Qt aborts the process when it finds no display; say why instead.
  if (!DisplayAvailable())
    throw EUsageError(
        "cannot open a window: no display ($DISPLAY and $WAYLAND_DISPLAY are unset; "
        "QT_QPA_PLATFORM=offscreen draws without a screen)");
  const std::string folder = ExecutableDir();
  if (folder.empty()) throw EUsageError("cannot open a window: the folder of this program is unknown");
  const std::string program = folder + "/lexivo-gui";
  if (access(program.c_str(), X_OK) != 0)
    throw EUsageError("cannot open a window: " + program +
                      " is missing (this lexivo was built without the window; build with -DLEXIVO_QT=ON)");
  const std::vector<std::string> args = GuiArguments(options, db_option, english_option);
  std::vector<char*> argv;
  // program and args stay alive until execv replaces the process; argv[0] is the program path, and
  // the array ends with the nullptr that execv requires.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  // execv returns only on failure, with errno set, so reaching this line means the program could
  // not be started.
  throw EUsageError("cannot start " + program + ": " + std::strerror(errno));
}

}  // namespace lexivo
