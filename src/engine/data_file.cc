/*
 * Maps a database file read-only and private into memory, and records a stamp of its size,
 * modification time in nanoseconds and inode. StampOf reads the same stamp from the path, so
 * comparing the two detects a replaced file. An empty file is never mapped and leaves data_ null.
 */
#include "engine/data_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include "lexical/errors.h"
#include "util/file_io.h"

namespace lexivo {

TDataFile::TDataFile(const std::string& path) {
  const TFd fd = OpenFile(path, O_RDONLY);
  if (!fd.Valid()) throw ELxError("Cannot open database file " + path + ": " + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    throw ELxError("Cannot open database file " + path + ": " +
                   (S_ISREG(st.st_mode) ? std::strerror(errno) : "not a regular file"));
  }
  size_ = static_cast<size_t>(st.st_size);
  // For example, 5 s and 250 ns give mtime_ns 5000000250.
  stamp_ = {static_cast<int64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            static_cast<uint64_t>(st.st_ino)};
  // mmap rejects a zero length, so an empty file keeps data_ null and Bytes() is an empty span.
  if (size_ > 0) {
    void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd.Get(), 0);
    if (p == MAP_FAILED) {
      throw ELxError("Cannot open database file " + path + ": " + std::strerror(errno));
    }
    data_ = static_cast<const uint8_t*>(p);
  }
  // The descriptor closes here; the mapping keeps the file's content alive.
}

TDataFile::Stamp TDataFile::StampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return {static_cast<int64_t>(st.st_size),
          static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
          static_cast<uint64_t>(st.st_ino)};
}

TDataFile::~TDataFile() {
  if (data_) ::munmap(const_cast<uint8_t*>(data_), size_);
}

}  // namespace lexivo
