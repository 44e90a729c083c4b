// TLxResident: the desktop-lookup resident's logic, headless. It turns each trigger (the
// hot key, the mouse trigger, the tray icon, a message from another process) into a
// capture of the word in the other program and a show of the dictionary window on it.
//
// Everything here runs on the GUI thread, except the capture itself: a capture asks other
// processes (the accessibility helper, the selection owners, the key sender) and may take
// up to the capture deadline, so it runs on a worker thread and its result comes back to
// the GUI thread through TResidentPlatform::Post. One capture runs at a time; a trigger
// that comes while one runs (a second hot key, auto-repeat, two triggers at once) is
// dropped.
//
// The platform objects and the view outlive the resident. The destructor waits for a
// running capture to end (at most its deadline).
#ifndef LEXIVO_DESKTOP_RESIDENT_H_
#define LEXIVO_DESKTOP_RESIDENT_H_

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "desktop/start_lookup_data.h"
#include "platform/desktop_triggers.h"
#include "platform/desktop_windows.h"
#include "platform/key_sender.h"
#include "platform/selections.h"
#include "platform/text_capture.h"
#include "window/window_settings.h"

namespace lexivo {

// What the resident asks of the user interface (on Linux, the Qt tray and the dictionary
// window). Called on the GUI thread only.
class TResidentView {
 public:
  virtual ~TResidentView() = default;

  // Shows the dictionary window on the capture: its word when it has one, else the window
  // as it was. The window is not modal for the resident: this returns at once.
  virtual void ShowDictionary(const TStartLookupData& data) = 0;
  // Opens a web address (http or https only) in the user's browser.
  virtual void OpenAddress(const std::string& url) = 0;
  // An information message for the user, titled "Lexivo" (the hot key moved to another
  // key, no tray host).
  virtual void Tell(const std::u16string& text) = 0;
  // The state the tray's menu and tip show changed (hot keys enabled, the balloon text).
  virtual void StateChanged() = 0;
  // Stores the resident's settings in the user's settings store.
  virtual void SaveSettings(const TResidentSettings& settings) = 0;
};

// The desktop the resident works on. Any member may be a fake in tests.
struct TResidentPlatform {
  TDesktopTriggers& Triggers;
  TDesktopWindows& Windows;
  TSelections& Selections;
  TTextCapture& Capture;
  TKeySender& Keys;
  // Runs `task` on the GUI thread later (a queued call on the event loop). Called from
  // the capture's worker thread.
  std::function<void(std::function<void()> task)> Post;
  // This process's id: the resident's own windows are never captured from.
  int32_t OwnPid = 0;
};

struct TResidentOptions {
  TResidentSettings Settings;
  bool GetSelText = true;          // the tray's activation captures the selection first
  bool LookupClipboard = false;    // a changed clipboard is looked up at the tray's activation
  // How long a capture may take before the window opens without a word.
  std::chrono::milliseconds CaptureDeadline{1500};
  // The address a web lookup appends the URL-encoded word to.
  std::string WebLookupAddress = "https://en.wiktionary.org/wiki/Special:Search?search=";
  // One JSON line per capture (trigger, method, word, context, window class) for tests
  // and the bench; empty = no trace.
  std::function<void(const std::string& line)> Trace;
};

class TLxResident {
 public:
  TLxResident(TResidentPlatform platform, TResidentView& view, TResidentOptions options);
  ~TLxResident();
  TLxResident(const TLxResident&) = delete;
  TLxResident& operator=(const TLxResident&) = delete;

  // Installs the trigger handler and registers the hot key and the mouse trigger from the
  // settings (a taken hot key moves to Ctrl+Alt+letter, is stored and announced once).
  void Start();

  // The tray icon's activation (left click; `web` for the middle click), the menu's "Show
  // Lexivo..." / "Look on the Web...", and a second start of the resident: captures the
  // selection of the top program window when "Get sel text" is set, else shows the window.
  void ShowOrCapture(bool web);
  // "lexivo show WORD", ShowLexivoTray(W): shows the window on `word` (through SetWord;
  // empty or no word: the window as it was). `return_window` is only a hint of where a
  // replacement goes.
  void ShowWord(std::u16string_view word, uintptr_t return_window);
  // "lexivo lookup-selection" (a desktop's own shortcut): the keyboard capture of the
  // active window, as the hot key does.
  void LookupSelection();

  // The menu's "Disable hot keys" / "Enable hot keys".
  bool HotKeysEnabled() const;
  void SetHotKeysEnabled(bool enabled);
  // The menu's "Disable direct program links" / "Enable direct program links": whether
  // captures read the other program's text through the accessibility interface ("Disable
  // COM" stored as the opposite). Switching stores the settings.
  bool DirectLinks() const;
  void SetDirectLinks(bool enabled);
  // The hot-key dialog's OK: stores the new triggers and registers them. Refuses (false)
  // a hot key UsableHotKey refuses or a plain left or right click.
  bool ChangeTriggers(int32_t hot_key, int32_t mouse_trigger);
  const TResidentSettings& Settings() const;
  // The tray tip's text for the current triggers.
  std::string BalloonText() const;
  // A capture is running.
  bool Capturing() const;

 private:
  struct TState;
  std::unique_ptr<TState> state_;
};

}  // namespace lexivo

#endif  // LEXIVO_DESKTOP_RESIDENT_H_
