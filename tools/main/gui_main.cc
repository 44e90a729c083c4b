// lexivo-gui: the dictionary window as a program (`lexivo gui` starts it).
//
//   lexivo-gui [--db FILE] [--english VARIETY] [--screenshot FILE.png [--maximized]] [--] [WORD...]
//
// Opens the window over the database the command line reads (--db, $LEXIVO_DB, the
// user's data folder, the system copy, the program's folder), looks WORD up and runs
// until the window closes. With --screenshot it draws the window for WORD with the
// default options (the user's settings are neither read nor written), saves a PNG and
// exits; --maximized draws it maximized (under a window manager) instead of at its
// first size. Exit status: 0 done, 2 bad usage or no display, 3 no database, a damaged one,
// a failed lookup or a picture that could not be written.
//
//   lexivo-gui --resident [--startup|--restart|--shownow] [--trace] [--db FILE]
//
// Runs the desktop-lookup resident instead (`lexivo resident` starts it): the tray icon,
// the hot key and the mouse trigger, until the user exits or the session ends.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include "engine/lx_database.h"
#include "lexical/errors.h"
#include "lexical/lexical_types.h"
#include "platform/linux/display.h"
#include "platform/linux/espeak_speech.h"
#include "platform/linux/hunspell_spell_checker.h"
#include "qt/lx_main_window.h"
#include "qt/resident_app.h"
#include "tools/lookup_command.h"
#include "tools/lookup_entry.h"
#include "tools/tool_status.h"
#include "util/text.h"
#include "window/database_locator.h"
#include "window/desktop_environment.h"
#include "window/setting_file.h"

namespace {

using namespace lexivo;

// The desktop's spell checker (hunspell) and speech (espeak-ng) for the window.
TDesktopServices DesktopServices() {
  TDesktopServices services;
  services.MakeSpellChecker = CreateSpellChecker;
  services.MakeSpeech = [] { return std::make_unique<TEspeakSpeech>(); };
  return services;
}

int Fail(const std::string& message, int code) {
  std::cerr << "lexivo: " << message << '\n';
  return code;
}

std::string Join(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

// Writes the window's picture to `file` through a temporary file that replaces it only
// when complete. Returns an error message, or "" when written.
std::string SaveScreenshot(QWidget& window, const std::string& file) {
  const QPixmap picture = window.grab();
  if (picture.isNull()) return "cannot take a picture of the window";
  QSaveFile out(QString::fromStdString(file));
  if (!out.open(QIODevice::WriteOnly)) return "cannot write " + file + ": " + out.errorString().toStdString();
  if (!picture.save(&out, "PNG")) {
    out.cancelWriting();
    return "cannot write " + file + ": the PNG encoder failed";
  }
  if (!out.commit()) return "cannot write " + file + ": " + out.errorString().toStdString();
  return "";
}

struct TArgs {
  std::vector<std::string> Words;
  std::string Screenshot;
  std::string Db;
  std::string English;
  bool Maximized = false;
};

int Run(int argc, char** argv) {
  TArgs args;
  CLI::App cli{"The Lexivo dictionary window.", "lexivo-gui"};
  cli.add_option("word", args.Words, "The word or phrase to look up first");
  cli.add_option("--screenshot", args.Screenshot, "Save a PNG picture of the window once it is drawn, then exit");
  cli.add_option("--db", args.Db, "The database file to read");
  cli.add_option("--english", args.English, "Your variety of English for this session");
  cli.add_flag("--maximized", args.Maximized, "With --screenshot: draw the window maximized");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return cli.exit(e);
    return Fail(std::string(e.what()) + " (see lexivo-gui --help)", kExitUsage);
  }
  std::optional<TWordUsage> english;
  if (!args.English.empty()) {
    english = ParseEnglishVariety(args.English);
    if (!english) return Fail("unknown English variety \"" + args.English + "\"", kExitUsage);
  }
  if (!DisplayAvailable())
    return Fail("cannot open a window: no display ($DISPLAY and $WAYLAND_DISPLAY are unset)", kExitUsage);

  const bool screenshot = !args.Screenshot.empty();
  const std::u16string word = args.Words.empty() ? std::u16string() : NormaliseQuery(Join(args.Words));
  const TDatabaseSearch search = TDatabaseSearch::FromEnvironment(args.Db);
  const bool named = !search.Option.empty() || !search.Variable.empty();
  std::string named_path;
  if (screenshot || named) {
    // Said on stderr, not in a message box: a damaged or missing file named on the
    // command line, or any problem while nobody watches.
    try {
      named_path = LocateDatabase(search);
      TLxDatabase check;
      OpenDatabase(check, named_path);
    } catch (const ELxError& e) {
      return Fail(e.what(), kExitDataError);
    }
  }

  // Qt keeps references to these for the application's life; it gets no options of ours.
  static int qt_argc = 1;
  static char* qt_argv[] = {argv[0], nullptr};
  QApplication app(qt_argc, qt_argv);
  QApplication::setApplicationName(QStringLiteral("Lexivo"));
  QApplication::setDesktopFileName(QStringLiteral("lexivo"));

  // A picture shows the default options: the settings live in a folder that goes.
  QTemporaryDir settings_dir;
  if (screenshot) {
    if (!settings_dir.isValid()) return Fail("cannot create a temporary folder", kExitDataError);
  }

  TWindowEnvironment environment = DesktopEnvironment(search);
  if (screenshot) {
    const std::filesystem::path root = settings_dir.path().toStdString();
    environment.Settings = std::make_shared<const TSettingData>(root, TSettingRoot{root / "user", false},
                                                                TSettingRoot{root / "machine", true});
  }

  int code = kExitOk;
  std::unique_ptr<TLxMainWindow> window;
  try {
    window = std::make_unique<TLxMainWindow>(environment, DesktopServices());
  } catch (const ELxAbort&) {
    return kExitDataError;  // the user has been told
  }
  TTheDi& form = window->Form();
  // A database named on the command line is used for this session; the settings keep
  // theirs.
  if (named && form.DatabaseFile() != Utf8ToUtf16(named_path)) form.LxDatabase().SetDatabaseFileName(named_path);
  if (english) {
    form.UsageFilter().SetEnglishLanguage(*english);
    form.UsageFilter().SetShowOpt(*english == TWordUsage::EngInt ? TLocaleShowOpt::FlagOtherLocales
                                                                 : TLocaleShowOpt::HideOtherLocales);
  }
  // A window of its own: the copy button copies instead of returning to a caller.
  form.SetCopyButtonClickAction(TCopyButtonPressAction::cbpCopyClipboard);
  if (screenshot) {
    // Nobody is there to answer a message box.
    window->OnError = [&code](const QString& message) {
      std::cerr << "lexivo: " << message.toStdString() << '\n';
      code = kExitDataError;
    };
    window->Shell().OnShowMessage = [&code](std::u16string_view text, TMessageButtons buttons) {
      std::cerr << "lexivo: " << Utf16ToUtf8(text) << '\n';
      code = kExitDataError;
      return buttons == TMessageButtons::YesNo ? TMessageAnswer::No : TMessageAnswer::Ok;
    };
  }
  if (screenshot && args.Maximized)
    window->showMaximized();
  else
    window->show();
  if (!word.empty()) window->Lookup(word);
  if (!screenshot) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(window.get(), &QObject::destroyed, &app, [] { QApplication::quit(); });
    window.release();  // deleted when it closes
    return app.exec();
  }

  // The picture is taken once the window is on its (possibly virtual) screen and the
  // events the show and the lookup queued have run.
  int tries = 0;
  QSize last_size;
  int still = 0;
  std::function<void()> take = [&] {
    QWindow* handle = window->windowHandle();
    // A maximized window is drawn once the window manager has given it its size and
    // the size has stayed for a while.
    still = window->size() == last_size ? still + 1 : 0;
    last_size = window->size();
    const bool settling = args.Maximized && (!window->isMaximized() || still < 20);
    if ((!handle || !handle->isExposed() || form.WantOnShow() || settling) && ++tries < 300) {
      QTimer::singleShot(10, window.get(), take);
      return;
    }
    if (code == kExitOk) {
      const std::string error = SaveScreenshot(*window, args.Screenshot);
      if (!error.empty()) code = Fail(error, kExitDataError);
    }
    QApplication::exit(code);
  };
  QTimer::singleShot(0, window.get(), take);
  app.exec();
  window.reset();
  return code;
}

// `--resident` and its flags; the single-dash spellings older launchers use are taken too.
int RunResidentFromArgs(int argc, char** argv) {
  TResidentStart start;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.size() > 1 && arg[0] == '-' && arg[1] != '-') arg = "-" + arg;
    if (arg == "--startup")
      start.Startup = true;
    else if (arg == "--restart")
      start.Restart = true;
    else if (arg == "--shownow")
      start.ShowNow = true;
    else if (arg == "--trace")
      start.Trace = true;
    else if (arg == "--db" && i + 1 < argc)
      start.DatabasePath = argv[++i];
    else if (arg.rfind("--db=", 0) == 0)
      start.DatabasePath = arg.substr(5);
    else
      return Fail("unknown argument \"" + std::string(argv[i]) + "\" for --resident", kExitUsage);
  }
  return RunResident(start);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc >= 2 && std::string_view(argv[1]) == "--resident") return RunResidentFromArgs(argc, argv);
    return Run(argc, argv);
  } catch (const EUsageError& e) {
    return Fail(e.what(), kExitUsage);  // a word that cannot be looked up, such as ""
  } catch (const std::exception& e) {
    return Fail(e.what(), kExitDataError);
  }
}
