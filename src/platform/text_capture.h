// TTextCapture: reading the text of another program through its accessibility interface
// (on Linux, AT-SPI): the word under a screen point, or the selection or caret word of
// the object that has the keyboard focus. What comes back names the accessible object,
// so that a later replacement can find it again, and the offsets it needs.
//
// Every call is synchronous and takes a deadline: when the deadline passes (a program
// that hangs, a missing accessibility bus), the call returns nothing at about that time
// rather than waiting on. Implementations are safe for concurrent use (calls may be
// serialised) and never throw. Everything returned has been checked: valid UTF-16,
// offsets that lie inside the context, texts of bounded size.
#ifndef LEXIVO_PLATFORM_TEXT_CAPTURE_H_
#define LEXIVO_PLATFORM_TEXT_CAPTURE_H_

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace lexivo {

// The accessible object the text was read from, as the accessibility bus names it: the
// owning application's bus name and the object's path. Opaque to everyone but the
// capture and the replacement that uses it.
struct TAccessibleRef {
  std::string BusName;
  std::string Path;

  bool Empty() const { return BusName.empty() || Path.empty(); }
  friend bool operator==(const TAccessibleRef&, const TAccessibleRef&) = default;
};

struct TCapturedText {
  // The word at the point or the caret (white space and punctuation at its ends removed),
  // or the selected text (white space at its ends removed). Never empty.
  std::u16string Text;
  // The text around it: up to ContextRadius UTF-16 units on either side of Text, cut at
  // character boundaries. Holds Text at TextInContext.
  std::u16string Context;
  // Where Text starts in Context, in UTF-16 units (0 <= TextInContext,
  // TextInContext + Text.size() <= Context.size()).
  int32_t TextInContext = 0;
  // The character the point or the caret is on, as a UTF-16 index into Context; it lies in
  // [0, Context.size()). For a selection it is TextInContext.
  int32_t PointInContext = 0;
  // Text's range and Context's start in the object's own text, in the application's
  // character offsets (what a replacement through the same interface takes).
  int64_t DocumentStart = 0;
  int64_t DocumentEnd = 0;
  int64_t ContextStart = 0;
  // The text is a selection the user made (not a word picked around a point or caret).
  bool IsSelection = false;
  // Text is only the start of a selection too long to take whole: a replacement must not
  // use it.
  bool Truncated = false;
  // The object is editable: it has the editable state and offers the editable-text
  // interface. A replacement must still re-read the text afterwards.
  bool Editable = false;
  // How the text was found: "AT-SPI" (word at a point), "AT-SPI caret", "AT-SPI selection".
  std::string Method;
  TAccessibleRef Object;
  // The application's accessible name (often its program name) and process id.
  std::string AppName;
  int32_t Pid = 0;
};

class TTextCapture {
 public:
  using TDeadline = std::chrono::steady_clock::time_point;
  // The context taken on either side of the word or selection, in UTF-16 units.
  static constexpr int ContextRadius = 256;

  virtual ~TTextCapture() = default;

  // The word at the screen point (x, y), in pixels, in the accessible text of the
  // application whose process is `pid` (the one owning the window under the point). When
  // that process has no accessible application (a sandboxed program), the application
  // whose window contains the point is used. Nothing when there is no text at the point,
  // no word there, or the deadline passed.
  virtual std::optional<TCapturedText> AtPoint(int32_t pid, int x, int y, TDeadline deadline) = 0;

  // The selection of the object with the keyboard focus, else the word at its caret. With
  // a non-zero `pid`, only that process's application is searched; with 0, the
  // application whose window is active. Nothing when no focused object with text is found,
  // it has neither selection nor a word at the caret, or the deadline passed.
  virtual std::optional<TCapturedText> Focused(int32_t pid, TDeadline deadline) = 0;
};

}  // namespace lexivo

#endif  // LEXIVO_PLATFORM_TEXT_CAPTURE_H_
