#include "util/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "util/text.h"

namespace lexivo {

namespace {

[[noreturn]] void ThrowFileError(int error, const char* action, const std::filesystem::path& path) {
  throw std::system_error(error, std::generic_category(),
                          std::string(action) + " \"" + path.string() + "\"");
}

// Closes a file descriptor when it goes out of scope.
class TFd {
 public:
  explicit TFd(int fd) : FFd(fd) {}
  ~TFd() {
    if (FFd >= 0) ::close(FFd);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return FFd; }
  // Closes now and returns close()'s result (a delayed write error shows up here).
  int Close() {
    const int result = ::close(FFd);
    FFd = -1;
    return result;
  }

 private:
  int FFd;
};

std::u16string DecodeUtf16(std::string_view bytes, bool big_endian) {
  std::u16string text;
  text.reserve(bytes.size() / 2 + 1);
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const auto lo = static_cast<unsigned char>(bytes[big_endian ? i + 1 : i]);
    const auto hi = static_cast<unsigned char>(bytes[big_endian ? i : i + 1]);
    text.push_back(static_cast<char16_t>(hi << 8 | lo));
  }
  if (i < bytes.size()) text.push_back(u'\uFFFD');
  return text;
}

void AppendUtf16(std::string& out, std::u16string_view text, bool big_endian) {
  for (const char16_t c : text) {
    const char lo = static_cast<char>(c & 0xFF);
    const char hi = static_cast<char>(c >> 8);
    out.push_back(big_endian ? hi : lo);
    out.push_back(big_endian ? lo : hi);
  }
}

std::u16string StripCarriageReturns(std::u16string text) {
  std::erase(text, u'\r');
  while (!text.empty() && text.back() == u'\n') text.pop_back();
  return text;
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category());
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

std::string ReadFileBytes(const std::filesystem::path& path) {
  // O_NONBLOCK so that opening a FIFO cannot hang; a regular file ignores it.
  TFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.Get() < 0) ThrowFileError(errno, "Cannot open", path);
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) ThrowFileError(errno, "Cannot read", path);
  if (S_ISDIR(st.st_mode)) ThrowFileError(EISDIR, "Cannot read", path);
  if (!S_ISREG(st.st_mode)) ThrowFileError(EINVAL, "Cannot read", path);
  if (static_cast<std::uintmax_t>(st.st_size) > kMaxTextFileSize) {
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
    if (bytes.size() + static_cast<std::size_t>(n) > kMaxTextFileSize) {
      ThrowFileError(EFBIG, "Cannot read", path);
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

std::u16string DecodeText(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return Utf8ToUtf16(bytes.substr(3));
  if (bytes.starts_with("\xFF\xFE")) return DecodeUtf16(bytes.substr(2), false);
  if (bytes.starts_with("\xFE\xFF")) return DecodeUtf16(bytes.substr(2), true);
  return Utf8ToUtf16(bytes);
}

std::string EncodeText(std::u16string_view text, TTextEncoding encoding) {
  std::string bytes;
  switch (encoding) {
    case TTextEncoding::kUtf8:
      return Utf16ToUtf8(text);
    case TTextEncoding::kUtf8Bom:
      return "\xEF\xBB\xBF" + Utf16ToUtf8(text);
    case TTextEncoding::kUtf16LE:
      bytes = "\xFF\xFE";
      AppendUtf16(bytes, text, false);
      break;
    case TTextEncoding::kUtf16BE:
      bytes = "\xFE\xFF";
      AppendUtf16(bytes, text, true);
      break;
  }
  return bytes;
}

std::u16string ReadTextFile(const std::filesystem::path& path, bool strip_cr) {
  std::u16string text = DecodeText(ReadFileBytes(path));
  return strip_cr ? StripCarriageReturns(std::move(text)) : text;
}

std::u16string ReadTextFile1252(const std::filesystem::path& path, bool strip_cr) {
  std::u16string text = Cp1252ToUtf16(ReadFileBytes(path));
  return strip_cr ? StripCarriageReturns(std::move(text)) : text;
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path target = path;
  std::error_code link_error;
  if (std::filesystem::is_symlink(path, link_error)) {
    const std::filesystem::path resolved = std::filesystem::canonical(path, link_error);
    if (!link_error) target = resolved;
  }
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");

  std::string temp_name = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  TFd fd(::mkostemp(temp_name.data(), O_CLOEXEC));
  if (fd.Get() < 0) ThrowFileError(errno, "Cannot write", path);
  try {
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && ::fchmod(fd.Get(), old.st_mode & 07777) != 0) {
      throw std::system_error(errno, std::generic_category());
    }
    WriteAll(fd.Get(), bytes);
    if (::fsync(fd.Get()) != 0 || fd.Close() != 0 ||
        ::rename(temp_name.c_str(), target.c_str()) != 0) {
      throw std::system_error(errno, std::generic_category());
    }
  } catch (const std::system_error& e) {
    ::unlink(temp_name.c_str());
    ThrowFileError(e.code().value(), "Cannot write", path);
  }
  // The rename itself reaches the disk only with the folder; the new file is in place
  // already, so a failure here is not worth reporting.
  TFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() >= 0) ::fsync(dir.Get());
}

void WriteTextFile(const std::filesystem::path& path, std::u16string_view text,
                   TTextEncoding encoding) {
  WriteFileAtomically(path, EncodeText(text, encoding));
}

}  // namespace lexivo
