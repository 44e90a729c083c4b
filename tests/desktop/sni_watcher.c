/* A tray host for the desktop tests: it owns org.kde.StatusNotifierWatcher on the session
 * bus, as a panel with a notification area does, says that a host is registered, and
 * prints "ITEM <bus name> <object path>" for each item that registers, so that a test can
 * click it (org.kde.StatusNotifierItem.Activate) as the panel would. It is the desktop's
 * notification service too (org.freedesktop.Notifications), printing "NOTIFY <summary>
 * <tab> <body>" (line breaks as \n) for each notification, as a balloon shows. Prints
 * "READY" once it owns both names; ends when its stdin closes.
 */
#include <gio/gio.h>
#include <stdio.h>
#include <string.h>

/* The watcher's interface. bus_acquired registers only its first interface, at
   /StatusNotifierWatcher. The declared signals serve as introspection; only
   StatusNotifierItemRegistered is ever sent. */
static const char introspection[] =
    "<node><interface name='org.kde.StatusNotifierWatcher'>"
    "<method name='RegisterStatusNotifierItem'><arg type='s' direction='in'/></method>"
    "<method name='RegisterStatusNotifierHost'><arg type='s' direction='in'/></method>"
    "<property name='RegisteredStatusNotifierItems' type='as' access='read'/>"
    "<property name='IsStatusNotifierHostRegistered' type='b' access='read'/>"
    "<property name='ProtocolVersion' type='i' access='read'/>"
    "<signal name='StatusNotifierItemRegistered'><arg type='s'/></signal>"
    "<signal name='StatusNotifierItemUnregistered'><arg type='s'/></signal>"
    "<signal name='StatusNotifierHostRegistered'/>"
    "</interface></node>";

/* The notification interface. notify_call reads Notify's fourth and fifth arguments (children 3
   and 4) as the summary and body, and its single out argument is the id it hands back. */
static const char notifications_xml[] =
    "<node><interface name='org.freedesktop.Notifications'>"
    "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
    "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='as' direction='in'/><arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
    "<arg type='u' direction='out'/></method>"
    "<method name='CloseNotification'><arg type='u' direction='in'/></method>"
    "<method name='GetCapabilities'><arg type='as' direction='out'/></method>"
    "<method name='GetServerInformation'><arg type='s' direction='out'/><arg type='s' direction='out'/>"
    "<arg type='s' direction='out'/><arg type='s' direction='out'/></method>"
    "<signal name='NotificationClosed'><arg type='u'/><arg type='u'/></signal>"
    "<signal name='ActionInvoked'><arg type='u'/><arg type='s'/></signal>"
    "</interface></node>";

/* Each entry is a g_strdup_printf string of bus name plus object path, freed by the array. Entries
   stay in registration order; a second registration of the same item adds a duplicate, and nothing
   is ever removed. */
static GPtrArray *items;
/* The count of names acquired so far, shared by both g_bus_own_name calls; READY is printed when
   it reaches 2. */
static int owned;
/* Quit by lost() or stdin_closed(); main returns once it stops. */
static GMainLoop *loop;

static void call(GDBusConnection *bus, const char *sender, const char *path, const char *iface, const char *method,
                 GVariant *params, GDBusMethodInvocation *invocation, gpointer data) {
  (void)path; (void)iface; (void)data;
  /* Every other method, RegisterStatusNotifierHost included, only gets the empty reply below. */
  if (strcmp(method, "RegisterStatusNotifierItem") == 0) {
    const char *arg = NULL;
    g_variant_get(params, "(&s)", &arg);
    /* An item names its bus name, or only its object path on the caller's connection. */
    const char *service = arg[0] == '/' ? sender : arg;
    const char *object = arg[0] == '/' ? arg : "/StatusNotifierItem";
    /* This joined string (":1.42/Tray") is what the signal carries and what the
       RegisteredStatusNotifierItems property lists. */
    char *item = g_strdup_printf("%s%s", service, object);
    g_ptr_array_add(items, item);
    printf("ITEM %s %s\n", service, object);
    fflush(stdout);
    /* A NULL destination broadcasts the signal to every listener on the bus. */
    g_dbus_connection_emit_signal(bus, NULL, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                                  "StatusNotifierItemRegistered", g_variant_new("(s)", item), NULL);
  }
  /* Every method gets a reply, even those with no effect, so that callers waiting on the call
     return. */
  g_dbus_method_invocation_return_value(invocation, NULL);
}

/* IsStatusNotifierHostRegistered is always true and ProtocolVersion is always 0. Any other name,
   in practice RegisteredStatusNotifierItems, gets the current item list built fresh on each read. */
static GVariant *property(GDBusConnection *bus, const char *sender, const char *path, const char *iface,
                          const char *name, GError **error, gpointer data) {
  (void)bus; (void)sender; (void)path; (void)iface; (void)error; (void)data;
  if (strcmp(name, "IsStatusNotifierHostRegistered") == 0) return g_variant_new_boolean(TRUE);
  if (strcmp(name, "ProtocolVersion") == 0) return g_variant_new_int32(0);
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("as"));
  for (guint i = 0; i < items->len; ++i) g_variant_builder_add(&list, "s", (const char *)items->pdata[i]);
  return g_variant_builder_end(&list);
}

/* There is no setter, which matches the interface's read-only properties. */
static const GDBusInterfaceVTable vtable = {call, property, NULL, {0}};

/* Writes each newline as the two characters backslash and n, so that one notification stays on one
   output line. Tabs and every other character pass unchanged. */
static void print_escaped(const char *text) {
  for (const char *p = text; *p; ++p) {
    if (*p == '\n') fputs("\\n", stdout);
    else putchar(*p);
  }
}

static void notify_call(GDBusConnection *bus, const char *sender, const char *path, const char *iface,
                        const char *method, GVariant *params, GDBusMethodInvocation *invocation, gpointer data) {
  (void)bus; (void)sender; (void)path; (void)iface; (void)data;
  /* Persists across calls: the ids run 1, 2, 3 and so on. The replaces_id argument is not read, so
     each Notify gets a new id. */
  static guint32 next_id = 1;
  if (strcmp(method, "Notify") == 0) {
    const char *summary = NULL, *body = NULL;
    /* "&s" borrows the string from params without copying; it stays valid for this call. */
    g_variant_get_child(params, 3, "&s", &summary);
    g_variant_get_child(params, 4, "&s", &body);
    fputs("NOTIFY ", stdout);
    print_escaped(summary);
    putchar('\t');
    print_escaped(body);
    putchar('\n');
    fflush(stdout);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", next_id++));
  } else if (strcmp(method, "GetCapabilities") == 0) {
    /* NULL ends the array for "^as"; "body" is the only capability announced. */
    const char *caps[] = {"body", NULL};
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
  } else if (strcmp(method, "GetServerInformation") == 0) {
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "sni_watcher", "lexivo", "1", "1.2"));
  } else {
    /* CloseNotification lands here: an empty reply, and no NotificationClosed signal is sent. */
    g_dbus_method_invocation_return_value(invocation, NULL);
  }
}

static const GDBusInterfaceVTable notify_vtable = {notify_call, NULL, NULL, {0}};

static void acquired(GDBusConnection *bus, const char *name, gpointer data) {
  (void)bus; (void)name; (void)data;
  /* Runs once per owned name; only the second call prints READY, so READY means both services are
     in place. */
  if (++owned < 2) return;
  printf("READY\n");
  fflush(stdout);
}

/* Shared by both names: losing either one, or failing to connect, stops the whole program. */
static void lost(GDBusConnection *bus, const char *name, gpointer data) {
  (void)bus; (void)name; (void)data;
  fprintf(stderr, "sni_watcher: the name is taken\n");
  g_main_loop_quit(loop);
}

/* GIO calls this once the connection is up, before the name is acquired, so the object already
   exists when a client first sees the name. */
static void bus_acquired(GDBusConnection *bus, const char *name, gpointer data) {
  (void)name; (void)data;
  GDBusNodeInfo *info = g_dbus_node_info_new_for_xml(introspection, NULL);
  /* The registration's error and id are not kept; the object stays registered for the life of the
     connection. */
  g_dbus_connection_register_object(bus, "/StatusNotifierWatcher", info->interfaces[0], &vtable, NULL, NULL, NULL);
  g_dbus_node_info_unref(info);
}

static void notifications_acquired(GDBusConnection *bus, const char *name, gpointer data) {
  (void)name; (void)data;
  GDBusNodeInfo *info = g_dbus_node_info_new_for_xml(notifications_xml, NULL);
  g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", info->interfaces[0], &notify_vtable, NULL,
                                    NULL, NULL);
  g_dbus_node_info_unref(info);
}

/* Returning FALSE removes the watch; the first time any of the watched conditions fires, the loop
   ends. */
static gboolean stdin_closed(GIOChannel *channel, GIOCondition condition, gpointer data) {
  (void)channel; (void)condition; (void)data;
  g_main_loop_quit(loop);
  return FALSE;
}

int main(void) {
  /* Created before the names are requested, because call() and property() use it as soon as a name
     is held. */
  items = g_ptr_array_new_with_free_func(g_free);
  loop = g_main_loop_new(NULL, FALSE);
  g_bus_own_name(G_BUS_TYPE_SESSION, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_NONE, bus_acquired,
                 acquired, lost, NULL, NULL);
  g_bus_own_name(G_BUS_TYPE_SESSION, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE,
                 notifications_acquired, acquired, lost, NULL, NULL);
  /* Wraps file descriptor 0 (stdin) for the watch below. */
  GIOChannel *in = g_io_channel_unix_new(0);
  g_io_add_watch(in, G_IO_HUP | G_IO_ERR | G_IO_IN, stdin_closed, NULL);
  g_main_loop_run(loop);
  return 0;
}
