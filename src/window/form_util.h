// Small helpers the window's forms share: cutting text to a length without splitting a
// surrogate pair, and the busy cursor held for a scope.
#ifndef LEXIVO_WINDOW_FORM_UTIL_H_
#define LEXIVO_WINDOW_FORM_UTIL_H_

#include <cstddef>
#include <string_view>

#include "platform/window_controls.h"

namespace lexivo {

// The first `n` UTF-16 units of `s`, one fewer when that would split a surrogate pair.
inline std::u16string_view CutAt(std::u16string_view s, size_t n) {
  if (s.size() <= n) return s;
  if (n > 0 && s[n - 1] >= 0xD800 && s[n - 1] <= 0xDBFF) --n;
  return s.substr(0, n);
}

// The busy cursor for one command, restored however the command ends.
class TBusyCursor {
 public:
  explicit TBusyCursor(TWindowControls& controls) : FControls(controls) { FControls.PushBusyCursor(); }
  ~TBusyCursor() { FControls.PopBusyCursor(); }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;

 private:
  TWindowControls& FControls;
};

}  // namespace lexivo

#endif  // LEXIVO_WINDOW_FORM_UTIL_H_
