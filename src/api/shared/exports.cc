// The C functions of liblexivofree.so (include/lexivofree.h). Each one catches
// everything: no C++ exception may cross into a C caller.
#include "lexivofree.h"

#include <cstdio>

#include "api/export_calls.h"
#include "api/shared/qt_dictionary_windows.h"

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

// No desktop-lookup resident exists yet, so none is ever running.
__attribute__((visibility("default"))) void Show(void) {}

__attribute__((visibility("default"))) uintptr_t ShowLexivoTray(const char*) { return 0; }

__attribute__((visibility("default"))) uintptr_t ShowLexivoTrayW(const char16_t*) { return 0; }

// With no resident running, the command line opens the window in copy mode.
__attribute__((visibility("default"))) void ShowRunDLL(uintptr_t, void*, const char* command_line, int) {
  ModalExport(command_line, TResultBuffer8{}, 0);
}

__attribute__((visibility("default"))) void ShowRunDLLW(uintptr_t, void*, const char16_t* command_line, int) {
  ModalExport(command_line, TResultBuffer16{}, 0);
}

}  // extern "C"
