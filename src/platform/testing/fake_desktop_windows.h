// TFakeDesktopWindows: the desktop's windows without a desktop, for tests. The test sets
// the windows, which one is where, the pointer and the active window in public fields;
// activation requests are recorded and, while ActivationWorks, make the window active.
//
// Thread-safe (the capture calls it on its worker thread): lock Mutex around changes a
// test makes while a capture runs.
#ifndef LEXIVO_PLATFORM_TESTING_FAKE_DESKTOP_WINDOWS_H_
#define LEXIVO_PLATFORM_TESTING_FAKE_DESKTOP_WINDOWS_H_

#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/desktop_windows.h"

namespace lexivo::testing {

class TFakeDesktopWindows : public TDesktopWindows {
 public:
  struct TActivation {
    uintptr_t Window = 0;
    uint32_t Timestamp = 0;
  };

  std::mutex Mutex;
  std::optional<TScreenPoint> Pointer = TScreenPoint{};
  std::map<uintptr_t, TDesktopWindow> Windows;  // by id
  // The window under each point that a test names; others are the bare desktop.
  std::vector<std::pair<TScreenPoint, uintptr_t>> WindowsAt;
  uintptr_t Active = 0;
  uintptr_t TopAppWindow = 0;
  bool ActivationWorks = true;
  std::vector<TActivation> Activations;

  // Adds (or replaces) a window and gives its id.
  uintptr_t AddWindow(TDesktopWindow window) {
    std::lock_guard lock(Mutex);
    uintptr_t id = window.Id;
    Windows[id] = std::move(window);
    return id;
  }

  std::optional<TScreenPoint> PointerPosition() override {
    std::lock_guard lock(Mutex);
    return Pointer;
  }
  uintptr_t WindowAt(TScreenPoint point) override {
    std::lock_guard lock(Mutex);
    for (const auto& [at, id] : WindowsAt)
      if (at == point) return id;
    return 0;
  }
  uintptr_t ActiveWindow() override {
    std::lock_guard lock(Mutex);
    return Active;
  }
  std::optional<TDesktopWindow> Describe(uintptr_t window) override {
    std::lock_guard lock(Mutex);
    auto it = Windows.find(window);
    if (it == Windows.end()) return std::nullopt;
    return it->second;
  }
  uintptr_t FindTopAppWindow() override {
    std::lock_guard lock(Mutex);
    return TopAppWindow;
  }
  bool StillExists(const TDesktopWindow& window) override {
    std::lock_guard lock(Mutex);
    auto it = Windows.find(window.Id);
    return it != Windows.end() && it->second.Pid == window.Pid && it->second.Instance == window.Instance &&
           it->second.Class == window.Class;
  }
  bool Activate(uintptr_t window, uint32_t timestamp) override {
    std::lock_guard lock(Mutex);
    if (!Windows.contains(window)) return false;
    Activations.push_back({window, timestamp});
    if (ActivationWorks) Active = window;
    return true;
  }
  bool WaitForActive(uintptr_t window, TDeadline deadline) override {
    for (;;) {
      {
        std::lock_guard lock(Mutex);
        if (Active == window && window != 0) return true;
      }
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

}  // namespace lexivo::testing

#endif  // LEXIVO_PLATFORM_TESTING_FAKE_DESKTOP_WINDOWS_H_
