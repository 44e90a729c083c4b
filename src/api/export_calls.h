// What each exported function of liblexivofree does, apart from the C boundary and the
// toolkit: reading the caller's word, choosing the copy button's action, running the
// window, copying the chosen text into the caller's buffer, and telling the user why a
// window could not be shown. The toolkit is reached through TDictionaryWindows, so that
// tests run these paths with a fake; exports.cc puts the C functions over them.
//
// The caller's thread only; not thread-safe.
#ifndef LEXIVO_API_EXPORT_CALLS_H_
#define LEXIVO_API_EXPORT_CALLS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/window_controls.h"

namespace lexivo {

inline constexpr int32_t kLibraryVersion = 821;
// The longest word the caller may pass; longer text is cut (a pasted page is no word).
inline constexpr size_t kMaxCallerWord = 4096;
// The exports without a buffer size copy at most this many units and a NUL.
inline constexpr size_t kLegacyResultCapacity = 1024;

inline constexpr char16_t kCouldNotShowCaption[] = u"Could not show Lexivo";
inline constexpr char16_t kNotInitialized[] = u"Error: library not successfully initialized";
inline constexpr char16_t kOperationAborted[] = u"Operation aborted";

// The toolkit could not start (no display, or not on the thread that runs the windows).
class EWindowStartError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TModalRequest {
  std::u16string Word;     // empty: no word is looked up
  bool Minimized = false;  // the window opens minimized (the caller passed the value 1)
  bool ReplaceMode = false;
};

struct TModalOutcome {
  TModalResult Result = TModalResult::Cancel;
  std::u16string Selected;  // the window's selected text; read only after an OK close
};

class TDictionaryWindows {
 public:
  virtual ~TDictionaryWindows() = default;
  // Runs a dictionary window until it closes and destroys it. Throws EWindowStartError,
  // ELxAbort when there is no database (the user has been told), ELxError.
  virtual TModalOutcome RunModal(const TModalRequest& request) = 0;
  // Shows a window that lives on by itself; returns its window id. Throws as RunModal.
  virtual uintptr_t ShowModeless(std::u16string_view word) = 0;
  // Tells the user, without a parent window, that no window could be shown.
  virtual void ShowFailure(std::u16string_view caption, std::u16string_view text) = 0;
};

// The caller's word: null, or the pointer value 1 (open minimized), or text of at most
// kMaxCallerWord units read up to its NUL.
struct TCallerWord {
  std::u16string Text;
  bool Minimized = false;
};
TCallerWord ReadCallerWord(const char* word);      // Windows-1252
TCallerWord ReadCallerWord(const char16_t* word);  // UTF-16

// Where the chosen text goes: a caller buffer of `Capacity` units (a NUL included).
struct TResultBuffer8 {
  char* Data = nullptr;
  size_t Capacity = 0;
};
struct TResultBuffer16 {
  char16_t* Data = nullptr;
  size_t Capacity = 0;
};
// Copies `text` with its NUL; the 8-bit form converts to Windows-1252 with "?" for what
// it cannot hold. Text that does not fit is not cut (a host would paste half a phrase):
// the buffer gets "" when it has room for the NUL, and the result is false, as it is
// when there is no buffer.
bool CopyResult(std::u16string_view text, const TResultBuffer8& out);
bool CopyResult(std::u16string_view text, const TResultBuffer16& out);

// The modal window for a host: -1 when the user closed it with Replace and the chosen
// text reached the buffer (or no buffer was given), else 0. Every failure is shown to
// the user and gives 0; nothing is thrown.
template <typename TBuffer>
int16_t ShowModalCall(TDictionaryWindows& windows, const TCallerWord& word, const TBuffer& result,
                      bool replace_mode);
// The modeless window: its id, or 0 when it could not be shown (the user was told).
uintptr_t ShowModelessCall(TDictionaryWindows& windows, const TCallerWord& word);

// Replace mode is a 16-bit boolean in a 32-bit slot.
inline bool ReplaceModeFlag(int32_t replace_mode) { return (replace_mode & 0xFFFF) != 0; }

// Shows the failure of an export: the message of what was thrown, after "Error: ".
void ReportFailure(TDictionaryWindows& windows, std::u16string_view message);

}  // namespace lexivo

#endif  // LEXIVO_API_EXPORT_CALLS_H_
