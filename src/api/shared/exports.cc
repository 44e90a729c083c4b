// The C functions of liblexivofree.so (include/lexivofree.h). Each one catches
// everything: no C++ exception may cross into a C caller.
#include "lexivofree.h"

#include <cstdio>

#include "api/export_calls.h"
#include "api/shared/qt_dictionary_windows.h"
#include "desktop/resident_message.h"
#include "platform/linux/display.h"
#include "platform/linux/resident_program.h"
#include "platform/linux/resident_socket.h"

using namespace lexivo;

namespace {

template <typename TChar, typename TBuffer>
int16_t ModalExport(const TChar* word, TBuffer buffer, int32_t replace_mode) noexcept {
  try {
    if (!TQtDictionaryWindows::OnWindowThread()) return 0;
    return ShowModalCall(TQtDictionaryWindows::Instance(), ReadCallerWord(word), buffer, ReplaceModeFlag(replace_mode));
  } catch (...) {
    std::fputs("lexivo: the dictionary window failed\n", stderr);
    return 0;
  }
}

template <typename TChar>
uintptr_t ModelessExport(const TChar* word) noexcept {
  try {
    if (!TQtDictionaryWindows::OnWindowThread()) return 0;
    return ShowModelessCall(TQtDictionaryWindows::Instance(), ReadCallerWord(word));
  } catch (...) {
    std::fputs("lexivo: the dictionary window failed\n", stderr);
    return 0;
  }
}

// Passes the caller's word to the running resident (null: show without a word); returns
// the resident's pid, 0 when none runs or it refused. Waits at most 2 s for the answer.
template <typename TChar>
uintptr_t TrayExport(const TChar* word) noexcept {
  try {
    TResidentMessage message;
    message.Kind = word ? TResidentMessageKind::ShowWord : TResidentMessageKind::Show;
    if (word) message.Text = ReadCallerWord(word).Text;
    message.Token = ActivationTokenFromEnvironment();
    return static_cast<uintptr_t>(SendToResident(EncodeResidentMessage(message)).value_or(0));
  } catch (...) {
    return 0;
  }
}

template <typename TChar, typename TBuffer>
void RunDllExport(const TChar* command_line) noexcept {
  try {
    const bool empty = !command_line || ReadCallerWord(command_line).Text.empty();
    if (TrayExport(empty ? static_cast<const TChar*>(nullptr) : command_line) != 0) return;
    // No resident: the window, in this process, in copy mode.
    ModalExport(command_line, TBuffer{}, 0);
  } catch (...) {
  }
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t GetVersion(void) { return kLibraryVersion; }

__attribute__((visibility("default"))) uintptr_t ShowLexivo(const char* word, int32_t) {
  return ModelessExport(word);
}

__attribute__((visibility("default"))) uintptr_t ShowLexivoW(const char16_t* word, int32_t) {
  return ModelessExport(word);
}

__attribute__((visibility("default"))) int16_t ShowModalLexivo(const char* word, char* result, int32_t replace_mode,
                                                               int32_t) {
  return ModalExport(word, TResultBuffer8{result, result ? kLegacyResultCapacity : 0}, replace_mode);
}

__attribute__((visibility("default"))) int16_t ShowModalLexivoW(const char16_t* word, char16_t* result,
                                                                int32_t replace_mode, int32_t) {
  return ModalExport(word, TResultBuffer16{result, result ? kLegacyResultCapacity : 0}, replace_mode);
}

__attribute__((visibility("default"))) int16_t ShowModalLexivoBuf(const char* word, char* result, size_t capacity,
                                                                  int32_t replace_mode, int32_t) {
  return ModalExport(word, TResultBuffer8{result, capacity}, replace_mode);
}

__attribute__((visibility("default"))) int16_t ShowModalLexivoBufW(const char16_t* word, char16_t* result,
                                                                   size_t capacity, int32_t replace_mode, int32_t) {
  return ModalExport(word, TResultBuffer16{result, capacity}, replace_mode);
}

// The resident never runs inside a host: it would take over the host's thread until it
// quits, install its own signal handling, grab keys and the clipboard on the host's
// behalf, and a failing capture, or its restart, would take the host with it. So Show
// does what a second start would (a running resident shows itself), else starts
// `lexivo resident` as a program of its own, and returns at once. Without a desktop
// (no display, or Qt's offscreen platform) there is nothing to start.
__attribute__((visibility("default"))) void Show(void) {
  try {
    // What a second start of the resident would do: the running one shows itself.
    TResidentMessage show_now{TResidentMessageKind::ShowNow, u"", 0, ActivationTokenFromEnvironment()};
    if (SendToResident(EncodeResidentMessage(show_now))) return;
    if (DesktopAvailable()) StartResident({});
  } catch (...) {
  }
}

__attribute__((visibility("default"))) uintptr_t ShowLexivoTray(const char* word) { return TrayExport(word); }

__attribute__((visibility("default"))) uintptr_t ShowLexivoTrayW(const char16_t* word) { return TrayExport(word); }

// The command line is a word for the running resident; with none running, the window
// opens on it in copy mode.
__attribute__((visibility("default"))) void ShowRunDLL(uintptr_t, void*, const char* command_line, int) {
  RunDllExport<char, TResultBuffer8>(command_line);
}

__attribute__((visibility("default"))) void ShowRunDLLW(uintptr_t, void*, const char16_t* command_line, int) {
  RunDllExport<char16_t, TResultBuffer16>(command_line);
}

}  // extern "C"
