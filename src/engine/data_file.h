// TDataFile: the database file mapped read-only into memory while it is open.
//
// Every read of the engine is a bounds-checked slice of this mapping, so a corrupt
// offset can never read outside the file. A mapping keeps the content it was made
// from even when another program renames a new file over the path. Not safe for
// concurrent use.
#ifndef LEXIVO_ENGINE_DATA_FILE_H_
#define LEXIVO_ENGINE_DATA_FILE_H_

#include <cstdint>
#include <ctime>
#include <span>
#include <string>

namespace lexivo {

class TDataFile {
 public:
  // Maps `path`. Throws ELxError "Cannot open database file <path>: <reason>".
  explicit TDataFile(const std::string& path);
  ~TDataFile();
  TDataFile(const TDataFile&) = delete;
  TDataFile& operator=(const TDataFile&) = delete;

  std::span<const uint8_t> Bytes() const { return {data_, size_}; }
  int64_t Size() const { return static_cast<int64_t>(size_); }
  // Identity of the file's content as the file system reports it; a change between two
  // opens means the file was replaced and must be read again.
  struct Stamp {
    int64_t size = -1;
    int64_t mtime_ns = 0;
    uint64_t inode = 0;
    bool operator==(const Stamp&) const = default;
  };
  const Stamp& FileStamp() const { return stamp_; }
  // The stamp of the file now at `path`; size -1 when it cannot be read.
  static Stamp StampOf(const std::string& path);

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  Stamp stamp_;
};

}  // namespace lexivo

#endif  // LEXIVO_ENGINE_DATA_FILE_H_
