#include "qt/resident_app.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>

#include "desktop/hot_key_code.h"
#include "desktop/resident.h"
#include "desktop/resident_message.h"
#include "platform/linux/atspi_text_capture.h"
#include "platform/linux/display.h"
#include "platform/linux/espeak_speech.h"
#include "platform/linux/hunspell_spell_checker.h"
#include "platform/linux/qt_accessibility_switch.h"
#include "platform/linux/resident_program.h"
#include "platform/linux/resident_socket.h"
#include "platform/linux/xcb_desktop_triggers.h"
#include "platform/linux/xcb_desktop_windows.h"
#include "platform/linux/xcb_selections.h"
#include "platform/linux/xcb_trigger_pump.h"
#include "platform/linux/xtest_key_sender.h"
#include "qt/help_viewer.h"
#include "qt/hot_key_dialog.h"
#include "qt/resident_accessibility.h"
#include "qt/resident_tray.h"
#include "qt/resident_view.h"
#include "window/database_locator.h"
#include "window/desktop_environment.h"
#include "window/setting_file.h"
#include "window/window_settings.h"

namespace lexivo {

namespace {

// Where no keys can be synthesised (no XTest, Wayland): every send fails, nothing is held.
class TNoKeySender final : public TKeySender {
 public:
  uint32_t ModifiersDown() override { return 0; }
  uint32_t WaitForModifierRelease(uint32_t, std::chrono::milliseconds) override { return 0; }
  bool ReleaseModifiers(uint32_t) override { return false; }
  bool Send(std::span<const TKeyEvent>) override { return false; }
  std::optional<TKeyForChar> KeyForChar(char32_t) override { return std::nullopt; }
};

// The end of the session (SIGTERM, SIGHUP) and Ctrl+C reach the Qt loop through a socket
// pair: a signal handler may only write.
int g_signal_pipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(g_signal_pipe[1], &byte, 1);
}

std::unique_ptr<QSocketNotifier> QuitOnSignals() {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signal_pipe) != 0) return nullptr;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(signal, &action, nullptr);
  auto notifier = std::make_unique<QSocketNotifier>(g_signal_pipe[0], QSocketNotifier::Read);
  QObject::connect(notifier.get(), &QSocketNotifier::activated, [] {
    char buffer[16];
    while (::read(g_signal_pipe[0], buffer, sizeof buffer) > 0) {
    }
    QCoreApplication::quit();
  });
  return notifier;
}

TDesktopServices DesktopServices() {
  TDesktopServices services;
  services.MakeSpellChecker = CreateSpellChecker;
  services.MakeSpeech = [] { return std::make_unique<TEspeakSpeech>(); };
  return services;
}

// The resident's options from the settings store, and whether the balloon is still to be
// shown (the first run: "Balloon" is written then, so that it shows once).
TResidentOptions LoadOptions(const TSettingData& data, bool& balloon) {
  TResidentOptions options;
  TSettingFile user = data.GetSettingFile();
  TSettingFile machine = data.GetMachineSettingFile();
  const bool user_open = user.OpenKeyReadOnly(kRegKey);
  const bool machine_open = machine.OpenKeyReadOnly(kRegKey);
  if (user_open) {
    options.Settings.Load(user, machine_open ? &machine.Store() : nullptr);
    options.GetSelText = user.TryReadInteger(u"Get sel text").value_or(1) != 0;
    options.LookupClipboard = user.TryReadInteger(u"Lookup clipboard").value_or(0) != 0;
  } else if (machine_open) {
    options.Settings.Load(machine, nullptr);
  }
  balloon = !(user_open && user.ValueExists(u"Balloon"));
  if (balloon) {
    try {
      TSettingFile file = data.GetSettingFile();
      if (file.OpenKey(kRegKey, true)) {
        file.WriteInteger(u"Balloon", 1);
        file.Commit();
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "lexivo: %s\n", e.what());
    }
  }
  return options;
}

// What a message from another process asks of the resident.
void Deliver(TLxResident& resident, const TResidentMessage& message) {
  switch (message.Kind) {
    case TResidentMessageKind::Show:
      resident.ShowWord(u"", 0);
      return;
    case TResidentMessageKind::ShowWord:
      resident.ShowWord(message.Text, message.Return);
      return;
    case TResidentMessageKind::Keyboard:
      resident.LookupSelection();
      return;
    case TResidentMessageKind::ShowNow:
      resident.ShowOrCapture(false);
      return;
    case TResidentMessageKind::KeyboardWord:
      // The sender's word when it has one, else what the keyboard capture finds.
      if (message.Text.empty())
        resident.LookupSelection();
      else
        resident.ShowWord(message.Text, message.Return);
      return;
    case TResidentMessageKind::Unknown:
      return;
  }
}

void TraceLine(const std::string& line) {
  std::cerr << line << std::endl;  // flushed: tests read it as it comes
}

// An exception that escapes an event's handler ends the loop and marks the resident
// failed, so that a fresh one replaces it (RestartResident bounds how often).
class TResidentApplication final : public QApplication {
 public:
  using QApplication::QApplication;
  bool Failed = false;

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "lexivo: the resident failed: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "lexivo: the resident failed\n");
    }
    Failed = true;
    QCoreApplication::exit(3);
    return false;
  }
};

}  // namespace

int RunResident(const TResidentStart& start) {
  if (!DisplayAvailable()) {
    std::fprintf(stderr, "lexivo: the resident needs a desktop: $DISPLAY and $WAYLAND_DISPLAY are unset\n");
    return 2;
  }

  // One resident a user: a second start hands the running one its request and ends
  // (quietly at login), --restart waits for the running one to go first.
  TResidentClaimOptions claim_options;
  claim_options.Restart = start.Restart;
  if (!start.Startup) {
    TResidentMessage show_now;
    show_now.Kind = TResidentMessageKind::ShowNow;
    claim_options.Greeting = EncodeResidentMessage(show_now);
  }
  TResidentClaim claim;
  try {
    claim = ClaimResident(claim_options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lexivo: the resident cannot start: %s\n", e.what());
    return 1;
  }
  if (!claim.Listener) {
    if (!start.Startup) {
      if (claim.OtherPid != 0)
        std::fprintf(stderr, "lexivo: the resident runs already (process %d); it shows its window\n", claim.OtherPid);
      else
        std::fprintf(stderr, "lexivo: the resident runs already\n");
    }
    return 0;
  }

  // Qt keeps references to these for the application's life.
  static int qt_argc = 1;
  static char name[] = "lexivo";
  static char* qt_argv[] = {name, nullptr};
  TResidentApplication app(qt_argc, qt_argv);
  QApplication::setApplicationName(QStringLiteral("Lexivo"));
  QApplication::setDesktopFileName(QStringLiteral("lexivo"));
  // The dictionary window and the dialogs come and go; the resident stays.
  QApplication::setQuitOnLastWindowClosed(false);
  const std::unique_ptr<QSocketNotifier> session_end = QuitOnSignals();

  const auto settings = std::make_shared<const TSettingData>(TSettingData::ForThisProgram());
  bool balloon = false;
  TResidentOptions options = LoadOptions(*settings, balloon);
  const std::function<void(const std::string&)> trace = start.Trace ? TraceLine : nullptr;
  options.Trace = trace;

  // The desktop's real objects. Each answers "none" without an X display (Wayland).
  TXcbDesktopTriggers triggers;
  const std::unique_ptr<QSocketNotifier> pump = PumpOnQtLoop(triggers);
  if (pump) {
    // The X server went (the session ended): the resident ends with it.
    QObject::connect(pump.get(), &QSocketNotifier::activated, &app, [&triggers] {
      if (triggers.Lost()) QCoreApplication::quit();
    });
  }
  TXcbDesktopWindows windows;
  TXcbSelections selections;
  TAtspiTextCapture capture;
  // The helper starts now, not at the first capture: starting the accessibility library
  // takes longer than a capture, and at login, with other programs starting, can take
  // longer than the first capture's deadline.
  capture.Prestart();
  std::unique_ptr<TKeySender> keys = TXTestKeySender::Open();
  if (!keys) keys = std::make_unique<TNoKeySender>();
  TResidentPlatform platform{
      triggers, windows, selections, capture, *keys,
      [](std::function<void()> task) { QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection); },
      static_cast<int32_t>(::getpid())};

  TWindowEnvironment environment = DesktopEnvironment(TDatabaseSearch::FromEnvironment(start.DatabasePath));
  environment.Settings = settings;
  TQtResidentView view(environment, DesktopServices(), settings, trace);

  auto resident = std::make_unique<TLxResident>(platform, view, options);

  QPointer<THotKeyDialog> dialog;
  TResidentTray::TActions actions;
  actions.ShowOrCapture = [&resident](bool web) { resident->ShowOrCapture(web); };
  actions.State = [&] {
    TTrayState state;
    state.HotKeysEnabled = resident->HotKeysEnabled();
    state.DirectLinksEnabled = resident->DirectLinks();
    state.Balloon = resident->BalloonText();
    return state;
  };
  actions.Command = [&](TTrayCommand command) {
    switch (command) {
      case TTrayCommand::HotKey: {
        if (dialog) {
          dialog->show();
          dialog->raise();
          dialog->activateWindow();
          return;
        }
        // The hot key is let go while the dialog is open, so that it can be pressed there.
        const bool enabled = resident->HotKeysEnabled();
        if (enabled) resident->SetHotKeysEnabled(false);
        const TResidentSettings& current = resident->Settings();
        dialog = new THotKeyDialog(current.HotKey, current.MHotKey);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, &QDialog::finished, &app, [&resident, &dialog, enabled](int result) {
          if (result == QDialog::Accepted && dialog) resident->ChangeTriggers(dialog->HotKey(), dialog->MouseTrigger());
          resident->SetHotKeysEnabled(enabled);
        });
        dialog->show();
        return;
      }
      case TTrayCommand::HotKeys:
        resident->SetHotKeysEnabled(!resident->HotKeysEnabled());
        return;
      case TTrayCommand::DirectLinks:
        resident->SetDirectLinks(!resident->DirectLinks());
        return;
      case TTrayCommand::Help: {
        for (const QString& file : HelpCandidates(QString())) {
          if (!QFileInfo(file).isFile()) continue;
          auto* help = new THelpViewer(file, nullptr);
          help->setAttribute(Qt::WA_DeleteOnClose);
          help->show();
          return;
        }
        view.Tell(u"The help was not found.");
        return;
      }
      case TTrayCommand::About: {
        auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("About Lexivo"),
                                    QStringLiteral("<b>Lexivo</b><br>An English dictionary and thesaurus.<br><br>"
                                                   "Look a word up in any program: point at it and press the hot "
                                                   "key, or click it with the mouse trigger."),
                                    QMessageBox::Ok);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
        return;
      }
      case TTrayCommand::Exit:
        // At once, whatever window or box is open.
        QCoreApplication::quit();
        return;
      default:
        return;
    }
  };
  // The triggers first: the tray's balloon names those in force.
  resident->Start();
  TResidentTray tray(actions, balloon);

  // Messages from other Lexivo processes (lexivo show, the library's exports, a second
  // start); each is answered on receipt, and one the resident does not know is refused.
  QSocketNotifier messages(claim.Listener->Fd(), QSocketNotifier::Read);
  QObject::connect(&messages, &QSocketNotifier::activated, &app, [&] {
    claim.Listener->ReadReady([&](const TResidentFrame& frame) {
      const std::optional<TResidentMessage> message = DecodeResidentMessage(frame.Line);
      if (!message) return false;
      // Acted on once the reply went out: the sender never waits for a capture.
      QTimer::singleShot(0, &app, [&resident, m = *message] { Deliver(*resident, m); });
      return message->Kind != TResidentMessageKind::Unknown;
    });
  });
  view.OnStateChanged = [&tray] { tray.Update(); };

  // Words are read through the desktop's accessibility service: ask once to turn it on.
  // The question waits on its own; the triggers work meanwhile.
  TQtAccessibilitySwitch accessibility;
  QPointer<QMessageBox> question;
  if (AccessibilityQuestionDue(accessibility, *settings)) {
    question = new QMessageBox(QMessageBox::Question, QStringLiteral("Lexivo"),
                               QString::fromStdU16String(kAccessibilityQuestion));
    QPushButton* turn_on = question->addButton(QStringLiteral("Turn on"), QMessageBox::AcceptRole);
    QPushButton* not_now = question->addButton(QStringLiteral("Not now"), QMessageBox::RejectRole);
    question->setDefaultButton(turn_on);
    question->setEscapeButton(not_now);
    question->setAttribute(Qt::WA_DeleteOnClose);
    QMessageBox* box = question;
    QObject::connect(box, &QMessageBox::finished, &app, [&, box, turn_on] {
      const bool on = box->clickedButton() == turn_on;
      const bool done = AnswerAccessibilityQuestion(accessibility, *settings, on);
      if (trace) trace(on ? R"({"event": "accessibility", "answer": "on"})" : R"({"event": "accessibility", "answer": "not now"})");
      if (!done) view.Tell(u"The desktop's accessibility service could not be turned on.");
    });
    question->show();
    if (trace) trace(R"({"event": "question", "about": "accessibility"})");
  }

  tray.Update();
  if (trace) trace(R"({"event": "ready"})");
  if (start.ShowNow) QTimer::singleShot(0, &app, [&resident] { resident->ShowOrCapture(false); });

  const int code = QApplication::exec();
  // No message is taken once the loop has ended: the socket goes first.
  claim.Listener->Close();
  // The resident first: it waits for a running capture, which posts to nothing after.
  if (dialog) delete dialog.data();
  if (question) delete question.data();
  resident.reset();
  if (app.Failed) {
    // Its own program by argv, never this process's argv[0] (a host's, in a library).
    std::string why;
    if (!RestartResident(why)) std::fprintf(stderr, "lexivo: %s\n", why.c_str());
  }
  return code;
}

}  // namespace lexivo
