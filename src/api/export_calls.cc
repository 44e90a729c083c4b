#include "api/export_calls.h"

#include <cstring>
#include <exception>

#include "lexical/errors.h"
#include "util/text.h"
#include "window/lx_dll_form.h"

namespace lexivo {

namespace {

// The pointer value 1 stands for "open minimized, no word".
template <typename TChar>
bool IsMinimizeMarker(const TChar* word) {
  return reinterpret_cast<uintptr_t>(word) == 1;
}

template <typename TChar>
size_t BoundedLength(const TChar* word) {
  size_t n = 0;
  while (n < kMaxCallerWord && word[n] != 0) ++n;
  return n;
}


}  // namespace

TCallerWord ReadCallerWord(const char* word) {
  if (!word) return {};
  if (IsMinimizeMarker(word)) return {u"", true};
  return {Cp1252ToUtf16(std::string_view(word, BoundedLength(word))), false};
}

TCallerWord ReadCallerWord(const char16_t* word) {
  if (!word) return {};
  if (IsMinimizeMarker(word)) return {u"", true};
  size_t n = BoundedLength(word);
  // Cut at the limit: never keep half a surrogate pair.
  if (n == kMaxCallerWord && word[n - 1] >= 0xD800 && word[n - 1] <= 0xDBFF) --n;
  return {std::u16string(word, n), false};
}

bool CopyResult(std::u16string_view text, const TResultBuffer8& out) {
  if (!out.Data || out.Capacity == 0) return false;
  // Windows-1252 has one byte for every UTF-16 unit it holds, and "?" for each other
  // character (a surrogate pair is one character).
  const std::string bytes = Utf16ToCp1252(text);
  if (bytes.size() + 1 > out.Capacity) {
    out.Data[0] = 0;
    return false;
  }
  std::memcpy(out.Data, bytes.data(), bytes.size());
  out.Data[bytes.size()] = 0;
  return true;
}

bool CopyResult(std::u16string_view text, const TResultBuffer16& out) {
  if (!out.Data || out.Capacity == 0) return false;
  if (text.size() + 1 > out.Capacity) {
    out.Data[0] = 0;
    return false;
  }
  std::memcpy(out.Data, text.data(), text.size() * sizeof(char16_t));
  out.Data[text.size()] = 0;
  return true;
}

void ReportFailure(TDictionaryWindows& windows, std::u16string_view message) {
  try {
    windows.ShowFailure(kCouldNotShowCaption, message);
  } catch (...) {
    // Nothing more can be done for the user; the caller still gets its 0.
  }
}

namespace {

// Runs `call`; whatever it throws is shown to the user and gives false.
template <typename F>
bool Guarded(TDictionaryWindows& windows, F call) {
  try {
    call();
    return true;
  } catch (const EWindowStartError&) {
    ReportFailure(windows, kNotInitialized);
  } catch (const ELxAbort&) {
    ReportFailure(windows, std::u16string(u"Error: ") + kOperationAborted);
  } catch (const std::exception& e) {
    ReportFailure(windows, u"Error: " + Utf8ToUtf16(e.what()));
  } catch (...) {
    ReportFailure(windows, u"Error: an unknown failure");
  }
  return false;
}

}  // namespace

template <typename TBuffer>
int16_t ShowModalCall(TDictionaryWindows& windows, const TCallerWord& word, const TBuffer& result,
                      bool replace_mode) {
  int16_t code = 0;
  Guarded(windows, [&] {
    const TModalOutcome outcome = windows.RunModal({word.Text, word.Minimized, replace_mode});
    if (outcome.Result != TModalResult::Ok) return;
    // Success is reported only once the text is where the caller will read it.
    if (!result.Data || CopyResult(outcome.Selected, result)) code = -1;
  });
  return code;
}

template int16_t ShowModalCall<TResultBuffer8>(TDictionaryWindows&, const TCallerWord&, const TResultBuffer8&,
                                               bool);
template int16_t ShowModalCall<TResultBuffer16>(TDictionaryWindows&, const TCallerWord&, const TResultBuffer16&,
                                                bool);

uintptr_t ShowModelessCall(TDictionaryWindows& windows, const TCallerWord& word) {
  uintptr_t id = 0;
  Guarded(windows, [&] { id = windows.ShowModeless(word.Text); });
  return id;
}

}  // namespace lexivo
