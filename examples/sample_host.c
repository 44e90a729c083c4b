/* A host program that asks Lexivo for a word: it shows the dictionary window for the
 * word on its command line (in replace mode) and prints what the user chose. With
 * --tray, it hands the word to the running desktop-lookup resident instead and prints
 * the resident's process id.
 *
 *   cc sample_host.c $(pkg-config --cflags --libs lexivofree) -o sample_host
 *   ./sample_host happy
 *   ./sample_host --tray happy
 *
 * Exit code: 0 when the user pressed Replace (--tray: a resident took the word), 1
 * otherwise. */
#include <locale.h>
#include <stdio.h>
#include <stdint.h>
#include <string.h>
#include <uchar.h>

#include "lexivofree.h"

enum { kCapacity = 256 };

/* UTF-8 in, UTF-16 out; enough for a word on a command line. */
static void to_utf16(const char* in, char16_t* out, size_t capacity) {
  mbstate_t state;
  memset(&state, 0, sizeof state);
  size_t n = 0;
  const char* end = in + strlen(in);
  while (in < end && n + 1 < capacity) {
    size_t used = mbrtoc16(&out[n], in, (size_t)(end - in), &state);
    if (used == (size_t)-1 || used == (size_t)-2) break;
    if (used != (size_t)-3) in += used;
    ++n;
  }
  out[n] = 0;
}

static void print_utf16(const char16_t* text) {
  mbstate_t state;
  memset(&state, 0, sizeof state);
  char bytes[8];
  for (; *text; ++text) {
    size_t n = c16rtomb(bytes, *text, &state);
    if (n != (size_t)-1) fwrite(bytes, 1, n, stdout);
  }
  putchar('\n');
}

int main(int argc, char** argv) {
  setlocale(LC_ALL, ""); /* the command line and the output are in the locale's encoding */
  char16_t word[kCapacity];
  char16_t result[kCapacity] = {0};
  const int tray = argc > 1 && strcmp(argv[1], "--tray") == 0;
  to_utf16(argc > 1 + tray ? argv[1 + tray] : "", word, kCapacity);
  printf("liblexivofree version %d\n", (int)GetVersion());
  if (tray) {
    const uintptr_t resident = ShowLexivoTrayW(word);
    if (resident == 0) {
      printf("no resident runs\n");
      return 1;
    }
    printf("resident %lu\n", (unsigned long)resident);
    return 0;
  }
  int16_t replaced = ShowModalLexivoBufW(word, result, kCapacity, 1, 0);
  if (!replaced) {
    printf("nothing chosen\n");
    return 1;
  }
  printf("chosen: ");
  print_utf16(result);
  return 0;
}
