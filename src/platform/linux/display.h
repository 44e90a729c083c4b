// Whether a window can be opened: Qt ends the process when it finds no display, so the
// callers ask first and say why instead.
#ifndef LEXIVO_PLATFORM_LINUX_DISPLAY_H_
#define LEXIVO_PLATFORM_LINUX_DISPLAY_H_

namespace lexivo {

// True when $DISPLAY or $WAYLAND_DISPLAY names a display, or $QT_QPA_PLATFORM chooses
// a platform (offscreen draws without one). Reads the environment only.
bool DisplayAvailable();

// True when $DISPLAY or $WAYLAND_DISPLAY names a display: a desktop a program started in
// the background (the resident) can live on. Qt's offscreen platform is none.
bool DesktopAvailable();

}  // namespace lexivo

#endif  // LEXIVO_PLATFORM_LINUX_DISPLAY_H_
