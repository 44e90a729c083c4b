/* A selection's owner and reader for the desktop tests, over xcb.
 *
 *   selection_owner own SELECTION TARGET=FILE...
 *     owns SELECTION (PRIMARY or CLIPBOARD) and serves each TARGET with the bytes of its
 *     FILE (and TARGETS, the list of them); prints "OWNED" once it owns it, "LOST" when
 *     another program takes it, and ends when its stdin closes.
 *   selection_owner read SELECTION TARGET
 *     writes the bytes that SELECTION's owner serves for TARGET to stdout; exits 1 when
 *     the owner refuses, there is none, or no answer comes within 3 s.
 *
 * The bytes are served in one piece (no INCR): files of up to a few hundred kilobytes.
 */
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

/* Shared by every function below; main opens the connection and creates the window before either
   mode runs. */
static xcb_connection_t *conn;
static xcb_window_t win;

/* Blocks for the server's reply on each call; any failure exits with status 2, so callers never
   get an unset atom. */
static xcb_atom_t atom(const char *name) {
  xcb_intern_atom_reply_t *r =
      xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, (uint16_t)strlen(name), name), NULL);
  if (!r) { fprintf(stderr, "selection_owner: cannot intern %s\n", name); exit(2); }
  const xcb_atom_t a = r->atom;
  free(r);
  return a;
}

/* A server timestamp: ICCCM wants a real one on SetSelectionOwner. */
static xcb_timestamp_t server_time(void) {
  const xcb_atom_t prop = atom("LEXIVO_TEST_TIME");
  /* Appending zero bytes leaves the value alone but still makes the server send a PropertyNotify
     carrying its current time, since the window selects property changes. */
  xcb_change_property(conn, XCB_PROP_MODE_APPEND, win, prop, XCB_ATOM_STRING, 8, 0, "");
  xcb_flush(conn);
  /* Other events that arrive first are dropped; a lost connection (a null event) exits with 2. */
  for (;;) {
    xcb_generic_event_t *e = xcb_wait_for_event(conn);
    if (!e) exit(2);
    /* The mask clears the bit the server sets on events that came through SendEvent. */
    if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
      const xcb_timestamp_t t = ((xcb_property_notify_event_t *)e)->time;
      free(e);
      return t;
    }
    free(e);
  }
}

static char *read_file(const char *path, size_t *size) {
  FILE *f = fopen(path, "rb");
  if (!f) { perror(path); exit(2); }
  char *data = NULL;
  size_t cap = 0;
  *size = 0;
  for (;;) {
    /* Capacity doubles from 4096 once full: a 10000-byte file grows the buffer 4096, 8192, 16384.
       An empty file still returns a 4096-byte block with size 0. */
    if (*size == cap) data = realloc(data, cap = cap ? cap * 2 : 4096);
    const size_t n = fread(data + *size, 1, cap - *size, f);
    if (n == 0) break;
    *size += n;
  }
  fclose(f);
  return data;
}

/* One served target: its atom and the file's bytes, kept until the process ends. */
struct item { xcb_atom_t target; char *data; size_t size; };

static int own(xcb_atom_t selection, int argc, char **argv) {
  /* Here argc counts only the TARGET=FILE arguments. */
  struct item *items = calloc((size_t)argc, sizeof *items);
  for (int i = 0; i < argc; ++i) {
    char *eq = strchr(argv[i], '=');
    if (!eq) { fprintf(stderr, "selection_owner: expected TARGET=FILE, got %s\n", argv[i]); return 2; }
    *eq = 0;
    items[i].target = atom(argv[i]);
    items[i].data = read_file(eq + 1, &items[i].size);
  }
  const xcb_atom_t targets = atom("TARGETS");
  xcb_set_selection_owner(conn, win, selection, server_time());
  /* The owner is read back because SetSelectionOwner sends no reply, and the server ignores it
     when the timestamp is older than the selection's last change. */
  xcb_get_selection_owner_reply_t *o = xcb_get_selection_owner_reply(conn, xcb_get_selection_owner(conn, selection), NULL);
  if (!o || o->owner != win) { fprintf(stderr, "selection_owner: could not own the selection\n"); return 1; }
  free(o);
  printf("OWNED\n");
  fflush(stdout);

  /* Waits on both the X socket and stdin (fd 0), so closing stdin ends serving. */
  struct pollfd fds[2] = {{xcb_get_file_descriptor(conn), POLLIN, 0}, {0, POLLIN, 0}};
  for (;;) {
    xcb_generic_event_t *e;
    /* Events xcb has already queued are drained before polling, since poll only sees bytes still
       unread on the socket. */
    while ((e = xcb_poll_for_event(conn))) {
      const int type = e->response_type & 0x7f;
      if (type == XCB_SELECTION_CLEAR) {
        /* Printed only; the loop keeps serving until stdin closes. */
        printf("LOST\n");
        fflush(stdout);
      } else if (type == XCB_SELECTION_REQUEST) {
        xcb_selection_request_event_t *r = (xcb_selection_request_event_t *)e;
        /* A requestor that gives no property gets the answer in a property named after the target. */
        const xcb_atom_t property = r->property ? r->property : r->target;
        xcb_atom_t answered = XCB_NONE;
        /* The list holds TARGETS first, then each served target: with two files, three atoms. */
        if (r->target == targets) {
          xcb_atom_t *list = calloc((size_t)argc + 1, sizeof *list);
          list[0] = targets;
          for (int i = 0; i < argc; ++i) list[i + 1] = items[i].target;
          xcb_change_property(conn, XCB_PROP_MODE_REPLACE, r->requestor, property, XCB_ATOM_ATOM, 32,
                              (uint32_t)argc + 1, list);
          free(list);
          answered = property;
        }
        /* The first item matching the target wins, so a repeated target's later file is never
           served; the loop is skipped once TARGETS has answered. */
        for (int i = 0; i < argc && answered == XCB_NONE; ++i) {
          if (items[i].target != r->target) continue;
          xcb_change_property(conn, XCB_PROP_MODE_REPLACE, r->requestor, property, r->target, 8,
                              (uint32_t)items[i].size, items[i].data);
          answered = property;
        }
        /* Every request gets a SelectionNotify; its property stays None for a target that was not
           served, telling the requestor it was refused. */
        xcb_selection_notify_event_t n = {0};
        n.response_type = XCB_SELECTION_NOTIFY;
        n.time = r->time;
        n.requestor = r->requestor;
        n.selection = r->selection;
        n.target = r->target;
        n.property = answered;
        xcb_send_event(conn, 0, r->requestor, XCB_EVENT_MASK_NO_EVENT, (const char *)&n);
        xcb_flush(conn);
      }
      free(e);
    }
    if (xcb_connection_has_error(conn)) return 1;
    /* A failed poll, such as one cut short by a signal, is simply retried. */
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) {
      char buf[256];
      /* Bytes on stdin are discarded; only end of file or a read error ends with 0. */
      if (read(0, buf, sizeof buf) <= 0) return 0;
    }
  }
}

static int read_target(xcb_atom_t selection, const char *target_name) {
  const xcb_atom_t target = atom(target_name), property = atom("LEXIVO_TEST_READ");
  xcb_convert_selection(conn, win, selection, target, property, server_time());
  xcb_flush(conn);
  struct timespec start, now;
  clock_gettime(CLOCK_MONOTONIC, &start);
  struct pollfd fd = {xcb_get_file_descriptor(conn), POLLIN, 0};
  for (;;) {
    xcb_generic_event_t *e;
    while ((e = xcb_poll_for_event(conn))) {
      if ((e->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
        const xcb_selection_notify_event_t *n = (xcb_selection_notify_event_t *)e;
        /* None means the owner refused, or there was no owner and the server answered itself. */
        if (n->property == XCB_NONE) return 1;
        xcb_get_property_reply_t *p = xcb_get_property_reply(
            conn, xcb_get_property(conn, 1, win, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1u << 28), NULL);
        /* An INCR type means the owner began a piecewise transfer, which this reader does not
           follow. */
        if (!p || p->type == atom("INCR")) return 1;
        const int len = xcb_get_property_value_length(p);
        fwrite(xcb_get_property_value(p), 1, (size_t)len, stdout);
        free(p);
        return 0;
      }
      free(e);
    }
    clock_gettime(CLOCK_MONOTONIC, &now);
    /* Milliseconds left of the 3000 ms budget since the request, recomputed on each pass and used
       as poll's timeout. */
    const long left = 3000 - ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000);
    if (left <= 0 || xcb_connection_has_error(conn)) return 1;
    poll(&fd, 1, (int)left);
  }
}

int main(int argc, char **argv) {
  /* Four arguments at least, so own always has one TARGET=FILE. */
  if (argc < 4 || (strcmp(argv[1], "own") != 0 && strcmp(argv[1], "read") != 0)) {
    fprintf(stderr, "usage: selection_owner own SELECTION TARGET=FILE... | read SELECTION TARGET\n");
    return 2;
  }
  conn = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(conn)) { fprintf(stderr, "selection_owner: no X display\n"); return 2; }
  const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
  win = xcb_generate_id(conn);
  const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(conn, XCB_COPY_FROM_PARENT, win, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    screen->root_visual, XCB_CW_EVENT_MASK, &mask);
  const xcb_atom_t selection = atom(argv[2]);
  const int status = strcmp(argv[1], "own") == 0 ? own(selection, argc - 3, argv + 3) : read_target(selection, argv[3]);
  xcb_disconnect(conn);
  return status;
}
