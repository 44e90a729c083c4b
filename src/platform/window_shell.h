// TWindowShell: the dictionary window as a whole and the desktop around it, as the
// window's lifecycle sees them: the frame's bounds and state on its screen, the height
// of the definitions panel, message boxes, the dialog that picks a database file, the
// clipboard's text, and the message posted once the window has been painted after a
// show. The window logic (window/lx_dll_form.h) reaches the desktop only through this
// and TWindowControls; the Qt front end implements both, tests a recording fake
// (platform/testing/fake_window_shell.h).
//
// Bounds are in device-independent pixels. Used from the window's thread only; none of
// the operations throws.
#ifndef LEXIVO_PLATFORM_WINDOW_SHELL_H_
#define LEXIVO_PLATFORM_WINDOW_SHELL_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/bounds.h"

namespace lexivo {

enum class TMessageIcon : uint8_t { Error, Information, Question };
enum class TMessageButtons : uint8_t { Ok, YesNo };
enum class TMessageAnswer : uint8_t { Ok, Yes, No };

class TWindowShell {
 public:
  virtual ~TWindowShell() = default;

  // The bounds of the window's client area (without the frame the desktop draws around
  // it) in its normal (not maximized) state; what is set is what is read back.
  virtual TBounds WindowBounds() const = 0;
  virtual void SetWindowBounds(const TBounds& bounds) = 0;
  virtual bool Maximized() const = 0;
  virtual void SetMaximized(bool maximized) = 0;
  // Keeps the window above other windows, or stops doing so.
  virtual void SetStayOnTop(bool on_top) = 0;
  // The smallest size the user can give the window.
  virtual void SetMinimumSize(int width, int height) = 0;
  // The whole screen the window is on, and the part of it that the window's client area
  // may use (without panels and docks, and leaving room for the window's frame).
  virtual TBounds ScreenBounds() const = 0;
  virtual TBounds WorkArea() const = 0;
  // All screens together (the virtual desktop).
  virtual TBounds DesktopBounds() const = 0;

  // The definitions panel's height, and the height of the page that holds it and the
  // relation tabs.
  virtual int DefPanelHeight() const = 0;
  virtual void SetDefPanelHeight(int height) = 0;
  virtual void SetDefPanelMinimumHeight(int height) = 0;
  virtual int MainPageHeight() const = 0;
  // The copy button's size: the window's minimum sizes are measured in it.
  virtual int CopyButtonWidth() const = 0;
  virtual int CopyButtonHeight() const = 0;

  virtual void SetCaption(std::u16string_view caption) = 0;
  // A message box titled "Lexivo" over the window; returns the button pressed (Esc and
  // closing give No for Yes/No and Ok otherwise).
  virtual TMessageAnswer ShowMessage(std::u16string_view text, TMessageIcon icon,
                                     TMessageButtons buttons) = 0;
  // A file dialog for a "Lexivo Database (*.lx6)" that must exist, starting in
  // `start_folder`; nothing when the user cancels.
  virtual std::optional<std::u16string> ChooseDatabaseFile(std::u16string_view start_folder) = 0;
  // The clipboard's plain text; empty when it holds none.
  virtual std::u16string ClipboardText() const = 0;
  // Posts `msg` to the window a little after the current paint, and only while the
  // window exists.
  virtual void PostMessageLater(uint32_t msg) = 0;
};

}  // namespace lexivo

#endif  // LEXIVO_PLATFORM_WINDOW_SHELL_H_
