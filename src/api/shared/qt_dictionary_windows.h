// TQtDictionaryWindows: the dictionary windows that the exports show, as Qt widgets in
// the host's process. It makes the Qt application when the host has none (and keeps it
// for the life of the process), finds the database as the command line does but beside
// the library instead of the executable, and tells the user of failures in a message box
// without a parent (on the standard error when there is no display).
//
// The thread that runs the host's windows only.
#ifndef LEXIVO_API_SHARED_QT_DICTIONARY_WINDOWS_H_
#define LEXIVO_API_SHARED_QT_DICTIONARY_WINDOWS_H_

#include "api/export_calls.h"
#include "window/lx_dll_form.h"

namespace lexivo {

class TQtDictionaryWindows : public TDictionaryWindows {
 public:
  static TQtDictionaryWindows& Instance();
  // True when the caller may show windows: there is no Qt application yet (one will be
  // made on this thread), or this is its thread.
  static bool OnWindowThread();

  TModalOutcome RunModal(const TModalRequest& request) override;
  uintptr_t ShowModeless(std::u16string_view word) override;
  void ShowFailure(std::u16string_view caption, std::u16string_view text) override;

 private:
  // Makes the Qt application when there is none. Throws EWindowStartError when there is
  // no display or the host runs Qt without widgets.
  static void EnsureApplication();
  static TWindowEnvironment Environment();
};

}  // namespace lexivo

#endif  // LEXIVO_API_SHARED_QT_DICTIONARY_WINDOWS_H_
