// The ICU functions the text helpers need, loaded from ICU's common library the first time
// one is needed. Text within Latin-1 (nearly every lookup) is handled without ICU, so a
// process that meets no other character never maps ICU and its 30 MB data library.
#ifndef LEXIVO_UTIL_ICU_FUNCTIONS_H_
#define LEXIVO_UTIL_ICU_FUNCTIONS_H_

#include <unicode/uchar.h>
#include <unicode/unorm2.h>

namespace lexivo {

struct TIcuFunctions {
  decltype(&::u_toupper) ToUpper;
  decltype(&::u_tolower) ToLower;
  decltype(&::u_charType) CharType;
  decltype(&::unorm2_getNFCInstance) NfcInstance;
  decltype(&::unorm2_getNFKDInstance) NfkdInstance;
  decltype(&::unorm2_normalize) Normalize;
  decltype(&::unorm2_isNormalized) IsNormalized;
};

// The functions, or nullptr when the library (or one of them) cannot be loaded; then the
// callers treat every character above U+00FF as one without case, decomposition or
// composition. Loaded once per process; safe to call from several threads.
const TIcuFunctions* IcuFunctions();

}  // namespace lexivo

#endif  // LEXIVO_UTIL_ICU_FUNCTIONS_H_
