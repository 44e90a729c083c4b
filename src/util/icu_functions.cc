#include "util/icu_functions.h"

#include <dlfcn.h>
#include <unicode/uvernum.h>

namespace lexivo {

namespace {

// ICU's headers rename every function to carry the library's version ("u_toupper_72"):
// stringifying through a second macro gives the name the library exports.
#define LEXIVO_ICU_NAME2(x) #x
#define LEXIVO_ICU_NAME(x) LEXIVO_ICU_NAME2(x)

template <typename F>
bool Resolve(void* library, const char* name, F& fn) {
  fn = reinterpret_cast<F>(::dlsym(library, name));
  return fn != nullptr;
}

const TIcuFunctions* Load() {
  // The library of the version the code was built against; dlopen finds it (or the copy a
  // window process already holds) through the usual search.
  void* library = ::dlopen("libicuuc.so." U_ICU_VERSION_SHORT, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  static TIcuFunctions f;
  const bool ok = Resolve(library, LEXIVO_ICU_NAME(u_toupper), f.ToUpper) &&
                  Resolve(library, LEXIVO_ICU_NAME(u_tolower), f.ToLower) &&
                  Resolve(library, LEXIVO_ICU_NAME(u_charType), f.CharType) &&
                  Resolve(library, LEXIVO_ICU_NAME(unorm2_getNFCInstance), f.NfcInstance) &&
                  Resolve(library, LEXIVO_ICU_NAME(unorm2_getNFKDInstance), f.NfkdInstance) &&
                  Resolve(library, LEXIVO_ICU_NAME(unorm2_normalize), f.Normalize) &&
                  Resolve(library, LEXIVO_ICU_NAME(unorm2_isNormalized), f.IsNormalized);
  // The library stays loaded for the life of the process, as a linked one would.
  return ok ? &f : nullptr;
}

}  // namespace

const TIcuFunctions* IcuFunctions() {
  static const TIcuFunctions* const functions = Load();
  return functions;
}

}  // namespace lexivo
