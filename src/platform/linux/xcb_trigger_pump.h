// Runs TXcbDesktopTriggers on the calling thread's Qt event loop: a socket notifier on the
// connection calls ProcessEvents() when events arrive. Header-only, for programs that link
// Qt; keep the notifier as long as the triggers.
#ifndef LEXIVO_PLATFORM_LINUX_XCB_TRIGGER_PUMP_H_
#define LEXIVO_PLATFORM_LINUX_XCB_TRIGGER_PUMP_H_

#include <QSocketNotifier>
#include <memory>

#include "platform/linux/xcb_desktop_triggers.h"

namespace lexivo {

// None without a display.
inline std::unique_ptr<QSocketNotifier> PumpOnQtLoop(TXcbDesktopTriggers& triggers) {
  if (triggers.Fd() < 0) return nullptr;
  auto notifier = std::make_unique<QSocketNotifier>(triggers.Fd(), QSocketNotifier::Read);
  QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                   [&triggers] { triggers.ProcessEvents(); });
  // Events read while the grabs were made wait in the connection's queue, not the socket.
  triggers.ProcessEvents();
  return notifier;
}

}  // namespace lexivo

#endif  // LEXIVO_PLATFORM_LINUX_XCB_TRIGGER_PUMP_H_
