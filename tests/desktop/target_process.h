// TTarget: one of the test programs with known text (gtk_target, qt_target) on pipes:
// commands to its stdin, lines from its stdout. Ends it (SIGKILL) when destroyed.
#ifndef LEXIVO_TESTS_DESKTOP_TARGET_PROCESS_H_
#define LEXIVO_TESTS_DESKTOP_TARGET_PROCESS_H_

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <utility>

extern char** environ;

namespace lexivo::testing {

class TTarget {
 public:
  explicit TTarget(const char* path) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    char* argv[] = {const_cast<char*>(path), nullptr};
    if (::posix_spawn(&Pid, path, &actions, nullptr, argv, environ) != 0) Pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    FIn = in[1];
    FOut = out[0];
  }
  TTarget(const TTarget&) = delete;
  TTarget& operator=(const TTarget&) = delete;
  ~TTarget() {
    if (Pid > 0) {
      ::kill(Pid, SIGKILL);
      ::waitpid(Pid, nullptr, 0);
    }
    ::close(FIn);
    ::close(FOut);
  }

  // The next line that starts with `prefix` within 10 s, other lines (the text the
  // program prints on changes) skipped; "" when none came.
  std::string Expect(const std::string& prefix) {
    const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < stop) {
      for (size_t nl; (nl = FBuffer.find('\n')) != std::string::npos;) {
        std::string line = FBuffer.substr(0, nl);
        FBuffer.erase(0, nl + 1);
        if (line.rfind(prefix, 0) == 0) return line;
      }
      pollfd p{FOut, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(FOut, buffer, sizeof buffer);
      if (n <= 0) return "";
      FBuffer.append(buffer, static_cast<size_t>(n));
    }
    return "";
  }
  std::string Ask(const std::string& command, const std::string& prefix) {
    const std::string line = command + "\n";
    if (::write(FIn, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return "";
    return Expect(prefix);
  }
  // The screen point of character `n` of "view" or "entry".
  std::pair<int, int> Point(const std::string& widget, int n) {
    std::istringstream in(Ask("point " + widget + " " + std::to_string(n), "POINT "));
    std::string tag;
    int x = -1, y = -1;
    in >> tag >> x >> y;
    return {x, y};
  }

  pid_t Pid = 0;

 private:
  int FIn = -1;
  int FOut = -1;
  std::string FBuffer;
};

}  // namespace lexivo::testing

#endif  // LEXIVO_TESTS_DESKTOP_TARGET_PROCESS_H_
