/*
 * Checks English spelling and suggests corrections through hunspell's C interface, which is loaded
 * at run time with dlopen rather than linked. CreateSpellChecker tries the preferred variety first
 * and then the other one, in each folder from DictionaryDirs in turn. Open builds a checker from
 * the first readable .aff/.dic pair. Hunspell() resolves the function table once, and every
 * checker shares it. IsMisspelt and Suggestions convert the UTF-16 word to UTF-8 for hunspell;
 * empty, overlong or failing input counts as not misspelt and gets no suggestions.
 */
#include "platform/linux/hunspell_spell_checker.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <type_traits>

#include <dlfcn.h>
#include <hunspell.h>

#include "util/text.h"

namespace lexivo {

namespace {

// Hunspell refuses longer words anyway; this keeps pathological input off its
// suggestion search, whose cost grows with the word.
constexpr size_t kMaxCheckedLength = 100;

bool Readable(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

// Splits $DICPATH at colons, skipping empty entries, and puts the two system folders after them,
// so the variable's folders are searched first. Example: ":/a::/b" gives /a, /b,
// /usr/share/hunspell, /usr/share/myspell/dicts.
std::vector<std::string> DictionaryDirs() {
  std::vector<std::string> dirs;
  if (const char* env = std::getenv("DICPATH"); env && *env) {
    std::string_view rest = env;
    while (!rest.empty()) {
      const size_t colon = rest.find(':');
      const std::string_view dir = rest.substr(0, colon);
      if (!dir.empty()) dirs.emplace_back(dir);
      // Without this break, colon + 1 would wrap npos to 0, remove_prefix(0) would leave rest
      // unchanged, and the loop would never end.
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  dirs.emplace_back("/usr/share/hunspell");
  dirs.emplace_back("/usr/share/myspell/dicts");
  return dirs;
}

// The C interface of the hunspell library, loaded on first use.
struct THunspellFunctions {
  decltype(&::Hunspell_create) Create;
  decltype(&::Hunspell_destroy) Destroy;
  decltype(&::Hunspell_spell) Spell;
  decltype(&::Hunspell_suggest) Suggest;
  decltype(&::Hunspell_free_list) FreeList;
};

// Tries the versioned sonames before the unversioned development link and keeps the first one that
// loads; RTLD_NOW resolves all of its symbols before dlopen returns.
const THunspellFunctions* LoadHunspell() {
  void* library = nullptr;
  for (const char* name : {"libhunspell-1.7.so.0", "libhunspell-1.7.so", "libhunspell.so"})
    if ((library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL)) != nullptr) break;
  if (library == nullptr) return nullptr;
  static THunspellFunctions f;
  auto resolve = [library](const char* name, auto& fn) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(library, name));
    return fn != nullptr;
  };
  // The && chain stops at the first missing symbol, and any missing symbol makes the result null.
  const bool ok = resolve("Hunspell_create", f.Create) && resolve("Hunspell_destroy", f.Destroy) &&
                  resolve("Hunspell_spell", f.Spell) && resolve("Hunspell_suggest", f.Suggest) &&
                  resolve("Hunspell_free_list", f.FreeList);
  return ok ? &f : nullptr;  // the library stays loaded for the life of the process
}

// The function-local static runs LoadHunspell once and keeps its result even when it is null, so a
// failed load is not retried.
const THunspellFunctions* Hunspell() {
  static const THunspellFunctions* const functions = LoadHunspell();
  return functions;
}

}  // namespace

THunspellSpellChecker::THunspellSpellChecker(void* handle) : FHandle(handle) {}

// Hunspell() cannot be null here, because Open creates a checker only after Hunspell() returned a
// table.
THunspellSpellChecker::~THunspellSpellChecker() { Hunspell()->Destroy(static_cast<Hunhandle*>(FHandle)); }

std::unique_ptr<THunspellSpellChecker> THunspellSpellChecker::Open(const std::string& dir,
                                                                   const std::string& language) {
  const std::filesystem::path base = std::filesystem::path(dir) / language;
  const std::string aff = base.string() + ".aff";
  const std::string dic = base.string() + ".dic";
  // Checking the files first means a folder without the dictionary never causes the library to be
  // loaded.
  if (!Readable(aff) || !Readable(dic)) return nullptr;
  const THunspellFunctions* hunspell = Hunspell();
  if (hunspell == nullptr) return nullptr;
  try {
    Hunhandle* handle = hunspell->Create(aff.c_str(), dic.c_str());
    if (handle == nullptr) return nullptr;
    return std::unique_ptr<THunspellSpellChecker>(new THunspellSpellChecker(handle));
  } catch (...) {
    return nullptr;
  }
}

bool THunspellSpellChecker::IsMisspelt(std::u16string_view word) {
  // The limit counts UTF-16 units, not characters.
  if (word.empty() || word.size() > kMaxCheckedLength) return false;
  try {
    // Hunspell_spell returns nonzero for a known word, so zero means misspelt. The temporary UTF-8
    // string lives until the end of the full expression, which covers the call.
    return Hunspell()->Spell(static_cast<Hunhandle*>(FHandle), Utf16ToUtf8(word).c_str()) == 0;
  } catch (...) {
    return false;
  }
}

std::vector<std::u16string> THunspellSpellChecker::Suggestions(std::u16string_view word) {
  std::vector<std::u16string> out;
  if (word.empty() || word.size() > kMaxCheckedLength) return out;
  const THunspellFunctions* hunspell = Hunspell();
  Hunhandle* handle = static_cast<Hunhandle*>(FHandle);
  char** list = nullptr;
  int n = 0;
  try {
    n = hunspell->Suggest(handle, &list, Utf16ToUtf8(word).c_str());
    for (int i = 0; i < n; ++i) out.push_back(Utf8ToUtf16(list[i]));
  } catch (...) {
    out.clear();
  }
  // The list belongs to hunspell and is freed with the same handle and count. It is freed outside
  // the try, so it is also freed when a conversion throws partway through.
  if (list != nullptr) hunspell->FreeList(handle, &list, n);
  return out;
}

// Every folder is tried for the preferred variety before any folder for the other, so en_US in
// /usr/share/hunspell wins over en_GB in $DICPATH when US English is asked for.
std::unique_ptr<TSpellChecker> CreateSpellChecker(bool us_english) {
  const std::string first = us_english ? "en_US" : "en_GB";
  const std::string second = us_english ? "en_GB" : "en_US";
  for (const std::string& language : {first, second})
    for (const std::string& dir : DictionaryDirs())
      if (auto checker = THunspellSpellChecker::Open(dir, language)) return checker;
  return nullptr;
}

}  // namespace lexivo
