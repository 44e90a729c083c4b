// How long text captures take through the client the resident uses (TAtspiTextCapture):
// for each test program given on the command line, COUNT captures (default 200) of each
// method, timed from the call to its return. Prints p50 and p95 per program and method,
// and the worst p95. Run by bench/desktop_capture.sh on a private desktop and bus.
// With --copy, also COUNT keyboard captures of the resident's own capture (TWordCapture
// over the X11 objects) from a program started without AT-SPI whose PRIMARY is old: the
// copy through the clipboard, with the user's clipboard saved and put back each time.
//
//   desktop_capture_timing COUNT PROGRAM... [--copy PROGRAM]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "desktop/word_capture.h"
#include "platform/linux/atspi_text_capture.h"
#include "platform/linux/xcb_desktop_windows.h"
#include "platform/linux/xcb_selections.h"
#include "platform/linux/xtest_key_sender.h"
#include "tests/desktop/target_process.h"

namespace {

using TClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = static_cast<size_t>(p * static_cast<double>(v.size()) + 0.5);
  return v[std::clamp<size_t>(i, 1, v.size()) - 1];
}

void PrintRow(const char* program, const char* method, const std::vector<double>& ms, int found) {
  const char* name = std::strrchr(program, '/');
  std::printf("%-12s %-18s %6zu %6d %8.1f %8.1f\n", name ? name + 1 : program, method, ms.size(), found,
              Percentile(ms, 0.50), Percentile(ms, 0.95));
  std::fflush(stdout);
}

// The copy fallback: the program's selection copied `count` times, as the hot key does on
// a program that offers no accessible text and whose PRIMARY is no longer new. Gives the
// p95, or -1 when the program did not start.
double CopyTiming(int count, const char* program) {
  ::setenv("NO_AT_BRIDGE", "1", 1);
  lexivo::testing::TTarget target(program);
  ::unsetenv("NO_AT_BRIDGE");
  if (target.Expect("READY").empty()) return -1;
  // The selection is made, and the window focused, before the selections are watched:
  // PRIMARY then counts as old, and the copy is the only way left.
  target.Ask("select entry 17 21", "OK");
  std::this_thread::sleep_for(300ms);
  lexivo::TXcbDesktopWindows windows;
  lexivo::TXcbSelections selections;
  lexivo::TAtspiTextCapture unused;
  std::unique_ptr<lexivo::TXTestKeySender> keys = lexivo::TXTestKeySender::Open();
  if (!keys) return -1;
  lexivo::TWordCapture capture(windows, selections, unused, *keys, static_cast<int32_t>(::getpid()));
  std::vector<double> ms;
  int found = 0;
  for (int i = 0; i < count; ++i) {
    lexivo::TCaptureRequest request;
    request.Keyboard = true;
    request.SourceKind = lexivo::TCaptureRequest::TSourceKind::Active;
    request.UseAccessibility = false;
    const auto start = TClock::now();
    request.Deadline = start + 1400ms;
    const lexivo::TCaptureResult result = capture.Run(request);
    ms.push_back(std::chrono::duration<double, std::milli>(TClock::now() - start).count());
    if (result.Data.Method == "Clipboard" && result.Data.LexivoShowWord == u"five") ++found;
    // The clipboard is put back by the selections' own thread: let it settle, as the
    // time between two hot keys does.
    std::this_thread::sleep_for(20ms);
  }
  PrintRow(program, "Clipboard (copy)", ms, found);
  return Percentile(ms, 0.95);
}

}  // namespace

int main(int argc, char** argv) {
  const char* copy_program = nullptr;
  if (argc >= 3 && std::strcmp(argv[argc - 2], "--copy") == 0) {
    copy_program = argv[argc - 1];
    argc -= 2;
  }
  if (argc < 2 || (argc < 3 && !copy_program)) {
    std::fprintf(stderr, "usage: desktop_capture_timing COUNT PROGRAM... [--copy PROGRAM]\n");
    return 2;
  }
  const int count = std::max(1, std::atoi(argv[1]));
  lexivo::TAtspiTextCapture capture;
  if (argc > 2 && !capture.Prestart()) {
    std::fprintf(stderr, "desktop_capture_timing: %s\n", capture.LastReason().c_str());
    return 1;
  }
  std::printf("%-12s %-18s %6s %6s %8s %8s\n", "program", "method", "count", "found", "p50_ms", "p95_ms");
  double worst = 0;
  for (int a = 2; a < argc; ++a) {
    lexivo::testing::TTarget target(argv[a]);
    if (target.Expect("READY").empty()) {
      std::fprintf(stderr, "desktop_capture_timing: %s did not start\n", argv[a]);
      return 1;
    }
    const std::pair<int, int> points[] = {target.Point("view", 17), target.Point("view", 62),
                                          target.Point("entry", 19)};
    // A program appears on the accessibility bus a while after its window.
    for (int i = 0; i < 100; ++i) {
      if (capture.AtPoint(target.Pid, points[0].first, points[0].second, TClock::now() + 1s)) break;
      std::this_thread::sleep_for(100ms);
    }
    for (const char* method : {"AT-SPI", "AT-SPI caret", "AT-SPI selection"}) {
      const std::string m = method;
      if (m == "AT-SPI caret") target.Ask("caret entry 19", "OK");
      if (m == "AT-SPI selection") target.Ask("select view 10 19", "OK");
      std::this_thread::sleep_for(300ms);
      std::vector<double> ms;
      int found = 0;
      for (int i = 0; i < count; ++i) {
        const auto [x, y] = points[i % 3];
        const auto start = TClock::now();
        auto text = m == "AT-SPI" ? capture.AtPoint(target.Pid, x, y, start + 1500ms)
                                  : capture.Focused(target.Pid, start + 1500ms);
        ms.push_back(std::chrono::duration<double, std::milli>(TClock::now() - start).count());
        if (text && text->Method == m) ++found;
      }
      worst = std::max(worst, Percentile(ms, 0.95));
      PrintRow(argv[a], method, ms, found);
    }
  }
  if (argc > 2) std::printf("worst p95 over AT-SPI: %.1f ms (goal: at most 15 ms)\n", worst);
  if (copy_program) {
    const double p95 = CopyTiming(count, copy_program);
    if (p95 < 0) {
      std::fprintf(stderr, "desktop_capture_timing: %s did not start, or no keys can be sent\n", copy_program);
      return 1;
    }
    std::printf("p95 of the copy: %.1f ms (goal: at most 50 ms)\n", p95);
  }
  return 0;
}
