// The exit statuses of the lexivo command and the exception that carries a fault in
// what the user typed up to main. Constant data; thread-safe.
//
// main maps the failures: EUsageError (bad arguments or a word that cannot be looked
// up) to kExitUsage, ELxError (a missing, unreadable or corrupt database, a missing
// build source) to kExitDataError. A word that is not in the dictionary is not a
// failure: the command prints what it found nearby and returns kExitNotFound.
#ifndef LEXIVO_TOOLS_TOOL_STATUS_H_
#define LEXIVO_TOOLS_TOOL_STATUS_H_

#include <stdexcept>
#include <string>

namespace lexivo {

enum TExitCode : int {
  kExitOk = 0,
  kExitNotFound = 1,
  kExitUsage = 2,
  kExitDataError = 3,
};

class EUsageError : public std::runtime_error {
 public:
  explicit EUsageError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace lexivo

#endif  // LEXIVO_TOOLS_TOOL_STATUS_H_
