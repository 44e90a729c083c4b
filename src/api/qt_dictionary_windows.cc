#include "api/qt_dictionary_windows.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include "database_locator.h"
#include "platform/linux/display.h"
#include "platform/linux/espeak_speech.h"
#include "platform/linux/hunspell_spell_checker.h"
#include "qt/lx_main_window.h"
#include "util/text.h"

namespace lexivo {

namespace {

// The folder this library was loaded from: a database beside it is found as one beside
// the lexivo program is.
std::string LibraryDir() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&LibraryDir), &info) == 0 || !info.dli_fname) return "";
  std::error_code ec;
  const std::filesystem::path file = std::filesystem::canonical(info.dli_fname, ec);
  return ec ? "" : file.parent_path().string();
}

}  // namespace

TQtDictionaryWindows& TQtDictionaryWindows::Instance() {
  static TQtDictionaryWindows windows;
  return windows;
}

bool TQtDictionaryWindows::OnWindowThread() {
  return !QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread();
}

void TQtDictionaryWindows::EnsureApplication() {
  if (QCoreApplication::instance()) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
      throw EWindowStartError("the program runs Qt without widgets");
    return;
  }
  // Qt ends the process when it finds no display; the caller gets a 0 instead.
  if (!DisplayAvailable()) throw EWindowStartError("no display");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // Qt keeps references to these for the application's life.
  static int argc = 1;
  static char name[] = "lexivo";
  static char* argv[] = {name, nullptr};
  // Kept for the life of the process: the host may call again, and Qt cannot be
  // started twice in one process.
  auto* app = new QApplication(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral("lexivo"));
  app->setQuitOnLastWindowClosed(false);
}

namespace {

// The desktop's spell checker (hunspell) and speech (espeak-ng) for the windows.
TDesktopServices DesktopServices() {
  TDesktopServices services;
  services.MakeSpellChecker = CreateSpellChecker;
  services.MakeSpeech = [] { return std::make_unique<TEspeakSpeech>(); };
  return services;
}

}  // namespace

TWindowEnvironment TQtDictionaryWindows::Environment() {
  TWindowEnvironment env;
  env.InResident = false;
  env.FindDatabase = []() -> std::optional<std::u16string> {
    TDatabaseSearch search = TDatabaseSearch::FromEnvironment("");
    // The host's own folder means nothing to us; the library's does.
    const std::string exe = ExecutableDir();
    if (!exe.empty()) std::erase(search.Places, exe + "/lexivo.lx6");
    const std::string lib = LibraryDir();
    if (!lib.empty()) search.Places.push_back(lib + "/lexivo.lx6");
    try {
      return Utf8ToUtf16(LocateDatabase(search));
    } catch (const std::exception&) {
      return std::nullopt;
    }
  };
  env.SystemFolder = "/usr/share/lexivo";
  if (const char* home = std::getenv("HOME")) env.DialogFolder = Utf8ToUtf16(home);
  return env;
}

TModalOutcome TQtDictionaryWindows::RunModal(const TModalRequest& request) {
  EnsureApplication();
  auto window = std::make_unique<TLxMainWindow>(Environment(), DesktopServices());
  TTheDi& form = window->Form();
  form.SetCopyButtonClickAction(request.ReplaceMode ? TCopyButtonPressAction::cbpCloseAndReturn
                                                    : TCopyButtonPressAction::cbpCopyClipboard);
  if (request.Minimized)
    window->setWindowState(Qt::WindowMinimized);
  else if (!request.Word.empty())
    form.SetLookupWord(request.Word);
  TModalOutcome outcome;
  outcome.Result = window->RunModal();
  if (outcome.Result == TModalResult::Ok) outcome.Selected = form.GetSelectedText();
  return outcome;
}

uintptr_t TQtDictionaryWindows::ShowModeless(std::u16string_view word) {
  EnsureApplication();
  auto window = std::make_unique<TLxMainWindow>(Environment(), DesktopServices());
  // Closing the window destroys it, so that its options and place are written.
  window->setAttribute(Qt::WA_DeleteOnClose);
  const uintptr_t id = window->winId();
  if (!word.empty()) window->Form().SetLookupWord(word);
  window.release()->show();
  return id;
}

void TQtDictionaryWindows::ShowFailure(std::u16string_view caption, std::u16string_view text) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    std::fprintf(stderr, "lexivo: %s: %s\n", Utf16ToUtf8(caption).c_str(), Utf16ToUtf8(text).c_str());
    return;
  }
  QMessageBox box(QMessageBox::Warning, QString::fromStdU16String(std::u16string(caption)),
                  QString::fromStdU16String(std::u16string(text)), QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace lexivo
