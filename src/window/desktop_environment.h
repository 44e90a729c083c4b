// The environment of a dictionary window on the desktop, as both lexivo-gui and the
// library for host programs give it: the database found as the command line finds it,
// the installed data folder, and the dialogs starting in the user's home folder.
#ifndef LEXIVO_WINDOW_DESKTOP_ENVIRONMENT_H_
#define LEXIVO_WINDOW_DESKTOP_ENVIRONMENT_H_

#include "window/database_locator.h"
#include "window/lx_dll_form.h"

namespace lexivo {

// FindDatabase gives the file LocateDatabase(search) names, or nothing when it finds
// none or the one it finds cannot be read. Not in the resident.
TWindowEnvironment DesktopEnvironment(const TDatabaseSearch& search);

}  // namespace lexivo

#endif  // LEXIVO_WINDOW_DESKTOP_ENVIRONMENT_H_
