/*
 * Implements the descriptor wrapper and the whole-file helpers on POSIX calls, turning errno into
 * std::system_error. ReadFileBytes opens through OpenFile, checks the file type and size with
 * fstat, then reads in 64 KiB chunks while enforcing the size limit again. WriteFileAtomically
 * follows a symbolic link, writes a mkostemp temporary in the target's folder through WriteAll,
 * syncs and closes it, renames it over the target and syncs the folder; any failure on the way
 * removes the temporary and is rethrown naming the path.
 */
#include "util/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace lexivo {

namespace {

// Gives messages such as: Cannot read "/x/y.ini", with `error` as the code.
[[noreturn]] void ThrowFileError(int error, const char* action, const std::filesystem::path& path) {
  throw std::system_error(error, std::generic_category(),
                          std::string(action) + " \"" + path.string() + "\"");
}

// No path in the message: WriteFileAtomically catches this and rethrows it with the path, keeping
// the code.
[[noreturn]] void ThrowErrno() { throw std::system_error(errno, std::generic_category()); }

}  // namespace

int TFd::Close() {
  const int result = ::close(FFd);
  // Set to -1 even when close fails, so the destructor never closes the number a second time.
  FFd = -1;
  return result;
}

void TFd::Reset() {
  if (FFd >= 0) ::close(FFd);
  FFd = -1;
}

TFd OpenFile(const std::filesystem::path& path, int flags, mode_t mode) {
  int fd;
  do {
    // O_CLOEXEC keeps the descriptor from passing into programs started with exec.
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return TFd(fd);
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno();
    }
    // A short write leaves the rest in `bytes` for the next round.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string ReadFileBytes(const std::filesystem::path& path) {
  // O_NONBLOCK so that opening a FIFO cannot hang; a regular file ignores it.
  const TFd fd = OpenFile(path, O_RDONLY | O_NONBLOCK);
  if (!fd.Valid()) ThrowFileError(errno, "Cannot open", path);
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) ThrowFileError(errno, "Cannot read", path);
  // Checked before the general test so a folder reports EISDIR rather than EINVAL.
  if (S_ISDIR(st.st_mode)) ThrowFileError(EISDIR, "Cannot read", path);
  if (!S_ISREG(st.st_mode)) ThrowFileError(EINVAL, "Cannot read", path);
  // Rejected before reading anything when the reported size is already too big.
  if (static_cast<std::uintmax_t>(st.st_size) > kMaxReadFileSize) {
    ThrowFileError(EFBIG, "Cannot read", path);
  }
  // Files such as /proc/meminfo report size 0, so read to the end whatever the size says.
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowFileError(errno, "Cannot read", path);
    }
    if (n == 0) break;
    // Checked per chunk because the reported size may be wrong: a file reporting 0 that yields
    // more than 256 MiB fails at the chunk that crosses the limit.
    if (bytes.size() + static_cast<std::size_t>(n) > kMaxReadFileSize) {
      ThrowFileError(EFBIG, "Cannot read", path);
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         mode_t new_file_mode) {
  std::filesystem::path target = path;
  std::error_code link_error;
  // Errors are ignored: if the link cannot be resolved, target stays `path` and the link itself is
  // replaced.
  if (std::filesystem::is_symlink(path, link_error)) {
    const std::filesystem::path resolved = std::filesystem::canonical(path, link_error);
    if (!link_error) target = resolved;
  }
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");

  // mkostemp makes the name unique, so two writers never share a temporary file.
  std::string temp_name = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  TFd fd(::mkostemp(temp_name.data(), O_CLOEXEC));
  if (!fd.Valid()) ThrowFileError(errno, "Cannot write", path);
  try {
    struct stat old {};
    // mkostemp creates the file 0600, so the old file's bits (masked to 07777) or new_file_mode
    // must be set explicitly.
    const mode_t mode = ::stat(target.c_str(), &old) == 0 ? old.st_mode & 07777 : new_file_mode;
    if (::fchmod(fd.Get(), mode) != 0) ThrowErrno();
    WriteAll(fd.Get(), bytes);
    // Order matters: the data reaches the disk before the name points at it, and close can report
    // a delayed write error; || stops at the first failure.
    if (::fsync(fd.Get()) != 0 || fd.Close() != 0 ||
        ::rename(temp_name.c_str(), target.c_str()) != 0) {
      ThrowErrno();
    }
  } catch (const std::system_error& e) {
    ::unlink(temp_name.c_str());
    // After a successful Close the TFd holds -1, so only an earlier failure leaves the destructor
    // to close the temporary.
    ThrowFileError(e.code().value(), "Cannot write", path);
  }
  // The rename itself reaches the disk only with the folder; the new file is in place
  // already, so a failure here is not worth reporting.
  const TFd dir = OpenFile(folder, O_RDONLY | O_DIRECTORY);
  if (dir.Valid()) ::fsync(dir.Get());
}

}  // namespace lexivo
