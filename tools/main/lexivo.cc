// lexivo: the command-line dictionary. Parses the command line, runs one command and
// turns its outcome into the exit status: 0 done, 1 word not found, 2 bad usage or
// input, 3 data error (no database, a damaged one, a missing build source). Failures
// are printed as "lexivo: <message>" on stderr; results go to stdout.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "builder/build_database.h"
#include "lexical/errors.h"
#include "morph/usage_filter.h"
#include "tools/build_command.h"
#include "tools/gui_command.h"
#include "tools/lookup_command.h"
#include "tools/resident_command.h"
#include "tools/serve_command.h"
#include "tools/tool_status.h"
#include "util/install_dirs.h"
#include "window/database_locator.h"

namespace {

using namespace lexivo;

// Printed after --help. LEXIVO_DATADIR is pasted between string literals at compile time, so it
// must expand to a string literal.
constexpr const char* kFooter =
    "The database is the first of: --db PATH, $LEXIVO_DB, $XDG_DATA_HOME/lexivo/lexivo.lx6\n"
    "(~/.local/share/lexivo/lexivo.lx6), " LEXIVO_DATADIR "/lexivo.lx6, lexivo.lx6 beside\n"
    "the executable. --english defaults to the variety of $LC_ALL, $LC_MESSAGES or $LANG\n"
    "(en_GB -> uk, en_US -> us, ...; int otherwise).\n"
    "Reading an entry: pronunciations are respelled (' main stress, , lighter stress;\n"
    "\"I\" as in eye, \"ó\" as in on, \"ú\" as in up, \"u\" as in agree; the full key is in the\n"
    "README and the window's help). For an inflected word (went) related words take the\n"
    "same form; one marked * has no such form and is shown as it is. \"Topic\" names a\n"
    "sense's subject; \"OnTopic\" lists the words that belong to a subject.\n"
    "Exit status: 0 found, 1 not found (for -: a line was not found or gave an error),\n"
    "2 bad usage, 3 data error (no database, a damaged one).\n";

// Text only, used in --english's help and in its error message; ParseEnglishVariety alone decides
// which names are accepted.
constexpr const char* kVarieties = "int, uk, us, ca, eng, au, ie, nz, za, asia";

// The variety of the user's locale, as the C library would pick the messages' locale.
TWordUsage LocaleVariety() {
  // The first variable that is set and non-empty decides, even if it names no English locale; for
  // example, with LC_ALL empty and LANG=en_GB, the result is the variety of en_GB. All three unset
  // or empty gives EngInt.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* value = std::getenv(name); value && *value) return EnglishVarietyFromLocale(value);
  return TWordUsage::EngInt;
}

// Returns `code` so that callers can write `return Fail(...)`.
int Fail(const std::string& message, int code) {
  std::cerr << "lexivo: " << message << '\n';
  return code;
}

// The first argument that is neither an option nor the value of --db: the command name.
std::string FirstCommandWord(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Skips --db's value, so in `lexivo --db lookup frob x` the command is "frob", not the path.
    // "--db=PATH" is a single argument beginning with "-" and is skipped by the last test.
    if (arg == "--db") {
      ++i;
    } else if (arg == "--") {
      // After "--" the next argument is the command even if it begins with "-"; when nothing
      // follows, the result is "", which Run treats as no command.
      return i + 1 < argc ? argv[i + 1] : "";
    } else if (arg.empty() || arg.front() != '-') {
      return arg;
    }
  }
  return {};
}

// Whether an argument looks like an option we do not have: a word beginning with "-"
// that was taken for one.
bool HasDashWord(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Options this parser knows, and --db and --english in any spelling that starts with them, are
    // not counted. Anything else of two or more characters starting with "-", such as "-logy", is
    // taken as a word the user meant to look up.
    if (arg.size() > 1 && arg.front() == '-' && arg != "--" && arg.rfind("--db", 0) != 0 && arg != "--json" &&
        arg != "--no-derived" && arg != "-n" && arg != "-h" && arg != "--help" && arg.rfind("--english", 0) != 0)
      return true;
  }
  return false;
}

// The file build-db writes when --out is not given: the one lookup would read first.
std::string BuildTarget(const std::string& db_option) {
  // --db first, then a non-empty $LEXIVO_DB, then the default path: the order the footer gives for
  // the database lookup reads.
  if (!db_option.empty()) return db_option;
  const char* variable = std::getenv("LEXIVO_DB");
  if (variable && *variable) return variable;
  return DefaultDatabasePath();
}

// The plainest lookups, `lookup WORD` and `--db PATH lookup WORD`, are read without
// building the parser of the whole command line, which costs a one-word lookup a tenth
// of its time. Any other command line (an option, a word that begins with "-", several
// words) goes to the parser. Empty when the command line is not one of these.
std::optional<int> PlainLookup(int argc, char** argv) {
  int at = 1;
  std::string db_option;
  // Only these shapes qualify: five arguments (`lexivo --db PATH lookup WORD`, with PATH not
  // starting with "-") or three (`lexivo lookup dog`, so at stays 1). Any other count, and a word
  // starting with "-" (including "-" for stdin), goes to the full parser.
  if (argc == 5 && std::string_view(argv[1]) == "--db" && argv[2][0] != '-') {
    db_option = argv[2];
    at = 3;
  } else if (argc != 3) {
    return std::nullopt;
  }
  const std::string_view word = argv[at + 1];
  if (std::string_view(argv[at]) != "lookup" || word.empty() || word.front() == '-') return std::nullopt;
  TLookupOptions options;
  options.Words = {std::string(word)};
  options.Database = TDatabaseSearch::FromEnvironment(db_option);
  // No --english is possible on this path, so the locale's variety applies, just as on the full
  // path without the option.
  options.English = LocaleVariety();
  return RunLookup(options, std::cin, std::cout);
}

int Run(int argc, char** argv) {
  // The fast path flushes and checks stdout exactly as Run's end does, so a failed write gives
  // status 3 on both paths.
  if (const std::optional<int> code = PlainLookup(argc, argv)) {
    std::cout.flush();
    if (!std::cout) return Fail("cannot write the output", kExitDataError);
    return *code;
  }
  CLI::App app{"An English dictionary and thesaurus.", "lexivo"};
  app.footer(kFooter);
  // Exactly one command is required, so at most one of the parsed() branches below runs.
  app.require_subcommand(1);
  std::string db_option;
  app.add_option("--db", db_option, "The database file to read (build-db: to write)");
  std::string english_option;
  app.add_option("--english", english_option,
                 std::string("Your variety of English: spellings, words shown, pronunciation (") + kVarieties + ")");

  TLookupOptions lookup_options;
  CLI::App* lookup = app.add_subcommand("lookup", "Every sense of a word: definitions, synonyms, related words");
  lookup->add_option("word", lookup_options.Words,
                     "The word or phrase; - reads words from stdin, one a line, and writes\n"
                     "one JSON object a line. Put -- before a word that begins with -")
      ->required();
  lookup->add_flag("--json", lookup_options.Json, "Write the entry as one JSON object");
  lookup->add_flag("--no-derived", lookup_options.NoDerived,
                   "Look up the word as typed only, not the roots of an inflected form");
  // fallthrough lets the top-level options follow the command name, as in `lexivo lookup --db
  // x.lx6 dog`.
  lookup->fallthrough();

  TLookupOptions suggest_options;
  CLI::App* suggest = app.add_subcommand(
      "suggest", "Help for a word: corrections, base words, words that sound alike or are confused with it");
  suggest->add_option("word", suggest_options.Words,
                      "The word or phrase; - reads words from stdin, one a line, and writes\n"
                      "one JSON object a line. Put -- before a word that begins with -")
      ->required();
  suggest->add_flag("--json", suggest_options.Json, "Write the help as one JSON object");
  suggest->fallthrough();

  std::vector<std::string> nearest_words;
  // Used when -n is not given. A value outside 1 to 1000 is rejected during parsing and becomes a
  // usage error.
  int above_below = 10;
  CLI::App* nearest = app.add_subcommand("nearest", "The index words around a word, one per line");
  nearest->add_option("word", nearest_words, "The word or phrase")->required();
  nearest->add_option("-n", above_below, "Words shown on each side (default 10)")->check(CLI::Range(1, 1000));
  nearest->fallthrough();

  TBuildOptions build;
  CLI::App* build_db = app.add_subcommand("build-db", "Build the database from WordNet and the other sources");
  build_db->add_option("--out", build.OutFile,
                       "The file to write (default: --db, $LEXIVO_DB, else ~/.local/share/lexivo/lexivo.lx6)");
  build_db->add_option("--wordnet", build.WordNetDir, "WordNet 3.0's dict folder")->capture_default_str();
  build_db->add_option("--cmu", build.CmuDict, "The CMU pronouncing dictionary")->capture_default_str();
  build_db->add_option("--scowl", build.ScowlDir, "SCOWL's word-list folder")->capture_default_str();
  build_db->add_option("--data", build.DataDir,
                       "Lexivo's own curated lists (default: data/ of the build tree, else " LEXIVO_DATADIR "/data)");
  // A flag of its own because build.UseEspeak is its inverse, which is set only after parsing.
  bool no_espeak = false;
  build_db->add_flag("--no-espeak", no_espeak, "No espeak-ng pronunciations (for words CMU lacks, British forms)");
  build_db->fallthrough();

  TGuiOptions gui_options;
  CLI::App* gui = AddGuiCommand(app, gui_options);

  TResidentCommandOptions resident_options;
  CLI::App* resident = AddResidentCommand(app, resident_options);
  TShowOptions show_options;
  CLI::App* show = AddShowCommand(app, show_options);
  CLI::App* lookup_selection = AddLookupSelectionCommand(app);
  TServeOptions serve_options;
  CLI::App* serve = AddServeCommand(app, serve_options);

  // The resident's one-dash flags (-startup) in their two-dash form.
  std::vector<std::string> args = NormaliseResidentFlags(std::vector<std::string>(argv + 1, argv + argc));
  // normalised holds pointers into args' strings, so args must stay alive and unchanged until
  // parsing is done. The trailing nullptr keeps the argv convention.
  std::vector<char*> normalised{argv[0]};
  for (std::string& a : args) normalised.push_back(a.data());
  normalised.push_back(nullptr);
  argv = normalised.data();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help comes as a ParseError with the success exit code; app.exit prints the help and
    // returns that code.
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(e);
    const std::string command = FirstCommandWord(argc, argv);
    // A command word that is not one of ours gets a message listing the commands, instead of the
    // parser's own message.
    if (!command.empty() && command != "lookup" && command != "suggest" && command != "nearest" &&
        command != "build-db" && command != "gui" && command != "resident" && command != "show" &&
        command != "lookup-selection" && command != "serve")
      return Fail("unknown command \"" + command +
                      "\" (commands: lookup, suggest, nearest, build-db, gui, resident, show, lookup-selection, serve)",
                  kExitUsage);
    // A missing required word alongside a dash word means the parser took the word for an option,
    // as in `lexivo lookup -logy`, so the message says to put it after --.
    if (dynamic_cast<const CLI::RequiredError*>(&e) && HasDashWord(argc, argv))
      return Fail(std::string(e.what()) + " (a word that begins with - goes after --: lexivo lookup -- -logy)",
                  kExitUsage);
    return Fail(std::string(e.what()) + " (see lexivo --help)", kExitUsage);
  }

  // The locale's variety unless --english names one. An unknown name is a usage error here, after
  // parsing has already succeeded.
  TWordUsage english = LocaleVariety();
  if (!english_option.empty()) {
    const auto parsed = ParseEnglishVariety(english_option);
    if (!parsed) return Fail("unknown English variety \"" + english_option + "\" (one of: " + kVarieties + ")", kExitUsage);
    english = *parsed;
  }
  int code = kExitOk;
  if (lookup->parsed()) {
    lookup_options.Database = TDatabaseSearch::FromEnvironment(db_option);
    lookup_options.English = english;
    code = RunLookup(lookup_options, std::cin, std::cout);
  } else if (suggest->parsed()) {
    suggest_options.Database = TDatabaseSearch::FromEnvironment(db_option);
    suggest_options.English = english;
    code = RunSuggest(suggest_options, std::cin, std::cout);
  } else if (nearest->parsed()) {
    code = RunNearest(TDatabaseSearch::FromEnvironment(db_option), nearest_words, above_below, std::cout, english);
  } else if (build_db->parsed()) {
    // count() separates "not given" from "given", so an explicit --out or --data wins even when it
    // equals the default.
    if (build_db->count("--out") == 0) build.OutFile = BuildTarget(db_option);
    if (build_db->count("--data") == 0) build.DataDir = DefaultDataDir();
    build.UseEspeak = !no_espeak;
    code = RunBuildDb(build, std::cout);
  } else if (gui->parsed()) {
    code = RunGui(gui_options, db_option, english_option);
  } else if (resident->parsed()) {
    code = RunResidentCommand(resident_options, db_option);
  } else if (show->parsed()) {
    code = RunShow(show_options);
  } else if (lookup_selection->parsed()) {
    code = RunLookupSelection();
  } else if (serve->parsed()) {
    code = RunServe(serve_options, TDatabaseSearch::FromEnvironment(db_option), english, std::cout);
  }
  // Buffered output can fail only when flushed (a closed pipe, a full disk), so the stream is
  // checked after the flush. A failed write replaces the command's status with 3.
  std::cout.flush();
  if (!std::cout) return Fail("cannot write the output", kExitDataError);
  return code;
}

}  // namespace

// EUsageError becomes status 2; ELxError and any other std::exception become 3, each printed as
// "lexivo: <message>". An exception not derived from std::exception is not caught here.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const EUsageError& e) {
    return Fail(e.what(), kExitUsage);
  } catch (const ELxError& e) {
    return Fail(e.what(), kExitDataError);
  } catch (const std::exception& e) {
    return Fail(e.what(), kExitDataError);
  }
}
