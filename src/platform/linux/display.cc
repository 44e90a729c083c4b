/*
 * Tells from the environment alone whether a window or a background desktop program can start.
 */
#include "platform/linux/display.h"

#include <cstdlib>

namespace lexivo {

namespace {

bool HasEnvironment(const char* name) {
  const char* value = std::getenv(name);
  // A variable that is set but empty counts as absent.
  return value && *value;
}

}  // namespace

bool DisplayAvailable() {
  return HasEnvironment("DISPLAY") || HasEnvironment("WAYLAND_DISPLAY") || HasEnvironment("QT_QPA_PLATFORM");
}

bool DesktopAvailable() { return HasEnvironment("DISPLAY") || HasEnvironment("WAYLAND_DISPLAY"); }

}  // namespace lexivo
