// TSpellChecker: the desktop's spell checker, as the correction rules use it: a cheap
// test whether a word is spelt right, and the checker's own suggestions for a word it
// rejects. The real one sits in platform/linux; tests may hand in their own.
//
// An implementation need not be safe for concurrent use.
#ifndef LEXIVO_PLATFORM_SPELL_CHECKER_H_
#define LEXIVO_PLATFORM_SPELL_CHECKER_H_

#include <string>
#include <string_view>
#include <vector>

namespace lexivo {

class TSpellChecker {
 public:
  virtual ~TSpellChecker() = default;
  // True when the checker rejects `word`. Never throws; false when it cannot tell.
  virtual bool IsMisspelt(std::u16string_view word) = 0;
  // The checker's suggestions for `word`, best first. Never throws; empty on failure.
  virtual std::vector<std::u16string> Suggestions(std::u16string_view word) = 0;
};

}  // namespace lexivo

#endif  // LEXIVO_PLATFORM_SPELL_CHECKER_H_
