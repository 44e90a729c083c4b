// `lexivo build-db`: builds the database file from the installed sources (see
// builder/build_database.h) with a progress line on a terminal and a closing summary.
// Not thread-safe (it writes to stderr while it runs).
#ifndef LEXIVO_TOOLS_BUILD_COMMAND_H_
#define LEXIVO_TOOLS_BUILD_COMMAND_H_

#include <ostream>
#include <string>

#include "builder/build_database.h"
#include "util/install_dirs.h"

namespace lexivo {

// The installed curated lists (/usr/share/lexivo/data in a package).
inline constexpr char kInstalledDataDir[] = LEXIVO_DATADIR "/data";

// Our curated inputs: the first folder holding closed_class.txt of data/ beside the
// executable (a build tree links the repository's data/ there, whatever its folder) and
// the share/lexivo/data of the executable's prefix; else kInstalledDataDir.
std::string DefaultDataDir();

// The summary printed after a build: the file and its size, the time taken, records per
// kind, bytes per area, what each source added and the records capped by a format limit.
std::string BuildSummary(const std::string& out_file, const TBuildReport& report);

// Builds `options.OutFile`, creating its folder when it is missing. The progress line
// goes to stderr when that is a terminal (erased at the end); the summary to `out`.
// Returns kExitOk. Throws EUsageError when the output names a folder, ELxError for a
// missing or malformed source or a file that cannot be written (the old file is then
// untouched).
int RunBuildDb(const TBuildOptions& options, std::ostream& out);

}  // namespace lexivo

#endif  // LEXIVO_TOOLS_BUILD_COMMAND_H_
