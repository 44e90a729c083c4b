/* A GTK 3 program with known text for the desktop tests: a multi-line text view (in a
 * notebook page) and a one-line entry in 24 px monospace. It prints "VIEW:<text>" and "ENTRY:<text>" (line
 * breaks as \n) on every change, "READY" once its window is shown, and obeys one command a
 * line on stdin:
 *   point view|entry N     prints "POINT <x> <y>", the screen point at the middle of character N
 *   caret view|entry N     focuses the widget with the caret at N, nothing selected; prints "OK"
 *   select view|entry A B  focuses the widget and selects [A, B); prints "OK"
 *   quit
 */
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>

static GtkWidget *window, *view, *entry;

static void print_text(const char *tag, const char *text) {
  GString *s = g_string_new(NULL);
  for (const char *p = text; *p; ++p) {
    if (*p == '\n') g_string_append(s, "\\n");
    else g_string_append_c(s, *p);
  }
  printf("%s:%s\n", tag, s->str);
  fflush(stdout);
  g_string_free(s, TRUE);
}

static void view_changed(GtkTextBuffer *buffer, gpointer data) {
  (void)data;
  GtkTextIter a, b;
  gtk_text_buffer_get_bounds(buffer, &a, &b);
  char *text = gtk_text_buffer_get_text(buffer, &a, &b, FALSE);
  print_text("VIEW", text);
  g_free(text);
}

static void entry_changed(GtkEditable *editable, gpointer data) {
  (void)data;
  print_text("ENTRY", gtk_entry_get_text(GTK_ENTRY(editable)));
}

/* The screen point of widget coordinates (x, y) of `w`. */
static void to_screen(GtkWidget *w, int x, int y, int *sx, int *sy) {
  int tx = 0, ty = 0, ox = 0, oy = 0;
  gtk_widget_translate_coordinates(w, window, x, y, &tx, &ty);
  gdk_window_get_origin(gtk_widget_get_window(window), &ox, &oy);
  *sx = ox + tx;
  *sy = oy + ty;
}

static void point(int in_view, int n) {
  int x = 0, y = 0;
  if (in_view) {
    GtkTextIter it;
    GdkRectangle r;
    gtk_text_buffer_get_iter_at_offset(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), &it, n);
    gtk_text_view_get_iter_location(GTK_TEXT_VIEW(view), &it, &r);
    gtk_text_view_buffer_to_window_coords(GTK_TEXT_VIEW(view), GTK_TEXT_WINDOW_WIDGET, r.x + r.width / 2,
                                          r.y + r.height / 2, &x, &y);
    to_screen(view, x, y, &x, &y);
  } else {
    int lx = 0, ly = 0;
    PangoRectangle r;
    const char *text = gtk_entry_get_text(GTK_ENTRY(entry));
    gtk_entry_get_layout_offsets(GTK_ENTRY(entry), &lx, &ly);
    pango_layout_index_to_pos(gtk_entry_get_layout(GTK_ENTRY(entry)),
                              (int)(g_utf8_offset_to_pointer(text, n) - text), &r);
    to_screen(entry, lx + PANGO_PIXELS(r.x + r.width / 2), ly + PANGO_PIXELS(r.y + r.height / 2), &x, &y);
  }
  printf("POINT %d %d\n", x, y);
  fflush(stdout);
}

static void select_range(int in_view, int a, int b) {
  gtk_window_present(GTK_WINDOW(window));
  if (in_view) {
    GtkTextBuffer *buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    GtkTextIter ia, ib;
    gtk_widget_grab_focus(view);
    gtk_text_buffer_get_iter_at_offset(buffer, &ia, a);
    gtk_text_buffer_get_iter_at_offset(buffer, &ib, b);
    gtk_text_buffer_select_range(buffer, &ib, &ia);
  } else {
    gtk_widget_grab_focus(entry);
    gtk_editable_select_region(GTK_EDITABLE(entry), a, b);
  }
  printf("OK\n");
  fflush(stdout);
}

static gboolean command(GIOChannel *channel, GIOCondition condition, gpointer data) {
  (void)condition;
  (void)data;
  char *line = NULL;
  if (g_io_channel_read_line(channel, &line, NULL, NULL, NULL) != G_IO_STATUS_NORMAL) {
    gtk_main_quit();
    return FALSE;
  }
  char what[16] = "", target[16] = "";
  int a = 0, b = 0;
  const int n = sscanf(line, "%15s %15s %d %d", what, target, &a, &b);
  const int in_view = strcmp(target, "view") == 0;
  if (strcmp(what, "quit") == 0) gtk_main_quit();
  else if (n >= 3 && strcmp(what, "point") == 0) point(in_view, a);
  else if (n >= 3 && strcmp(what, "caret") == 0) select_range(in_view, a, a);
  else if (n >= 4 && strcmp(what, "select") == 0) select_range(in_view, a, b);
  else { printf("ERROR %s", line); fflush(stdout); }
  g_free(line);
  return TRUE;
}

static gboolean ready(gpointer data) {
  (void)data;
  printf("READY\n");
  fflush(stdout);
  return FALSE;
}

static gboolean mapped(GtkWidget *w, GdkEvent *event, gpointer data) {
  (void)w;
  (void)event;
  (void)data;
  g_timeout_add(100, ready, NULL);
  return FALSE;
}

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  GtkCssProvider *css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, "textview, entry { font: 24px monospace; }", -1, NULL);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "lexivo gtk target");
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 260);
  GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
  view = gtk_text_view_new();
  gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)),
                           "The quick brown fox jumps over the lazy dog\nSphinx of black quartz, judge my vow", -1);
  entry = gtk_entry_new();
  gtk_entry_set_text(GTK_ENTRY(entry), "Pack my box with five dozen liquor jugs");
  /* The view sits in a notebook page, as in a tabbed editor: the page object reports no
   * extents, so a capture at a point has to search below it. */
  GtkWidget *notebook = gtk_notebook_new();
  GtkWidget *scrolled = gtk_scrolled_window_new(NULL, NULL);
  gtk_container_add(GTK_CONTAINER(scrolled), view);
  gtk_notebook_append_page(GTK_NOTEBOOK(notebook), scrolled, gtk_label_new("text"));
  gtk_box_pack_start(GTK_BOX(box), notebook, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(box), entry, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  g_signal_connect(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), "changed", G_CALLBACK(view_changed), NULL);
  g_signal_connect(entry, "changed", G_CALLBACK(entry_changed), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  g_signal_connect(window, "map-event", G_CALLBACK(mapped), NULL);
  GIOChannel *in = g_io_channel_unix_new(0);
  g_io_add_watch(in, G_IO_IN | G_IO_HUP | G_IO_ERR, command, NULL);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
