// Opens arbitrary bytes as a whole database file: the trailer and the tables it points
// to (index directory, substitution table, morpher lists), then lookups, related words,
// the nearest words and the walks over every synset and every headword. A corrupt file
// may only raise ELxError; anything else escaping is a finding.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lx_database.h"
#include "lexical/errors.h"
#include "util/file_io.h"

namespace {

// One file per fuzzing process, rewritten for every input and removed at exit.
class TInputFile {
 public:
  TInputFile() {
    const char* dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
    path_ = std::string(dir ? dir : "/tmp") + "/lexivo-database-fuzz-" + std::to_string(::getpid()) + ".lx6";
  }
  ~TInputFile() { ::unlink(path_.c_str()); }
  TInputFile(const TInputFile&) = delete;
  TInputFile& operator=(const TInputFile&) = delete;

  const std::string& Write(const uint8_t* data, size_t size) const {
    lexivo::TFd fd = lexivo::OpenFile(path_, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!fd.Valid()) abort();
    // A failed write is the fuzzing machine's fault, not a finding: stop loudly.
    lexivo::WriteAll(fd.Get(), std::string_view(reinterpret_cast<const char*>(data), size));
    if (fd.Close() != 0) abort();
    return path_;
  }

 private:
  std::string path_;
};

template <typename F>
void Tolerate(F&& step) {
  try {
    step();
  } catch (const lexivo::ELxError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TInputFile file;
  // A fresh database per input: the file's stamp may not change between two inputs.
  lexivo::TLxDatabase db;
  db.SetDatabaseFileName(file.Write(data, size));
  try {
    db.InitDatabase();
  } catch (const lexivo::ELxError&) {
    return 0;
  }

  for (const char16_t* word : {u"dog", u"set", u"mice", u"better"}) {
    Tolerate([&] {
      db.SetLookupWord(word);
      db.WordLookup().GetRelatedWords(0x0FFF);
    });
  }
  std::vector<lexivo::TTaggedWord> closest;
  Tolerate([&] { db.IndexLookup().GetClosestWords(closest, 5, u"", false); });
  Tolerate([&] { db.IndexLookup().GetClosestWords(closest, 3, u"house", true); });
  Tolerate([&] {
    lexivo::TDataFileOpen open(db);
    db.ForEachSynset([](std::unique_ptr<lexivo::TSynset>&) {});
  });
  for (bool equiv : {false, true})
    Tolerate([&] { db.IndexLookup().ForEachIndexWord(db, [](const std::u16string&) {}, equiv); });
  return 0;
}
