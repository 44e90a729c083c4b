// TXcbDesktopTriggers: hot keys and mouse triggers on X11 (platform/desktop_triggers.h),
// as passive grabs on the root window over a connection of its own. A key is grabbed on
// every keycode that types its keysym, for each state of Caps Lock and Num Lock; a change
// of keyboard map grabs again. Auto-repeat is detected (XKB) and ignored. A mouse
// trigger's click is consumed: the window under the pointer sees neither press nor
// release.
//
// On the GUI thread: the owner watches Fd() for input and calls ProcessEvents(), which
// calls the handler (xcb_trigger_pump.h does this on a Qt event loop). Under Wayland, or
// without an X display, every grab answers Unsupported.
#ifndef LEXIVO_PLATFORM_LINUX_XCB_DESKTOP_TRIGGERS_H_
#define LEXIVO_PLATFORM_LINUX_XCB_DESKTOP_TRIGGERS_H_

#include <memory>
#include <set>
#include <vector>

#include "platform/desktop_triggers.h"
#include "platform/linux/xcb_connection.h"

struct xkb_context;
struct xkb_keymap;

namespace lexivo {

class TXcbDesktopTriggers : public TDesktopTriggers {
 public:
  TXcbDesktopTriggers();
  ~TXcbDesktopTriggers() override;

  // The connection's file descriptor to watch for input; -1 without a display.
  int Fd() const;
  // Handles every event that has arrived, calling the handler for triggers.
  void ProcessEvents();

  void SetHandler(THandler handler) override { handler_ = std::move(handler); }
  TGrabResult GrabHotKey(const THotKey& key) override;
  void UngrabHotKey(const THotKey& key) override;
  TGrabResult GrabMouseTrigger(const TMouseTrigger& trigger) override;
  void UngrabMouseTrigger(const TMouseTrigger& trigger) override;

 private:
  struct TKeyGrab {
    THotKey Key;
    std::vector<xcb_keycode_t> Keycodes;
  };
  bool Usable() const { return conn_ != nullptr && !conn_->Broken(); }
  std::vector<xcb_keycode_t> KeycodesOf(uint32_t keysym);
  bool GrabKeycodes(const std::vector<xcb_keycode_t>& keycodes, uint16_t modifiers);
  void UngrabKeycodes(const std::vector<xcb_keycode_t>& keycodes, uint16_t modifiers);
  void ReloadKeymap();
  void Sync();
  void HandleEvent(const xcb_generic_event_t* event);

  std::unique_ptr<TXcbConnection> conn_;
  THandler handler_;
  uint8_t xkb_event_base_ = 0;
  int32_t device_id_ = -1;
  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  std::vector<TKeyGrab> keys_;
  std::vector<TMouseTrigger> buttons_;
  std::set<xcb_keycode_t> down_;  // grabbed keys held down (a repeat is a second press)
};

}  // namespace lexivo

#endif  // LEXIVO_PLATFORM_LINUX_XCB_DESKTOP_TRIGGERS_H_
