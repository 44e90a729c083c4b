// `lexivo gui [WORD] [--screenshot FILE.png]`: the dictionary window. The window is a
// program of its own, lexivo-gui, installed beside lexivo, so that the command line's
// lookups never load the desktop libraries: this command checks that a window can be
// opened and replaces the process with lexivo-gui, passing the word, the screenshot
// file and the --db / --english choices on. Not thread-safe (it replaces the process).
#ifndef LEXIVO_TOOLS_GUI_COMMAND_H_
#define LEXIVO_TOOLS_GUI_COMMAND_H_

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace lexivo {

struct TGuiOptions {
  std::vector<std::string> Words;  // joined by blanks into the word to look up; may be empty
  std::string Screenshot;          // the PNG file to write; empty for an ordinary session
};

// Adds the `gui` command to `app`; its arguments land in `options`.
CLI::App* AddGuiCommand(CLI::App& app, TGuiOptions& options);

// The arguments lexivo-gui gets (without the program name): the word after "--", so
// that a word beginning with "-" stays a word.
std::vector<std::string> GuiArguments(const TGuiOptions& options, const std::string& db_option,
                                      const std::string& english_option);

// Starts lexivo-gui from the folder of the running program in place of this process;
// returns only when it could not. Throws EUsageError when there is no display to open a
// window on or lexivo-gui is missing (a build without the window) or cannot be run.
int RunGui(const TGuiOptions& options, const std::string& db_option, const std::string& english_option);

}  // namespace lexivo

#endif  // LEXIVO_TOOLS_GUI_COMMAND_H_
