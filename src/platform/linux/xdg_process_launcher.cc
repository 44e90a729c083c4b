#include "platform/linux/xdg_process_launcher.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "util/text.h"
#include "util/url_text.h"

namespace lexivo {

namespace {

// The file execvp would run for `name`: `name` itself when it holds a "/", else the
// first executable regular file of that name along $PATH. Empty when there is none.
std::string FindProgram(const std::string& name) {
  const auto runnable = [](const std::string& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0;
  };
  if (name.find('/') != std::string::npos) return runnable(name) ? name : std::string();
  const char* path = std::getenv("PATH");
  for (const std::string& dir : SplitAt(std::string_view(path ? path : "/usr/local/bin:/usr/bin:/bin"), ':')) {
    const std::string file = (dir.empty() ? std::string(".") : dir) + "/" + name;
    if (runnable(file)) return file;
  }
  return {};
}

// In the child, before execve: unblock every signal and put ignored ones back to their
// default, since both would otherwise pass on to the program. Async-signal-safe.
void ResetSignalsInChild() {
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &standard, nullptr);
}

void WriteErrorAndExit(int fd, int error) {
  [[maybe_unused]] const ssize_t n = ::write(fd, &error, sizeof error);
  ::_exit(127);
}

// Runs `argv`. Detached (not `wait`), the program runs in a grandchild in a session of
// its own while the child exits at once, so it never lingers as our zombie and is not
// hit by the terminal's signals meant for us. A close-on-exec pipe tells whether execve
// succeeded: it reaches end of file on success and carries errno on failure.
bool Spawn(const std::vector<std::string>& argv, bool wait) {
  if (argv.empty() || argv[0].empty()) return false;
  const std::string program = FindProgram(argv[0]);
  if (program.empty()) return false;
  // Everything the child needs is built before fork(): after it, in a process that may
  // run other threads, only async-signal-safe calls are allowed.
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  int status_pipe[2];
  if (::pipe2(status_pipe, O_CLOEXEC) != 0) return false;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(status_pipe[0]);
    ::close(status_pipe[1]);
    return false;
  }
  if (child == 0) {
    ::close(status_pipe[0]);
    if (!wait) {
      const pid_t grandchild = ::fork();
      if (grandchild < 0) WriteErrorAndExit(status_pipe[1], errno);
      if (grandchild > 0) ::_exit(0);
      ::setsid();
    }
    ResetSignalsInChild();
    ::execve(program.c_str(), args.data(), environ);
    WriteErrorAndExit(status_pipe[1], errno);
  }
  ::close(status_pipe[1]);
  int exec_error = 0;
  ssize_t n;
  do {
    n = ::read(status_pipe[0], &exec_error, sizeof exec_error);
  } while (n < 0 && errno == EINTR);
  ::close(status_pipe[0]);
  // Detached, this reaps the child that exits at once; waiting, the program itself.
  int child_status = 0;
  while (::waitpid(child, &child_status, 0) < 0 && errno == EINTR) {
  }
  return n == 0;
}

}  // namespace

TXdgProcessLauncher::TXdgProcessLauncher(std::string opener) : FOpener(std::move(opener)) {}

bool TXdgProcessLauncher::RunProgram(const std::vector<std::string>& argv, bool wait) {
  return Spawn(argv, wait);
}

bool TXdgProcessLauncher::OpenURL(std::u16string_view address) {
  const std::u16string url = URLToOpen(address);
  if (!IsOpenableAddress(url)) return false;
  return Spawn({FOpener, U8(url)}, false);
}

bool TXdgProcessLauncher::OpenFile(const std::filesystem::path& path) {
  std::error_code error;
  if (!path.is_absolute() || !std::filesystem::exists(path, error)) return false;
  return Spawn({FOpener, path.string()}, false);
}

}  // namespace lexivo
