// The engine's exceptions. Messages are fixed texts (UTF-8) that the windows show as
// they are; every corrupt-file error names what was wrong.
#ifndef LEXIVO_LEXICAL_ERRORS_H_
#define LEXIVO_LEXICAL_ERRORS_H_

#include <stdexcept>
#include <string>

namespace lexivo {

class ELxError : public std::runtime_error {
 public:
  explicit ELxError(const std::string& message) : std::runtime_error(message) {}
};

// A synset does not contain the word it was reached by.
class ELxKeyWordError : public ELxError {
 public:
  ELxKeyWordError() : ELxError("Key does not exist in synset") {}
};

// Raised by the compressors for input they cannot code.
class ECompressError : public ELxError {
 public:
  explicit ECompressError(const std::string& message = "") : ELxError(message) {}
};

// A database file whose bytes break the format: "Corrupt database file: <what>".
[[noreturn]] void ThrowCorrupt(const std::string& what);

}  // namespace lexivo

#endif  // LEXIVO_LEXICAL_ERRORS_H_
