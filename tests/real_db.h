// The real dictionary for the tests that check it: the database file $LEXIVO_REAL_DB
// names (build one with `lexivo build-db`).
#ifndef LEXIVO_TESTS_REAL_DB_H_
#define LEXIVO_TESTS_REAL_DB_H_

#include <string>

namespace lexivo::testing {

// The path $LEXIVO_REAL_DB names, or "" when it is unset or empty.
std::string RealDbPath();

// RealDbPath(); when that is "", the running test is marked skipped (in SetUp, its body
// does not run; in a test body, return when "" comes back).
std::string RealDbOrSkip();

}  // namespace lexivo::testing

#endif  // LEXIVO_TESTS_REAL_DB_H_
