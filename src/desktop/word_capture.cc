#include "desktop/word_capture.h"

#include <algorithm>
#include <optional>

#include "desktop/key_macro.h"
#include "util/text.h"

namespace lexivo {
namespace {

// Selected text longer than this (UTF-8 bytes) cannot be a word nor a web address: it is
// not even converted.
constexpr size_t kMaxSelectionBytes = 64 * 1024;

bool HasSurrogate(std::u16string_view s) {
  return std::any_of(s.begin(), s.end(), [](char16_t c) { return c >= 0xD800 && c <= 0xDFFF; });
}

std::chrono::milliseconds Remaining(TDeadline deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return std::max(left, std::chrono::milliseconds{0});
}

// Sets the word from selected text of another program.
bool SetSelectedWord(TStartLookupData& data, const std::string& utf8) {
  if (utf8.size() > kMaxSelectionBytes) return false;
  data.HasSel = true;
  return data.SetWord(Utf8ToUtf16(utf8));
}

}  // namespace

std::string AccessibleRefText(const TAccessibleRef& ref) {
  if (ref.Empty()) return {};
  return ref.BusName + ref.Path;
}

TAccessibleRef ParseAccessibleRef(std::string_view text) {
  const size_t slash = text.find('/');
  if (slash == 0 || slash == std::string_view::npos) return {};
  return {std::string(text.substr(0, slash)), std::string(text.substr(slash))};
}

TCaptureResult TWordCapture::Run(const TCaptureRequest& request) {
  TCaptureResult result;
  TStartLookupData& data = result.Data;
  data.Clear();
  data.KeyboardLookup = request.Keyboard;
  data.WebLookup = request.WebLookup;
  data.CapturePoint = request.Point;

  uintptr_t window = request.Window;
  switch (request.SourceKind) {
    case TCaptureRequest::TSourceKind::Given: break;
    case TCaptureRequest::TSourceKind::Active: window = windows_.ActiveWindow(); break;
    case TCaptureRequest::TSourceKind::TopAppWindow: window = windows_.FindTopAppWindow(); break;
  }
  if (window == 0 && !request.Keyboard) window = windows_.WindowAt(request.Point);
  if (window == 0) {
    // No window known (on Wayland there are none to see): the keyboard capture can still
    // ask the accessibility bus for the focused text of the active application. Nothing
    // else is safe without knowing whose window has the focus.
    if (request.Keyboard) FromAccessibility(request, TDesktopWindow{}, data);
    result.OwnWindow = own_pid_ != 0 && data.Source.Pid == own_pid_;
    if (result.OwnWindow) data.Clear();
    return result;
  }

  const std::optional<TDesktopWindow> source = windows_.Describe(window);
  if (!source) return result;  // gone meanwhile
  if (own_pid_ != 0 && source->Pid == own_pid_) {
    result.OwnWindow = true;
    return result;
  }
  data.Source = {source->Id, source->Pid, source->Class};
  data.WindowAtPoint = window;

  if (FromAccessibility(request, *source, data)) return result;
  if (FromPrimary(request, *source, data)) return result;
  if (request.Keyboard) FromClipboardCopy(request, *source, data);
  return result;
}

bool TWordCapture::FromAccessibility(const TCaptureRequest& request, const TDesktopWindow& source,
                                     TStartLookupData& data) {
  if (!request.UseAccessibility || Remaining(request.Deadline).count() == 0) return false;
  const std::optional<TCapturedText> text =
      request.Keyboard ? capture_.Focused(source.Pid, request.Deadline)
                       : capture_.AtPoint(source.Pid, request.Point.X, request.Point.Y, request.Deadline);
  if (!text || text->Text.empty()) return false;
  if (source.Id == 0) data.Source.Pid = text->Pid;

  bool got = false;
  if (text->IsSelection) {
    data.HasSel = true;
    got = data.SetWord(text->Text);
    data.WantSplits = got && data.LexivoShowWord.find(u' ') != std::u16string::npos;
  } else {
    // Cut the word with its context out of the text around it. The application counts
    // characters, the context UTF-16 units: their offsets agree only without surrogates.
    const bool same_units = !HasSurrogate(text->Context);
    const int64_t base = same_units ? text->ContextStart : 0;
    got = data.ExtractWordAt(text->Context, base, base + text->TextInContext);
    if (!same_units) data.OffsetIndex = -1;
    if (!got) got = data.SetWord(text->Text);
  }
  // A selection that is no word is still what the user meant: the other methods would
  // only find it again.
  if (!got && !text->IsSelection) return false;

  data.Method = text->Method == "AT-SPI caret" ? "AT-SPI caret" : "AT-SPI";
  data.AccessibleRef = AccessibleRefText(text->Object);
  data.AccessibleOffset = text->DocumentStart;
  // Replace in place only what is known exactly: an editable object whose captured text
  // is whole and is the word itself, never in a terminal (the text there is a shell's).
  data.SetCanReplace(text->Editable && !text->Truncated && data.LexivoShowWord == text->Text &&
                     !IsTerminal(source));
  return true;
}

bool TWordCapture::FromPrimary(const TCaptureRequest& request, const TDesktopWindow& source,
                               TStartLookupData& data) {
  if (source.Pid == 0 || Remaining(request.Deadline).count() == 0) return false;
  if (!selections_.OwnerChangedSince(TSelection::Primary, request.PrimarySince)) return false;
  const std::optional<TSelectionText> primary = selections_.ReadPrimary(request.Deadline);
  if (!primary || primary->OwnerPid != source.Pid) return false;
  TStartLookupData attempt = data;
  if (!SetSelectedWord(attempt, primary->Text)) return false;
  attempt.Method = "PRIMARY";
  data = std::move(attempt);
  return true;
}

bool TWordCapture::FromClipboardCopy(const TCaptureRequest& request, const TDesktopWindow& source,
                                     TStartLookupData& data) {
  // A copy keystroke in a terminal interrupts the running program.
  if (IsTerminal(source) || Remaining(request.Deadline).count() == 0) return false;
  const std::optional<TClipboardSnapshot> saved = selections_.SaveClipboard(request.Deadline);
  if (!saved) return false;  // the user's clipboard could not be kept: leave it alone

  // Keys sent while the user still holds the trigger's modifiers would become another
  // chord; wait for them, and after the wait release what is still held.
  const auto wait = std::min(kModifierReleaseWait, Remaining(request.Deadline));
  if (keys_.WaitForModifierRelease(kAllModifiers, wait) != 0) keys_.ReleaseModifiers(kAllModifiers);

  // The keys go to whichever window has the focus: only to the source.
  const TDeadline active_by = std::min(request.Deadline, DeadlineIn(kActiveWait));
  if (!windows_.WaitForActive(source.Id, active_by) || !windows_.StillExists(source)) return false;
  if (Remaining(request.Deadline).count() == 0) return false;  // too late: nobody waits for the copy
  if (SendKeys(kCopyKeys, keys_) != kSendKeysDone) return false;

  const std::optional<uint64_t> changed =
      selections_.WaitForClipboardChange(saved->Serial, std::min(request.Deadline, DeadlineIn(kCopyWait)));
  if (!changed) return false;  // nothing copied: the clipboard is as it was
  const std::optional<std::string> text = selections_.ReadClipboardText(request.Deadline);
  selections_.RestoreClipboard(*saved, *changed);
  if (!text) return false;
  TStartLookupData attempt = data;
  if (!SetSelectedWord(attempt, *text)) return false;
  attempt.Method = "Clipboard";
  data = std::move(attempt);
  return true;
}

}  // namespace lexivo
