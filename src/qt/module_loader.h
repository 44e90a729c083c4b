// Loading the window's optional modules (the HTML view, the audio player): shared
// objects that bring large libraries with them (Qt WebEngine, Qt Multimedia) and are
// loaded only when first needed, so that the window starts without them. A module is
// looked for beside this code (the program, or the library a host loaded), beside the
// program, then in the installed module folder.
//
// GUI thread only.
#ifndef LEXIVO_QT_MODULE_LOADER_H_
#define LEXIVO_QT_MODULE_LOADER_H_

#include <QString>

namespace lexivo {

// The address of `symbol` in the module `file` ("lexivo_html.so"), loading it once for
// the process; nothing when it cannot be found or loaded, `error` then says why.
void* ModuleSymbol(const char* file, const char* symbol, QString* error);

}  // namespace lexivo

#endif  // LEXIVO_QT_MODULE_LOADER_H_
