// TQtResidentView: what the desktop-lookup resident shows, on Qt. The dictionary window
// is made on the first lookup and kept (hidden when the user closes it) for the next one,
// so that a lookup from another program opens at once; a window that could not be made
// (no database, the user cancelled) is tried again on the next lookup.
//
// GUI thread only.
#ifndef LEXIVO_QT_RESIDENT_VIEW_H_
#define LEXIVO_QT_RESIDENT_VIEW_H_

#include <functional>
#include <memory>
#include <string>

#include "desktop/resident.h"
#include "qt/lx_main_window.h"
#include "window/setting_file.h"

namespace lexivo {

class TQtResidentView : public TResidentView {
 public:
  // `environment` and `services` make the dictionary window; `settings` is where the
  // resident's settings are stored; `trace`, when set, gets a JSON line for each window
  // shown (tests read it).
  TQtResidentView(TWindowEnvironment environment, TDesktopServices services, std::shared_ptr<const TSettingData> settings,
                  std::function<void(const std::string&)> trace = {});
  ~TQtResidentView() override;

  void ShowDictionary(const TStartLookupData& data) override;
  void OpenAddress(const std::string& url) override;
  void Tell(const std::u16string& text) override;
  void StateChanged() override;
  void SaveSettings(const TResidentSettings& settings) override;

  // Called by StateChanged (the tray follows the resident's state).
  std::function<void()> OnStateChanged;
  // How Tell reaches the user; by default a message box without a parent.
  std::function<void(const QString&)> OnTell;

  // The dictionary window, null before the first lookup.
  TLxMainWindow* Window() const { return FWindow.get(); }

 private:
  TLxMainWindow* EnsureWindow();

  TWindowEnvironment FEnvironment;
  TDesktopServices FServices;
  std::shared_ptr<const TSettingData> FSettings;
  std::function<void(const std::string&)> FTrace;
  std::unique_ptr<TLxMainWindow> FWindow;
};

}  // namespace lexivo

#endif  // LEXIVO_QT_RESIDENT_VIEW_H_
