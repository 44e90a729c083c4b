/*
 * Wraps one xcb connection to the display named by DISPLAY, with its screen's root window, and
 * answers the lookups the desktop services share: atoms cached under a mutex, window properties,
 * whether a window still exists, a client's process id through the X-Resource extension, and which
 * managed client window lies at a point, is active or belongs to a given window. A client is a
 * window carrying WM_STATE; lookups climb the parent chain and descend through frames within fixed
 * depth and budget limits. Every request waits for its reply, and a failed reply yields an empty
 * or zero result.
 */
#include "platform/linux/xcb_connection.h"

#include <unistd.h>
#include <xcb/res.h>

#include <cstdlib>
#include <cstring>

namespace lexivo {
namespace {

// Deleter for xcb replies, which are allocated with malloc and must be released with free.
template <typename T>
struct TFree {
  void operator()(T* p) const { std::free(p); }
};
template <typename T>
using TReply = std::unique_ptr<T, TFree<T>>;

// How deep and how wide the search for a client below a frame goes: frames nest a few
// levels, and a hostile or odd tree must not make a lookup slow.
constexpr int kClientSearchDepth = 4;
// Counts child windows examined across one whole search, shared by every recursion level.
constexpr int kClientSearchBudget = 256;

}  // namespace

std::unique_ptr<TXcbConnection> TXcbConnection::Open() {
  const char* display = std::getenv("DISPLAY");
  // No display name, or an empty one, means no connection.
  if (display == nullptr || *display == '\0') return nullptr;
  int screen_number = 0;
  xcb_connection_t* conn = xcb_connect(display, &screen_number);
  // xcb_connect returns an error object rather than null, so it must still be disconnected.
  if (xcb_connection_has_error(conn)) {
    xcb_disconnect(conn);
    return nullptr;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
  // Walks to the screen number parsed from the display name; a number beyond the server's screens
  // leaves rem at 0.
  for (int i = 0; i < screen_number && it.rem > 0; ++i) xcb_screen_next(&it);
  if (it.rem == 0) {
    xcb_disconnect(conn);
    return nullptr;
  }
  return std::unique_ptr<TXcbConnection>(new TXcbConnection(conn, it.data->root));
}

TXcbConnection::~TXcbConnection() { xcb_disconnect(conn_); }

xcb_atom_t TXcbConnection::Atom(std::string_view name) {
  {
    // Cache hits skip the round trip; the lock is dropped during the request, so two racing misses
    // both intern the name and emplace keeps the first.
    std::lock_guard lock(atoms_mutex_);
    auto it = atoms_.find(name);
    if (it != atoms_.end()) return it->second;
  }
  TReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      conn_, xcb_intern_atom(conn_, 0, static_cast<uint16_t>(name.size()), name.data()), nullptr));
  // A failed reply is not cached, so a later call asks again.
  if (!reply) return XCB_ATOM_NONE;
  std::lock_guard lock(atoms_mutex_);
  atoms_.emplace(std::string(name), reply->atom);
  return reply->atom;
}

std::string TXcbConnection::AtomName(xcb_atom_t atom) {
  TReply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(conn_, xcb_get_atom_name(conn_, atom), nullptr));
  // Empty when the atom is unknown or the request fails.
  if (!reply) return {};
  return std::string(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
}

std::optional<TXcbProperty> TXcbConnection::Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                                     uint32_t max_bytes, bool remove) {
  TReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      conn_, xcb_get_property(conn_, remove ? 1 : 0, window, property, type, 0, (max_bytes + 3) / 4), nullptr));
  // A missing property has type NONE and yields nullopt.
  if (!reply || reply->type == XCB_ATOM_NONE) return std::nullopt;
  TXcbProperty result;
  result.Type = reply->type;
  result.Format = reply->format;
  const char* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
  result.Data.assign(data, static_cast<size_t>(xcb_get_property_value_length(reply.get())));
  return result;
}

std::optional<uint32_t> TXcbConnection::CardinalProperty(xcb_window_t window, std::string_view name) {
  auto value = Property(window, Atom(name), XCB_ATOM_CARDINAL, 4);
  // Format-32 data arrives in host byte order, so the first four bytes copy straight into the
  // value.
  if (!value || value->Format != 32 || value->Data.size() < 4) return std::nullopt;
  uint32_t result;
  std::memcpy(&result, value->Data.data(), 4);
  return result;
}

std::vector<uint32_t> TXcbConnection::WindowListProperty(xcb_window_t window, std::string_view name) {
  std::vector<uint32_t> result;
  // Up to 1 MiB, i.e. 262,144 window ids; a partial trailing id is dropped by the division below.
  auto value = Property(window, Atom(name), XCB_ATOM_WINDOW, 1 << 20);
  if (!value || value->Format != 32) return result;
  result.resize(value->Data.size() / 4);
  std::memcpy(result.data(), value->Data.data(), result.size() * 4);
  return result;
}

bool TXcbConnection::Exists(xcb_window_t window) {
  if (window == XCB_WINDOW_NONE) return false;
  TReply<xcb_get_window_attributes_reply_t> reply(
      xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, window), nullptr));
  // A destroyed or never-created id gets an error instead of a reply, so it reads as absent.
  return reply != nullptr;
}

int32_t TXcbConnection::ClientPid(xcb_window_t window) {
  {
    std::lock_guard lock(atoms_mutex_);
    // The version check runs once per connection and is kept in has_res_ under the same mutex as
    // the atoms.
    if (!has_res_) {
      TReply<xcb_res_query_version_reply_t> version(
          xcb_res_query_version_reply(conn_, xcb_res_query_version(conn_, 1, 2), nullptr));
      has_res_ = version && (version->server_major > 1 || (version->server_major == 1 && version->server_minor >= 2));
    }
    // Servers below X-Resource 1.2 cannot report client ids, so the pid is 0.
    if (!*has_res_) return 0;
  }
  xcb_res_client_id_spec_t client{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
  TReply<xcb_res_query_client_ids_reply_t> reply(
      xcb_res_query_client_ids_reply(conn_, xcb_res_query_client_ids(conn_, 1, &client), nullptr));
  if (!reply) return 0;
  for (auto it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem > 0; xcb_res_client_id_value_next(&it)) {
    if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) && it.data->length >= 4) {
      int32_t pid = static_cast<int32_t>(*xcb_res_client_id_value_value(it.data));
      // A reported pid of zero or below is treated as unknown.
      return pid > 0 ? pid : 0;
    }
  }
  return 0;
}

bool TXcbConnection::IsClient(xcb_window_t window) {
  TReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      conn_, xcb_get_property(conn_, 0, window, Atom("WM_STATE"), XCB_ATOM_ANY, 0, 0), nullptr));
  return reply && reply->type != XCB_ATOM_NONE;
}

xcb_window_t TXcbConnection::ClientBelow(xcb_window_t window, int depth, int& budget) {
  // Depths beyond kClientSearchDepth are not searched.
  if (depth > kClientSearchDepth) return XCB_WINDOW_NONE;
  TReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(conn_, xcb_query_tree(conn_, window), nullptr));
  if (!tree) return XCB_WINDOW_NONE;
  xcb_window_t* children = xcb_query_tree_children(tree.get());
  int count = xcb_query_tree_children_length(tree.get());
  // Topmost first.
  for (int i = count - 1; i >= 0 && budget > 0; --i, --budget)
    if (IsClient(children[i])) return children[i];
  // Subtrees are searched only after every child at this level; the budget is shared by reference,
  // so a deep subtree uses up what later siblings could search.
  for (int i = count - 1; i >= 0 && budget > 0; --i)
    if (xcb_window_t found = ClientBelow(children[i], depth + 1, budget)) return found;
  return XCB_WINDOW_NONE;
}

xcb_window_t TXcbConnection::ClientOf(xcb_window_t window) {
  // The root and none have no client.
  if (window == XCB_WINDOW_NONE || window == root_) return XCB_WINDOW_NONE;
  // Upwards: the window may lie inside a client (a toolkit's child window).
  for (xcb_window_t w = window; w != XCB_WINDOW_NONE && w != root_;) {
    if (IsClient(w)) return w;
    TReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(conn_, xcb_query_tree(conn_, w), nullptr));
    // A failed tree query, such as for a window destroyed meanwhile, ends the search with none.
    if (!tree) return XCB_WINDOW_NONE;
    w = tree->parent;
  }
  // Downwards: a window manager's frame holds the client.
  int budget = kClientSearchBudget;
  return ClientBelow(window, 0, budget);
}

xcb_window_t TXcbConnection::ClientAt(TScreenPoint point) {
  xcb_window_t window = root_;
  xcb_window_t top_level = XCB_WINDOW_NONE;
  // Each step translates the point into the current window and moves to the child under it,
  // returning the first client met, for at most 16 levels.
  for (int depth = 0; depth < 16; ++depth) {
    TReply<xcb_translate_coordinates_reply_t> reply(xcb_translate_coordinates_reply(
        conn_,
        xcb_translate_coordinates(conn_, root_, window, static_cast<int16_t>(point.X), static_cast<int16_t>(point.Y)),
        nullptr));
    if (!reply || reply->child == XCB_WINDOW_NONE) break;
    window = reply->child;
    // The first child below the root is the top-level window, kept for the search below.
    if (top_level == XCB_WINDOW_NONE) top_level = window;
    if (IsClient(window)) return window;
  }
  // No child of the root contains the point: the bare desktop.
  if (top_level == XCB_WINDOW_NONE) return XCB_WINDOW_NONE;
  // The point is on a frame's border or title: the frame's client.
  int budget = kClientSearchBudget;
  return ClientBelow(top_level, 0, budget);
}

xcb_window_t TXcbConnection::ActiveClient() {
  std::vector<uint32_t> active = WindowListProperty(root_, "_NET_ACTIVE_WINDOW");
  // The window manager's active window wins when it names a live window; otherwise the input focus
  // is mapped to its client.
  if (!active.empty() && active[0] != XCB_WINDOW_NONE && Exists(active[0])) return active[0];
  TReply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
  // No focus, or focus that follows the pointer, names no window.
  if (!focus || focus->focus == XCB_WINDOW_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT) {
    return XCB_WINDOW_NONE;
  }
  return ClientOf(focus->focus);
}

std::optional<TScreenPoint> TXcbConnection::Pointer() {
  TReply<xcb_query_pointer_reply_t> reply(xcb_query_pointer_reply(conn_, xcb_query_pointer(conn_, root_), nullptr));
  // Fails when the server is gone, giving nullopt; coordinates are relative to the root.
  if (!reply) return std::nullopt;
  return TScreenPoint{reply->root_x, reply->root_y};
}

}  // namespace lexivo
