// THunspellSpellChecker: the spell checker on Linux, hunspell over the installed
// en_US or en_GB dictionary (packages hunspell-en-us, hunspell-en-gb). The hunspell
// library is loaded when the first checker is opened, so a process that never asks for
// a spelling (a lookup of a word the dictionary holds) never maps it.
//
// Not safe for concurrent use (hunspell keeps scratch state per handle).
#ifndef LEXIVO_PLATFORM_LINUX_HUNSPELL_SPELL_CHECKER_H_
#define LEXIVO_PLATFORM_LINUX_HUNSPELL_SPELL_CHECKER_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/spell_checker.h"

namespace lexivo {

class THunspellSpellChecker : public TSpellChecker {
 public:
  // Opens `<dir>/<language>.aff` and `.dic`, `language` as "en_US". Returns nullptr when
  // the pair is missing or unreadable, or the hunspell library cannot be loaded.
  static std::unique_ptr<THunspellSpellChecker> Open(const std::string& dir, const std::string& language);
  ~THunspellSpellChecker() override;
  THunspellSpellChecker(const THunspellSpellChecker&) = delete;
  THunspellSpellChecker& operator=(const THunspellSpellChecker&) = delete;

  bool IsMisspelt(std::u16string_view word) override;
  std::vector<std::u16string> Suggestions(std::u16string_view word) override;

 private:
  explicit THunspellSpellChecker(void* handle);
  void* FHandle;  // hunspell's handle (a Hunhandle), destroyed with the checker
};

// The checker for a variety of English: "en_US" for US English, else "en_GB" (the
// other one when that is not installed). Dictionaries are searched in $DICPATH (a
// colon-separated list), then /usr/share/hunspell and /usr/share/myspell/dicts.
// Returns nullptr when neither dictionary is installed.
std::unique_ptr<TSpellChecker> CreateSpellChecker(bool us_english);

}  // namespace lexivo

#endif  // LEXIVO_PLATFORM_LINUX_HUNSPELL_SPELL_CHECKER_H_
