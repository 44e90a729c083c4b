/*
 * Finds the real dictionary through $LEXIVO_REAL_DB for the tests that need it.
 */
#include "tests/real_db.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace lexivo::testing {

std::string RealDbPath() {
  const char* path = std::getenv("LEXIVO_REAL_DB");
  return path ? std::string(path) : std::string();
}

std::string RealDbOrSkip() {
  std::string path = RealDbPath();
  // GTEST_SKIP returns from the function it sits in, so the lambda absorbs that return. The skip
  // is recorded and "" is still returned.
  if (path.empty()) [] { GTEST_SKIP() << "LEXIVO_REAL_DB is not set"; }();
  return path;
}

}  // namespace lexivo::testing
