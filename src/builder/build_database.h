// BuildDatabase: writes lexivo.lx6 from the Debian packages of WordNet 3.0, the CMU
// pronouncing dictionary, SCOWL and espeak-ng, plus our own curated lists in data/.
//
// The build runs one stage per source over a TLexicon, then writes the file through
// TLxDatabaseWriter, atomically. Two runs over the same inputs give identical bytes.
// Missing or malformed sources raise ELxError naming the file (and line).
#ifndef LEXIVO_BUILDER_BUILD_DATABASE_H_
#define LEXIVO_BUILDER_BUILD_DATABASE_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/database_writer.h"

namespace lexivo {

struct TBuildOptions {
  std::string OutFile = "lexivo.lx6";
  std::string WordNetDir = "/usr/share/wordnet";
  std::string CmuDict = "/usr/share/festival/dicts/cmu/cmudict-0.4.out";
  std::string ScowlDir = "/usr/share/dict/scowl";
  std::string DataDir = "data";  // our curated lists (closed-class words, confusables)
  bool UseEspeak = true;         // pronunciations CMU lacks, and British forms
};

// Called as the build advances: the stage's name, work done and total (0 when unknown).
using TBuildProgress = std::function<void(std::string_view stage, int64_t done, int64_t total)>;

struct TBuildReport {
  TLxDatabaseWriter::TSummary Summary;
  std::map<std::string, int> Capped;      // format-limit rule -> cases
  std::map<std::string, int64_t> Counts;  // what each stage added ("pronunciations", ...)
  double Seconds = 0;
};

TBuildReport BuildDatabase(const TBuildOptions& options, const TBuildProgress& progress = {});

}  // namespace lexivo

#endif  // LEXIVO_BUILDER_BUILD_DATABASE_H_
