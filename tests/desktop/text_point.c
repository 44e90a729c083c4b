/* Where a word is on the screen in another program, read over the accessibility bus, so
 * that the end-to-end tests can point at a word in a program they do not control (an
 * editor, a browser page):
 *
 *   text_point PID TEXT [N]
 *
 * prints "POINT <x> <y>", the screen point at the middle of the second character of the
 * N-th (default 1) occurrence of TEXT in the text objects of the application with process
 * id PID, visited depth first. It waits up to 20 s for the application and its text
 * (programs show up on the bus, and browsers fill their pages, a while after their
 * window), and exits with 1 when the text is not found by then.
 */
#include <atspi/atspi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Bounds a walk of a hostile or huge tree. */
enum { kMaxDepth = 40, kMaxNodes = 20000 };

static int visited;

/* Counts down `*n` over the occurrences of `needle` in the text objects under `node`. */
static int find(AtspiAccessible *node, const char *needle, int *n, int depth, int *x, int *y) {
  if (node == NULL || depth > kMaxDepth || ++visited > kMaxNodes) return 0;
  int found = 0;
  AtspiText *text = atspi_accessible_get_text_iface(node);
  if (text != NULL) {
    gchar *all = atspi_text_get_text(text, 0, -1, NULL);
    for (const char *at = all ? strstr(all, needle) : NULL; at != NULL && !found; at = strstr(at + 1, needle)) {
      if (--*n > 0) continue;
      /* Character offsets, not bytes. */
      const glong offset = g_utf8_pointer_to_offset(all, at) + 1;
      AtspiRect *r = atspi_text_get_character_extents(text, (gint)offset, ATSPI_COORD_TYPE_SCREEN, NULL);
      if (r != NULL && r->width > 0 && r->height > 0) {
        *x = r->x + r->width / 2;
        *y = r->y + r->height / 2;
        found = 1;
      }
      g_free(r);
    }
    g_free(all);
    g_object_unref(text);
  }
  const gint children = atspi_accessible_get_child_count(node, NULL);
  for (gint i = 0; i < children && !found; ++i) {
    AtspiAccessible *child = atspi_accessible_get_child_at_index(node, i, NULL);
    found = find(child, needle, n, depth + 1, x, y);
    if (child != NULL) g_object_unref(child);
  }
  return found;
}

int main(int argc, char **argv) {
  if (argc < 3 || argc > 4) {
    fprintf(stderr, "usage: text_point PID TEXT [N]\n");
    return 2;
  }
  const int pid = atoi(argv[1]);
  const int occurrence = argc == 4 ? atoi(argv[3]) : 1;
  if (atspi_init() < 0) return 1;
  atspi_set_timeout(2000, 2000);
  for (int attempt = 0; attempt < 100; ++attempt) {
    AtspiAccessible *desktop = atspi_get_desktop(0);
    const gint apps = atspi_accessible_get_child_count(desktop, NULL);
    for (gint i = 0; i < apps; ++i) {
      AtspiAccessible *app = atspi_accessible_get_child_at_index(desktop, i, NULL);
      if (app == NULL) continue;
      int x = 0, y = 0, n = occurrence, found = 0;
      visited = 0;
      if (atspi_accessible_get_process_id(app, NULL) == (guint)pid) found = find(app, argv[2], &n, 0, &x, &y);
      g_object_unref(app);
      if (found) {
        printf("POINT %d %d\n", x, y);
        return 0;
      }
    }
    g_object_unref(desktop);
    usleep(200 * 1000);
  }
  fprintf(stderr, "text_point: \"%s\" not found in process %d\n", argv[2], pid);
  return 1;
}
