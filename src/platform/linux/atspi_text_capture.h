// TAtspiTextCapture: text capture over AT-SPI through the helper program lexivo-capture
// (atspi_protocol.h), so that the accessibility library, which ends its process when the
// accessibility bus is missing, and programs that hang never take the caller down.
//
// The helper is started on the first call and kept running between captures (starting
// the accessibility library costs more than a capture). A call that reaches its deadline
// kills the helper (SIGKILL), reaps it and returns nothing; so does a helper that dies,
// writes a malformed or over-long line, or answers a different request. The next call
// starts a fresh helper. The helper talks over a socket pair, so a dead helper never
// raises SIGPIPE in the caller, and it ends by itself when the caller's process ends
// (not when the thread that started it ends: captures may run on short-lived threads).
//
// Safe for concurrent use: calls are serialised, a call that cannot get its turn before
// its deadline returns nothing.
#ifndef LEXIVO_PLATFORM_LINUX_ATSPI_TEXT_CAPTURE_H_
#define LEXIVO_PLATFORM_LINUX_ATSPI_TEXT_CAPTURE_H_

#include <sys/types.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/text_capture.h"

namespace lexivo {

class TAtspiTextCapture : public TTextCapture {
 public:
  // `helper`: the helper program; empty for DefaultHelperPath(). `args` are passed to it
  // (tests use them to make a stand-in misbehave).
  explicit TAtspiTextCapture(std::filesystem::path helper = {}, std::vector<std::string> args = {});
  ~TAtspiTextCapture() override;
  TAtspiTextCapture(const TAtspiTextCapture&) = delete;
  TAtspiTextCapture& operator=(const TAtspiTextCapture&) = delete;

  std::optional<TCapturedText> AtPoint(int32_t pid, int x, int y, TDeadline deadline) override;
  std::optional<TCapturedText> Focused(int32_t pid, TDeadline deadline) override;

  // Starts the helper now, so that the first capture does not wait for it. False when it
  // cannot be started.
  bool Prestart();
  // Why the last call returned nothing (for a trace); empty after a capture.
  std::string LastReason() const;
  // The running helper's process id, 0 when none runs.
  pid_t HelperPid() const;

  // lexivo-capture beside the running program or the library holding this code (a build
  // tree), in lib/lexivo/ beside them (an installed copy, under any prefix), else in the
  // configured helper folder (LEXIVO_LIBEXECDIR).
  static std::filesystem::path DefaultHelperPath();

 private:
  std::optional<TCapturedText> Exchange(bool focused, int32_t pid, int x, int y, TDeadline deadline);
  bool StartLocked();
  void StopLocked();

  const std::filesystem::path FHelper;
  const std::vector<std::string> FArgs;
  mutable std::timed_mutex FMutex;
  pid_t FPid = 0;
  int FSocket = -1;
  std::string FBuffer;
  int64_t FNextId = 1;
  std::string FLastReason;
};

}  // namespace lexivo

#endif  // LEXIVO_PLATFORM_LINUX_ATSPI_TEXT_CAPTURE_H_
