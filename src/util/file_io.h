// The one door to the file system for whole files: a descriptor that closes itself,
// a write that survives interrupted system calls and short writes, reading a whole file
// with a size limit, and replacing a file atomically (a temporary file with a unique
// name in the same folder, flushed to disk, renamed over the old one, then the folder
// flushed), so that a crash or a full disk never leaves a half-written file behind.
//
// All functions are thread-safe. Two writers of the same file race only on which
// complete version survives.
#ifndef LEXIVO_UTIL_FILE_IO_H_
#define LEXIVO_UTIL_FILE_IO_H_

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace lexivo {

// An owned file descriptor, closed when the object goes. -1 holds nothing.
class TFd {
 public:
  TFd() = default;
  explicit TFd(int fd) : FFd(fd) {}
  ~TFd() { Reset(); }
  TFd(TFd&& other) noexcept : FFd(other.Release()) {}
  TFd& operator=(TFd&& other) noexcept {
    if (this != &other) {
      Reset();
      FFd = other.Release();
    }
    return *this;
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;

  int Get() const { return FFd; }
  bool Valid() const { return FFd >= 0; }
  // Gives the descriptor up without closing it.
  int Release() {
    const int fd = FFd;
    FFd = -1;
    return fd;
  }
  // Closes now and returns close()'s result (a delayed write error shows up here).
  int Close();

 private:
  void Reset();

  int FFd = -1;
};

// Opens `path` with open(2) flags `flags` (O_CLOEXEC is added), retrying when a signal
// interrupts the call. The result holds -1 and errno is set when it fails.
TFd OpenFile(const std::filesystem::path& path, int flags, mode_t mode = 0);

// Writes every byte of `bytes` to `fd`, carrying on after short writes and interrupted
// calls. Throws std::system_error with errno's code when a write fails.
void WriteAll(int fd, std::string_view bytes);

// The largest file ReadFileBytes accepts; anything longer is not one of our files.
inline constexpr std::uintmax_t kMaxReadFileSize = std::uintmax_t{256} << 20;

// Returns every byte of the file at `path`.
// Throws std::system_error naming the file, its code the errno: ENOENT when the file is
// missing, EISDIR for a folder, EINVAL for anything else that is not a regular file
// (a FIFO would block), EFBIG when it is longer than kMaxReadFileSize.
std::string ReadFileBytes(const std::filesystem::path& path);

// Creates or replaces the file at `path` with `bytes`, atomically. A replaced file keeps
// its permission bits; a new one gets `new_file_mode`. A symbolic link is followed and
// the file it points to is replaced, so a linked settings file stays linked.
// REQUIRES: the folder exists.
// Throws std::system_error naming the file; the old file is then untouched and no
// temporary file is left.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         mode_t new_file_mode = 0600);

}  // namespace lexivo

#endif  // LEXIVO_UTIL_FILE_IO_H_
