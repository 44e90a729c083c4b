// THunspellSpellChecker: the spell checker on Linux, hunspell over the installed
// en_US or en_GB dictionary (packages hunspell-en-us, hunspell-en-gb).
//
// Not safe for concurrent use (hunspell keeps scratch state per handle).
#ifndef LEXIVO_PLATFORM_LINUX_HUNSPELL_SPELL_CHECKER_H_
#define LEXIVO_PLATFORM_LINUX_HUNSPELL_SPELL_CHECKER_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/spell_checker.h"

class Hunspell;

namespace lexivo {

class THunspellSpellChecker : public TSpellChecker {
 public:
  // Opens `<dir>/<language>.aff` and `.dic`, `language` as "en_US". Returns nullptr when
  // the pair is missing or unreadable.
  static std::unique_ptr<THunspellSpellChecker> Open(const std::string& dir, const std::string& language);
  ~THunspellSpellChecker() override;

  bool IsMisspelt(std::u16string_view word) override;
  std::vector<std::u16string> Suggestions(std::u16string_view word) override;

 private:
  explicit THunspellSpellChecker(std::unique_ptr<Hunspell> handle);
  std::unique_ptr<Hunspell> FHandle;
};

// The checker for a variety of English: "en_US" for US English, else "en_GB" (the
// other one when that is not installed). Dictionaries are searched in $DICPATH (a
// colon-separated list), then /usr/share/hunspell and /usr/share/myspell/dicts.
// Returns nullptr when neither dictionary is installed.
std::unique_ptr<TSpellChecker> CreateSpellChecker(bool us_english);

}  // namespace lexivo

#endif  // LEXIVO_PLATFORM_LINUX_HUNSPELL_SPELL_CHECKER_H_
