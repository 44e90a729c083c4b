// TAtspiReader: the accessibility calls behind lexivo-capture (libatspi): finds the word
// at a screen point, or the selection or caret word of the focused object, in the
// applications on the accessibility bus, and returns it checked (atspi_protocol.h).
//
// Runs only inside the helper process: libatspi ends the process when the accessibility
// bus cannot be reached, and a target that hangs blocks its calls (each is bounded by
// atspi_set_timeout). Every walk of the accessible tree is bounded in steps and nodes,
// and stops at an object it has already seen.
//
// Not thread-safe: one reader on the helper's one thread.
#ifndef LEXIVO_PLATFORM_LINUX_ATSPI_READER_H_
#define LEXIVO_PLATFORM_LINUX_ATSPI_READER_H_

#include <cstdint>
#include <optional>
#include <string>

#include "platform/text_capture.h"

namespace lexivo::atspi {

// Whether the accessibility bus answers: its address from org.a11y.Bus on the session
// bus, then a connection to it. False (with the reason) when libatspi would end the
// process on its first call.
bool AccessibilityBusReachable(std::string* reason);

class TAtspiReader {
 public:
  // Starts libatspi; call only after AccessibilityBusReachable.
  TAtspiReader();
  ~TAtspiReader();
  TAtspiReader(const TAtspiReader&) = delete;
  TAtspiReader& operator=(const TAtspiReader&) = delete;

  // On nothing, `reason` says why.
  std::optional<TCapturedText> AtPoint(int32_t pid, int x, int y, std::string* reason);
  std::optional<TCapturedText> Focused(int32_t pid, std::string* reason);
};

}  // namespace lexivo::atspi

#endif  // LEXIVO_PLATFORM_LINUX_ATSPI_READER_H_
