// RunResident: the desktop-lookup resident as a program (`lexivo resident`, which becomes
// `lexivo-gui --resident`). It claims the user's single instance, makes the desktop's real
// objects (the X11 triggers, windows, selections and key sender, the accessibility capture
// helper), the resident's logic over them, the tray icon and the dictionary window, and
// runs the Qt loop until the user exits, the session ends (SIGTERM, SIGHUP) or the X
// server goes.
#ifndef LEXIVO_QT_RESIDENT_APP_H_
#define LEXIVO_QT_RESIDENT_APP_H_

#include <string>

namespace lexivo {

struct TResidentStart {
  bool Startup = false;  // started with the session: a second start stays silent
  bool Restart = false;  // waits for a running resident to end first
  bool ShowNow = false;  // shows the window (or captures the selection) at once
  bool Trace = false;    // a JSON line for each capture and show on the standard error
  std::string DatabasePath;  // the database for the dictionary window; empty: the usual places
};

// Runs the resident until it ends; returns the process's exit status (0 ended normally,
// 2 no X display).
int RunResident(const TResidentStart& start);

}  // namespace lexivo

#endif  // LEXIVO_QT_RESIDENT_APP_H_
