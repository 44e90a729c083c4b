// The numbers of the messages a dictionary window posts to itself. Constants only;
// thread-safe.
#ifndef LEXIVO_WINDOW_MESSAGES_H_
#define LEXIVO_WINDOW_MESSAGES_H_

#include <cstdint>

namespace lexivo {

// Look up the edit box's text once the current event has finished.
constexpr uint32_t kLookupKeyWord = 1040;
// The window has been painted after a show: finish the show.
constexpr uint32_t kAfterShow = 1055;
// The resident shows a window that is on show already: finish that show again.
constexpr uint32_t kResumeShow = 1058;

}  // namespace lexivo

#endif  // LEXIVO_WINDOW_MESSAGES_H_
