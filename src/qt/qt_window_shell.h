// TQtWindowShell: the dictionary window's frame and the desktop around it
// (platform/window_shell.h) over Qt: the frame's bounds, maximized state and stacking
// through the top-level widget, the screens through QScreen, message boxes titled
// "Lexivo", the database file dialog, the clipboard, and messages posted after a paint.
//
// The widgets stay owned by the window; they must outlive this object. GUI thread only.
#ifndef LEXIVO_QT_QT_WINDOW_SHELL_H_
#define LEXIVO_QT_QT_WINDOW_SHELL_H_

#include <cstdint>
#include <functional>

#include <QPushButton>
#include <QSplitter>
#include <QWidget>

#include "platform/window_shell.h"

namespace lexivo {

// The widgets the shell measures: the window, the splitter between the definitions
// (its first pane) and the relation tabs, and the copy button.
struct TQtShellWidgets {
  QWidget* Window = nullptr;
  QSplitter* Splitter = nullptr;
  QPushButton* CopyButton = nullptr;
};

class TQtWindowShell : public TWindowShell {
 public:
  // REQUIRES: every widget of `widgets` is set.
  explicit TQtWindowShell(const TQtShellWidgets& widgets) : W(widgets) {}

  TBounds WindowBounds() const override;
  void SetWindowBounds(const TBounds& bounds) override;
  bool Maximized() const override;
  void SetMaximized(bool maximized) override;
  void SetStayOnTop(bool on_top) override;
  void SetMinimumSize(int width, int height) override;
  TBounds ScreenBounds() const override;
  TBounds WorkArea() const override;
  TBounds DesktopBounds() const override;

  int DefPanelHeight() const override;
  void SetDefPanelHeight(int height) override;
  void SetDefPanelMinimumHeight(int height) override;
  int MainPageHeight() const override;
  int CopyButtonWidth() const override;
  int CopyButtonHeight() const override;

  void SetCaption(std::u16string_view caption) override;
  TMessageAnswer ShowMessage(std::u16string_view text, TMessageIcon icon, TMessageButtons buttons) override;
  std::optional<std::u16string> ChooseDatabaseFile(std::u16string_view start_folder) override;
  std::u16string ClipboardText() const override;
  void PostMessageLater(uint32_t msg) override;

  // Whether the window is kept above others (as last set).
  bool StayOnTop() const { return FOnTop; }
  // A message posted with PostMessageLater arrives (only while the window exists).
  std::function<void(uint32_t)> OnMessage;
  // Replaces the message box where nobody can answer one (screenshots, tests): gets
  // the text and returns the answer.
  std::function<TMessageAnswer(std::u16string_view text, TMessageButtons buttons)> OnShowMessage;

 private:
  TQtShellWidgets W;
  bool FOnTop = false;
};

// Stay-on-top is off while a dialog of the window is open (the window would cover it),
// and back on when the guard goes, unless Dismiss() was called (the dialog changed the
// option itself).
class TStayOnTopPause {
 public:
  explicit TStayOnTopPause(TQtWindowShell& shell) : FShell(shell), FWasOnTop(shell.StayOnTop()) {
    if (FWasOnTop) FShell.SetStayOnTop(false);
  }
  ~TStayOnTopPause() {
    if (FWasOnTop && !FDismissed) FShell.SetStayOnTop(true);
  }
  TStayOnTopPause(const TStayOnTopPause&) = delete;
  TStayOnTopPause& operator=(const TStayOnTopPause&) = delete;
  void Dismiss() { FDismissed = true; }

 private:
  TQtWindowShell& FShell;
  const bool FWasOnTop;
  bool FDismissed = false;
};

}  // namespace lexivo

#endif  // LEXIVO_QT_QT_WINDOW_SHELL_H_
