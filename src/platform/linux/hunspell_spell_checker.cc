#include "platform/linux/hunspell_spell_checker.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <hunspell.hxx>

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

std::vector<std::string> DictionaryDirs() {
  std::vector<std::string> dirs;
  if (const char* env = std::getenv("DICPATH"); env && *env) {
    std::string_view rest = env;
    while (!rest.empty()) {
      const size_t colon = rest.find(':');
      const std::string_view dir = rest.substr(0, colon);
      if (!dir.empty()) dirs.emplace_back(dir);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  dirs.emplace_back("/usr/share/hunspell");
  dirs.emplace_back("/usr/share/myspell/dicts");
  return dirs;
}

}  // namespace

THunspellSpellChecker::THunspellSpellChecker(std::unique_ptr<Hunspell> handle) : FHandle(std::move(handle)) {}

THunspellSpellChecker::~THunspellSpellChecker() = default;

std::unique_ptr<THunspellSpellChecker> THunspellSpellChecker::Open(const std::string& dir,
                                                                   const std::string& language) {
  const std::filesystem::path base = std::filesystem::path(dir) / language;
  const std::string aff = base.string() + ".aff";
  const std::string dic = base.string() + ".dic";
  if (!Readable(aff) || !Readable(dic)) return nullptr;
  try {
    return std::unique_ptr<THunspellSpellChecker>(
        new THunspellSpellChecker(std::make_unique<Hunspell>(aff.c_str(), dic.c_str())));
  } catch (...) {
    return nullptr;
  }
}

bool THunspellSpellChecker::IsMisspelt(std::u16string_view word) {
  if (word.empty() || word.size() > kMaxCheckedLength) return false;
  try {
    return !FHandle->spell(Utf16ToUtf8(word));
  } catch (...) {
    return false;
  }
}

std::vector<std::u16string> THunspellSpellChecker::Suggestions(std::u16string_view word) {
  std::vector<std::u16string> out;
  if (word.empty() || word.size() > kMaxCheckedLength) return out;
  try {
    for (const std::string& s : FHandle->suggest(Utf16ToUtf8(word))) out.push_back(Utf8ToUtf16(s));
  } catch (...) {
    out.clear();
  }
  return out;
}

std::unique_ptr<TSpellChecker> CreateSpellChecker(bool us_english) {
  const std::string first = us_english ? "en_US" : "en_GB";
  const std::string second = us_english ? "en_GB" : "en_US";
  for (const std::string& language : {first, second})
    for (const std::string& dir : DictionaryDirs())
      if (auto checker = THunspellSpellChecker::Open(dir, language)) return checker;
  return nullptr;
}

}  // namespace lexivo
