// How long text captures take through the client the resident uses (TAtspiTextCapture):
// for each test program given on the command line, COUNT captures (default 200) of each
// method, timed from the call to its return. Prints p50 and p95 per program and method,
// and the worst p95. Run by bench/desktop_capture.sh on a private desktop and bus.
//
//   desktop_capture_timing COUNT PROGRAM...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/atspi_text_capture.h"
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: desktop_capture_timing COUNT PROGRAM...\n");
    return 2;
  }
  const int count = std::max(1, std::atoi(argv[1]));
  lexivo::TAtspiTextCapture capture;
  if (!capture.Prestart()) {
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
      const double p95 = Percentile(ms, 0.95);
      worst = std::max(worst, p95);
      std::printf("%-12s %-18s %6d %6d %8.1f %8.1f\n", argv[a] + std::string(argv[a]).rfind('/') + 1, method, count,
                  found, Percentile(ms, 0.50), p95);
      std::fflush(stdout);
    }
  }
  std::printf("worst p95: %.1f ms (goal: at most 15 ms)\n", worst);
  return 0;
}
