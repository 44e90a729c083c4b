/* Where a word is on the screen in another program, read over the accessibility bus, so
 * that the end-to-end tests can point at a word in a program they do not control (an
 * editor, a browser page), and when that program is ready to be asked:
 *
 *   text_point PID TEXT [N]
 *       prints "POINT <x> <y>", the screen point at the middle of the second character of
 *       the N-th (default 1) occurrence of TEXT in the text objects of the application
 *       with process id PID, visited depth first
 *   text_point --focused PID TEXT
 *       waits until the application's focused object is text holding TEXT; prints "OK"
 *   text_point --hit PID X Y
 *       waits until a hit test at the screen point (X, Y) in the application's windows
 *       reaches an object with text (a browser answers hit tests only once its page is
 *       in its accessibility cache); prints "OK"
 *
 * Each waits up to 20 s (programs show up on the bus, and browsers fill their pages and
 * follow the focus, a while after their window), and exits with 1 when not found by then.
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

/* A focused object under `node` whose text holds `needle`. */
static int focused_holds(AtspiAccessible *node, const char *needle, int depth) {
  if (node == NULL || depth > kMaxDepth || ++visited > kMaxNodes) return 0;
  AtspiStateSet *states = atspi_accessible_get_state_set(node);
  const int focused = states != NULL && atspi_state_set_contains(states, ATSPI_STATE_FOCUSED);
  if (states != NULL) g_object_unref(states);
  if (focused) {
    AtspiText *text = atspi_accessible_get_text_iface(node);
    int holds = 0;
    if (text != NULL) {
      gchar *all = atspi_text_get_text(text, 0, -1, NULL);
      holds = all != NULL && strstr(all, needle) != NULL;
      g_free(all);
      g_object_unref(text);
    }
    if (holds) return 1;
  }
  int found = 0;
  const gint children = atspi_accessible_get_child_count(node, NULL);
  for (gint i = 0; i < children && !found; ++i) {
    AtspiAccessible *child = atspi_accessible_get_child_at_index(node, i, NULL);
    found = focused_holds(child, needle, depth + 1);
    if (child != NULL) g_object_unref(child);
  }
  return found;
}

/* Whether a hit test at (x, y), from each window of `app` down, reaches text. */
static int hits_text(AtspiAccessible *app, int x, int y) {
  int found = 0;
  const gint windows = atspi_accessible_get_child_count(app, NULL);
  for (gint i = 0; i < windows && !found; ++i) {
    AtspiAccessible *node = atspi_accessible_get_child_at_index(app, i, NULL);
    for (int depth = 0; node != NULL && !found && depth < kMaxDepth; ++depth) {
      AtspiText *text = atspi_accessible_get_text_iface(node);
      if (text != NULL) {
        found = atspi_text_get_offset_at_point(text, x, y, ATSPI_COORD_TYPE_SCREEN, NULL) >= 0;
        g_object_unref(text);
      }
      AtspiComponent *component = atspi_accessible_get_component_iface(node);
      AtspiAccessible *next = NULL;
      if (component != NULL) {
        next = atspi_component_get_accessible_at_point(component, x, y, ATSPI_COORD_TYPE_SCREEN, NULL);
        g_object_unref(component);
      }
      g_object_unref(node);
      node = next == node ? NULL : next;
    }
    if (node != NULL) g_object_unref(node);
  }
  return found;
}

int main(int argc, char **argv) {
  enum { kPoint, kFocused, kHit } mode = kPoint;
  if (argc > 1 && strcmp(argv[1], "--focused") == 0) mode = kFocused;
  if (argc > 1 && strcmp(argv[1], "--hit") == 0) mode = kHit;
  if ((mode == kPoint && (argc < 3 || argc > 4)) || (mode == kFocused && argc != 4) || (mode == kHit && argc != 5)) {
    fprintf(stderr, "usage: text_point PID TEXT [N] | --focused PID TEXT | --hit PID X Y\n");
    return 2;
  }
  char **args = mode == kPoint ? argv + 1 : argv + 2;
  const int pid = atoi(args[0]);
  const int occurrence = mode == kPoint && argc == 4 ? atoi(args[2]) : 1;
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
      if (atspi_accessible_get_process_id(app, NULL) == (guint)pid) {
        if (mode == kPoint) found = find(app, args[1], &n, 0, &x, &y);
        if (mode == kFocused) found = focused_holds(app, args[1], 0);
        if (mode == kHit) found = hits_text(app, atoi(args[1]), atoi(args[2]));
      }
      g_object_unref(app);
      if (found) {
        if (mode == kPoint)
          printf("POINT %d %d\n", x, y);
        else
          printf("OK\n");
        return 0;
      }
    }
    g_object_unref(desktop);
    usleep(200 * 1000);
  }
  fprintf(stderr, "text_point: \"%s\" not found in process %d\n", args[1], pid);
  return 1;
}
