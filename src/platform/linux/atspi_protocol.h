// The exchange between the text capture and its helper program, lexivo-capture, which
// does the accessibility calls in a process of its own: one JSON object a line each way,
// UTF-8, at most MaxLine bytes a line.
//
//   request  {"id":7,"op":"point","pid":1234,"x":245,"y":18}
//            {"id":8,"op":"focused","pid":0}
//   reply    {"id":7,"found":true,"text":"fox","context":"The quick brown fox ...",
//             "text_in_context":16,"point_in_context":17,"document_start":16,
//             "document_end":19,"context_start":0,"selection":false,"truncated":false,
//             "editable":true,"method":"AT-SPI","bus_name":":1.7",
//             "path":"/org/a11y/atspi/accessible/12","app":"gtk-target","pid":1234}
//            {"id":8,"found":false,"reason":"no focused object with text"}
//            {"id":9,"found":false,"reason":"no accessibility bus","final":true}
//
// Offsets in the context ("..._in_context") count UTF-16 units; document offsets are the
// application's character offsets. Both sides check what they read: a reply that breaks
// any rule (offsets outside the context, a text that is not where it is said to be,
// sizes over the caps) is taken as no text.
//
// MakeCapturedText turns what an application returned (its text around the word, the
// word's range) into a checked TCapturedText, cutting the context to ContextRadius units
// on either side and trimming white space off a selection, white space and punctuation
// off a word.
//
// All functions are pure and thread-safe.
#ifndef LEXIVO_PLATFORM_LINUX_ATSPI_PROTOCOL_H_
#define LEXIVO_PLATFORM_LINUX_ATSPI_PROTOCOL_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text_capture.h"

namespace lexivo::atspi {

// The longest line either side writes or reads, newline included.
inline constexpr size_t MaxLine = 64 * 1024;
// The longest selection returned whole; a longer one is cut (Truncated).
inline constexpr int MaxSelection = 4096;
// The longest word, in UTF-16 units; a longer "word" (a run of code, a long address) is no word.
inline constexpr int MaxWord = 256;

struct TRequest {
  enum class TOp { kPoint, kFocused };
  int64_t Id = 0;
  TOp Op = TOp::kPoint;
  int32_t Pid = 0;
  int X = 0;
  int Y = 0;
};

std::string EncodeRequest(const TRequest& request);
// Nothing for a line that is not a well-formed request.
std::optional<TRequest> DecodeRequest(std::string_view line);

// `text` nothing: not found, for `reason`. `final`: the helper ends after this reply
// (it cannot reach the accessibility bus); the client starts a fresh one next time.
std::string EncodeReply(int64_t id, const std::optional<TCapturedText>& text, std::string_view reason = {},
                        bool final = false);

struct TReply {
  int64_t Id = 0;
  std::optional<TCapturedText> Text;
  std::string Reason;
  bool Final = false;
};
// Nothing for a line that is not a well-formed reply; a reply whose text breaks a rule
// comes back as not found, with the rule as its reason.
std::optional<TReply> DecodeReply(std::string_view line);

// Checks a captured text against every rule of the exchange; the broken rule, or empty.
std::string CheckCapturedText(const TCapturedText& text);

// What an application returned for a word or selection.
struct TRawText {
  // Its text from ContextStart on, as the application gave it (UTF-8).
  std::string Context;
  int64_t ContextStart = 0;
  // The word's or selection's range, and the character at the point or caret, in the
  // application's character offsets.
  int64_t Start = 0;
  int64_t End = 0;
  int64_t Point = 0;
  bool IsSelection = false;
};
// The checked text, with Text, Context and the offsets filled in (the caller adds the
// method, object and application). Nothing when the range lies outside the text, the
// text is empty once trimmed, or a word is longer than MaxWord.
std::optional<TCapturedText> MakeCapturedText(const TRawText& raw);

}  // namespace lexivo::atspi

#endif  // LEXIVO_PLATFORM_LINUX_ATSPI_PROTOCOL_H_
