// Base64 decoding of the standard alphabet ("A"-"Z", "a"-"z", "0"-"9", "+", "/") with
// "=" padding, strict: text that is not exactly that is refused, never decoded into
// garbage.
//
// All functions are pure and thread-safe.
#ifndef LEXIVO_UTIL_BASE64_H_
#define LEXIVO_UTIL_BASE64_H_

#include <stdexcept>
#include <string>
#include <string_view>

namespace lexivo {

// Raised for text that is not Base64; the message is "Base64: Incorrect string format".
class EBase64Error : public std::runtime_error {
 public:
  EBase64Error() : std::runtime_error("Base64: Incorrect string format") {}
};

// Returns the bytes `text` encodes: every group of four characters gives three bytes,
// except that a last group ending in "==" gives one and one ending in "=" gives two.
// Throws EBase64Error when the length is not a multiple of 4, for any character outside
// the alphabet (white space included) and for "=" anywhere but the end of the last group.
std::string Base64Decode(std::string_view text);

}  // namespace lexivo

#endif  // LEXIVO_UTIL_BASE64_H_
