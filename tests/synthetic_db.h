// A small dictionary built through the engine's writers, for tests and benchmarks:
// a few dozen synsets over every part of speech, tagged words, custom labels, links of
// many kinds, see-also lines, pronunciations and overrides, a headword with many
// senses, a derived-form headword, and small buckets so that lookups cross bucket
// boundaries and the cache is exercised.
#ifndef LEXIVO_TESTS_SYNTHETIC_DB_H_
#define LEXIVO_TESTS_SYNTHETIC_DB_H_

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/database_writer.h"
#include "engine/root_words.h"
#include "engine/synset.h"

namespace lexivo::testing {

struct SyntheticDb {
  std::string path;
  // What was written, for comparison with what is read back.
  std::vector<std::unique_ptr<TSynset>> synsets;  // Links[].Point and ID are file offsets
  std::map<std::u16string, std::unique_ptr<TWordRootInfo>> records;  // Pointers are file offsets
  std::map<std::u16string, TWordUsages> entry_usage;
  std::map<std::string, int32_t> offset;  // synset name -> file offset
  TLxDatabaseWriter::TSummary summary;
};

// Builds the database at `path` (buckets of `entries_per_bucket` entries).
SyntheticDb BuildSyntheticDb(const std::string& path, int entries_per_bucket = 3);

// A fresh temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string File(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
};

// The whole content of the file `path` ("" when it cannot be read).
std::string ReadBytes(const std::string& path);
// Writes `bytes` as the file `path`, making its folders.
void WriteBytes(const std::string& path, const std::string& bytes);

// The path of a synthetic database built on first use and shared by every test of the
// program (read-only); its folder goes when the program ends.
const std::string& SharedSyntheticDbPath();

}  // namespace lexivo::testing

#endif  // LEXIVO_TESTS_SYNTHETIC_DB_H_
