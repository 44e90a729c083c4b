// Tests compare the messages of the errors the system raises.
#ifndef LEXIVO_TESTS_ERROR_TEXT_H_
#define LEXIVO_TESTS_ERROR_TEXT_H_

#include <functional>
#include <string>

#include "lexical/errors.h"

namespace lexivo::testing {

// The message of the ELxError that `f` raises, or "no error".
inline std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ELxError& e) {
    return e.what();
  }
  return "no error";
}

}  // namespace lexivo::testing

#endif  // LEXIVO_TESTS_ERROR_TEXT_H_
