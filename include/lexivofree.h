/* liblexivofree: show the Lexivo dictionary window from another program.
 *
 * Link with `pkg-config --cflags --libs lexivofree`. Call every function from the thread
 * that runs the program's windows (Qt's GUI thread when the program uses Qt); a call
 * from another thread shows nothing and returns 0. When the program has no Qt
 * application, the library makes one on the first call and keeps it.
 *
 * Text: the functions without W take Windows-1252 text and give it back (a character
 * Windows-1252 cannot hold comes back as "?"); the W functions take and give UTF-16.
 * Window ids are X11 window ids (an opaque nonzero value under Wayland), 0 for none.
 *
 * A failure (no display, no database) is shown to the user in a message box (on the
 * standard error when there is no display) and the function returns 0; no function
 * throws or aborts the caller.
 */
#ifndef LEXIVOFREE_H_
#define LEXIVOFREE_H_

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The library's version: 821. */
int32_t GetVersion(void);

/* Opens the dictionary window for `word` (may be null or "") beside the caller's windows
 * and returns its id at once; 0 when it could not be shown. The window lives until the
 * user closes it; it needs the caller to run a Qt or GLib event loop. `reserved` is not
 * used. */
uintptr_t ShowLexivo(const char* word, int32_t reserved);
uintptr_t ShowLexivoW(const char16_t* word, int32_t reserved);

/* Runs the dictionary window for `word` until the user closes it. `word` may be null or
 * "", or the pointer value 1 to open the window minimized with no word.
 * With `replace_mode` nonzero (its low 16 bits are read) the window's button reads
 * "Replace": pressing it closes the window, the chosen text is copied with its NUL into
 * `result` (when not null), and the function returns -1. Closed any other way, or with
 * `replace_mode` 0, it returns 0 and leaves `result` as it was.
 * The Buf functions are told the buffer's size in units (NUL included); the others
 * write at most 1024 units (NUL included). A text longer than the buffer is not cut:
 * the buffer gets "" and the function returns 0. */
int16_t ShowModalLexivo(const char* word, char* result, int32_t replace_mode, int32_t reserved);
int16_t ShowModalLexivoW(const char16_t* word, char16_t* result, int32_t replace_mode, int32_t reserved);
int16_t ShowModalLexivoBuf(const char* word, char* result, size_t capacity, int32_t replace_mode,
                           int32_t reserved);
int16_t ShowModalLexivoBufW(const char16_t* word, char16_t* result, size_t capacity, int32_t replace_mode,
                            int32_t reserved);

/* The desktop-lookup resident, a program of its own (`lexivo resident`). Show makes the
 * running resident show its window, or starts one, and returns at once. The Tray
 * functions pass the word (its first 100 characters; null: no word) to the running
 * resident and return its process id, 0 when none runs. ShowRunDLL passes its command
 * line the same way, and with no resident running opens the window on it as
 * ShowModalLexivo does in copy mode. Each waits at most 2 s for the resident. */
void Show(void);
uintptr_t ShowLexivoTray(const char* word);
uintptr_t ShowLexivoTrayW(const char16_t* word);
void ShowRunDLL(uintptr_t window, void* instance, const char* command_line, int show_command);
void ShowRunDLLW(uintptr_t window, void* instance, const char16_t* command_line, int show_command);

#ifdef __cplusplus
}
#endif

#endif /* LEXIVOFREE_H_ */
