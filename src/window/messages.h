// The numbers of the messages a dictionary window posts to itself. Constants only;
// thread-safe.
#ifndef LEXIVO_WINDOW_MESSAGES_H_
#define LEXIVO_WINDOW_MESSAGES_H_

#include <cstdint>

namespace lexivo {

// Look up the edit box's text once the current event has finished.
constexpr uint32_t kLookupKeyWord = 1040;

}  // namespace lexivo

#endif  // LEXIVO_WINDOW_MESSAGES_H_
