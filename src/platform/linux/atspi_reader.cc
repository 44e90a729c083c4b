#include "platform/linux/atspi_reader.h"

#include <atspi/atspi.h>
#include <gio/gio.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "platform/linux/atspi_protocol.h"

namespace lexivo::atspi {

namespace {

using TClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Limits of every walk: objects a drill-down at a point may step through (a self-
// embedding object would otherwise loop for ever), objects a search may visit, children
// looked at per object, applications and windows looked at.
constexpr int kMaxSteps = 8;
constexpr int kMaxSearchNodes = 64;
constexpr int kMaxFocusNodes = 2000;
constexpr int kMaxChildren = 256;
constexpr int kMaxApps = 256;
// The character-extents scan when an object cannot map a point to an offset.
constexpr int kMaxScanChars = 2048;
constexpr auto kMaxScanTime = 150ms;
// Each call to another program gives up after this.
constexpr int kCallTimeoutMs = 300;

struct TUnref {
  void operator()(void* p) const {
    if (p) g_object_unref(p);
  }
};
using TObj = std::unique_ptr<AtspiAccessible, TUnref>;
using TText = std::unique_ptr<AtspiText, TUnref>;

struct TGFree {
  void operator()(void* p) const { g_free(p); }
};

// A GError slot that frees what a call left in it.
class TError {
 public:
  ~TError() { Clear(); }
  GError** Out() {
    Clear();
    return &FError;
  }
  bool Failed() const { return FError != nullptr; }

 private:
  void Clear() {
    if (FError) g_error_free(FError);
    FError = nullptr;
  }
  GError* FError = nullptr;
};

TObj Ref(AtspiAccessible* a) { return TObj(a ? static_cast<AtspiAccessible*>(g_object_ref(a)) : nullptr); }

std::string Id(AtspiAccessible* a) {
  const AtspiObject& o = a->parent;
  return std::string(o.app && o.app->bus_name ? o.app->bus_name : "") + "\n" + (o.path ? o.path : "");
}

TAccessibleRef RefOf(AtspiAccessible* a) {
  const AtspiObject& o = a->parent;
  return {o.app && o.app->bus_name ? o.app->bus_name : "", o.path ? o.path : ""};
}

std::string Take(gchar* s) {
  std::string out = s ? s : "";
  g_free(s);
  return out;
}

bool Has(AtspiAccessible* a, AtspiStateType state) {
  std::unique_ptr<AtspiStateSet, TUnref> set(atspi_accessible_get_state_set(a));
  return set && atspi_state_set_contains(set.get(), state);
}

int ChildCount(AtspiAccessible* a) {
  TError e;
  const int n = atspi_accessible_get_child_count(a, e.Out());
  return e.Failed() ? 0 : std::clamp(n, 0, kMaxChildren);
}

TObj Child(AtspiAccessible* a, int i) {
  TError e;
  return TObj(atspi_accessible_get_child_at_index(a, i, e.Out()));
}

struct TRect {
  int X = 0, Y = 0, W = 0, H = 0;
  bool Contains(int x, int y) const { return W > 0 && H > 0 && x >= X && y >= Y && x - X < W && y - Y < H; }
};

std::optional<TRect> Extents(AtspiAccessible* a) {
  std::unique_ptr<AtspiComponent, TUnref> c(atspi_accessible_get_component_iface(a));
  if (!c) return std::nullopt;
  TError e;
  std::unique_ptr<AtspiRect, TGFree> r(atspi_component_get_extents(c.get(), ATSPI_COORD_TYPE_SCREEN, e.Out()));
  if (e.Failed() || !r) return std::nullopt;
  return TRect{r->x, r->y, r->width, r->height};
}

bool ContainsPoint(AtspiAccessible* a, int x, int y) {
  auto r = Extents(a);
  return r && r->Contains(x, y);
}

// Forgets the states and children that earlier captures learnt of `a` and the objects
// below it: they change between captures, and this process does not follow the events
// that would keep them current. What an object is (its interfaces, role, name) stays.
void Forget(AtspiAccessible* a, int depth = 0) {
  if (!a || depth > 64) return;
  a->cached_properties &= ~static_cast<guint>(ATSPI_CACHE_STATES | ATSPI_CACHE_CHILDREN);
  if (a->children)
    for (guint i = 0; i < a->children->len; ++i)
      Forget(static_cast<AtspiAccessible*>(g_ptr_array_index(a->children, i)), depth + 1);
}

std::vector<TObj> Apps() {
  std::vector<TObj> apps;
  TObj desktop(atspi_get_desktop(0));
  if (!desktop) return apps;
  Forget(desktop.get());
  const int n = std::min(ChildCount(desktop.get()), kMaxApps);
  for (int i = 0; i < n; ++i)
    if (TObj app = Child(desktop.get(), i)) apps.push_back(std::move(app));
  return apps;
}

// The process of an application. Asked of the bus once per connection: a connection's
// unique name is never given to another.
int32_t Pid(AtspiAccessible* app) {
  static std::map<std::string, int32_t> known;
  const std::string id = Id(app);
  if (auto it = known.find(id); it != known.end()) return it->second;
  TError e;
  const guint pid = atspi_accessible_get_process_id(app, e.Out());
  if (e.Failed()) return 0;
  if (known.size() > 4096) known.clear();
  return known[id] = static_cast<int32_t>(pid);
}

// The windows of `app` that are showing, active ones first.
std::vector<TObj> Windows(AtspiAccessible* app) {
  std::vector<TObj> active, others;
  const int n = ChildCount(app);
  for (int i = 0; i < n; ++i) {
    TObj w = Child(app, i);
    if (!w || !Has(w.get(), ATSPI_STATE_SHOWING)) continue;
    (Has(w.get(), ATSPI_STATE_ACTIVE) ? active : others).push_back(std::move(w));
  }
  for (TObj& w : others) active.push_back(std::move(w));
  return active;
}

TText TextOf(AtspiAccessible* a) { return TText(atspi_accessible_get_text_iface(a)); }

// The deepest object at the point below `from`, in at most kMaxSteps steps.
TObj DrillDown(AtspiAccessible* from, int x, int y) {
  TObj obj = Ref(from);
  std::set<std::string> seen{Id(from)};
  for (int step = 0; step < kMaxSteps; ++step) {
    std::unique_ptr<AtspiComponent, TUnref> c(atspi_accessible_get_component_iface(obj.get()));
    if (!c) break;
    TError e;
    TObj child(atspi_component_get_accessible_at_point(c.get(), x, y, ATSPI_COORD_TYPE_SCREEN, e.Out()));
    if (!child || !seen.insert(Id(child.get())).second) break;
    obj = std::move(child);
  }
  return obj;
}

// The object with text at the point, from the object a drill-down reached: itself; its
// parent or grandparent when it is a child with no text of its own (a text widget's
// viewport); else a bounded breadth-first search below it for a showing object with text
// whose extents contain the point (a notebook page whose own extents are unknown).
TObj TextObjectAt(TObj hit, int x, int y) {
  if (TextOf(hit.get())) return hit;
  TObj up = Ref(hit.get());
  for (int i = 0; i < 2 && up; ++i) {
    TError e;
    up = TObj(atspi_accessible_get_parent(up.get(), e.Out()));
    if (up && TextOf(up.get()) && ContainsPoint(up.get(), x, y)) return up;
  }
  std::vector<TObj> queue;
  queue.push_back(std::move(hit));
  std::set<std::string> seen{Id(queue.front().get())};
  for (size_t i = 0; i < queue.size() && i < static_cast<size_t>(kMaxSearchNodes); ++i) {
    AtspiAccessible* node = queue[i].get();
    if (i > 0 && TextOf(node) && Has(node, ATSPI_STATE_SHOWING) && ContainsPoint(node, x, y)) return Ref(node);
    const int n = std::min(ChildCount(node), kMaxSearchNodes);
    for (int k = 0; k < n && queue.size() < static_cast<size_t>(kMaxSearchNodes); ++k) {
      TObj c = Child(node, k);
      if (c && seen.insert(Id(c.get())).second) queue.push_back(std::move(c));
    }
  }
  return nullptr;
}

int CharCount(AtspiText* t) {
  TError e;
  const int n = atspi_text_get_character_count(t, e.Out());
  return e.Failed() ? -1 : n;
}

// The character offset at the point: the object's own answer, else a scan of the
// character extents (a GTK entry answers -1).
int OffsetAt(AtspiText* t, int x, int y) {
  TError e;
  int offset = atspi_text_get_offset_at_point(t, x, y, ATSPI_COORD_TYPE_SCREEN, e.Out());
  if (!e.Failed() && offset >= 0) return offset;
  const int n = std::min(CharCount(t), kMaxScanChars);
  const auto stop = TClock::now() + kMaxScanTime;
  for (int i = 0; i < n && TClock::now() < stop; ++i) {
    std::unique_ptr<AtspiRect, TGFree> r(atspi_text_get_character_extents(t, i, ATSPI_COORD_TYPE_SCREEN, e.Out()));
    if (e.Failed() || !r) break;
    if (TRect{r->x, r->y, r->width, r->height}.Contains(x, y)) return i;
  }
  return -1;
}

struct TRange {
  int Start = 0;
  int End = 0;
  std::string Content;
};

std::optional<TRange> Take(AtspiTextRange* r, const TError& e) {
  if (!r) return std::nullopt;
  TRange out{r->start_offset, r->end_offset, r->content ? r->content : ""};
  g_free(r->content);
  g_free(r);
  if (e.Failed() || out.Content.empty() || out.Start >= out.End) return std::nullopt;
  return out;
}

// The word at `offset`: the word granularity, else the word-start boundaries (toolkits
// that lack the first, such as Qt's).
std::optional<TRange> WordAt(AtspiText* t, int offset) {
  TError e;
  if (auto r = Take(atspi_text_get_string_at_offset(t, offset, ATSPI_TEXT_GRANULARITY_WORD, e.Out()), e)) return r;
  return Take(atspi_text_get_text_at_offset(t, offset, ATSPI_TEXT_BOUNDARY_WORD_START, e.Out()), e);
}

bool Blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// The checked capture of [start, end) in `obj`, with `point` the character pointed at.
std::optional<TCapturedText> Capture(AtspiAccessible* obj, AtspiText* t, int start, int end, int point,
                                     bool selection, const char* method, std::string* reason) {
  const int count = CharCount(t);
  if (count < 0 || start < 0 || end > count || start >= end) {
    *reason = "offsets outside the text";
    return std::nullopt;
  }
  // Never ask for more than a capped selection and its context.
  const int last = std::min(end, start + MaxSelection);
  const int from = std::max(0, start - TTextCapture::ContextRadius);
  const int to = std::min(count, last + TTextCapture::ContextRadius);
  TError e;
  TRawText raw;
  raw.Context = Take(atspi_text_get_text(t, from, to, e.Out()));
  if (e.Failed()) {
    *reason = "the text could not be read";
    return std::nullopt;
  }
  raw.ContextStart = from;
  raw.Start = start;
  raw.End = end;
  raw.Point = point;
  raw.IsSelection = selection;
  auto text = MakeCapturedText(raw);
  if (!text) {
    *reason = "no word there";
    return std::nullopt;
  }
  text->Method = method;
  text->Object = RefOf(obj);
  std::unique_ptr<AtspiEditableText, TUnref> editable(atspi_accessible_get_editable_text_iface(obj));
  text->Editable = editable && Has(obj, ATSPI_STATE_EDITABLE);
  TError ae;
  TObj app(atspi_accessible_get_application(obj, ae.Out()));
  if (app) {
    TError ne;
    text->AppName = Take(atspi_accessible_get_name(app.get(), ne.Out()));
    text->Pid = Pid(app.get());
  }
  // Names come from the other program too: bounded (the line's encoder replaces a
  // character cut in half).
  text->AppName.resize(std::min<size_t>(text->AppName.size(), 256));
  if (text->Object.BusName.size() > 256 || text->Object.Path.size() > 1024) {
    *reason = "object name too long";
    return std::nullopt;
  }
  if (std::string broken = CheckCapturedText(*text); !broken.empty()) {
    *reason = "rejected: " + broken;
    return std::nullopt;
  }
  return text;
}

// The word at `offset` in `obj`, following an embedded object (a word that is only
// U+FFFC stands for a child object) at most kMaxSteps times.
std::optional<TCapturedText> WordIn(TObj obj, int offset, int x, int y, bool at_point, const char* method,
                                    std::string* reason) {
  std::set<std::string> seen;
  for (int step = 0; step < kMaxSteps && obj && seen.insert(Id(obj.get())).second; ++step) {
    TText t = TextOf(obj.get());
    if (!t) break;
    if (at_point) offset = OffsetAt(t.get(), x, y);
    if (offset < 0) {
      *reason = "no character at the point";
      return std::nullopt;
    }
    std::optional<TRange> word = WordAt(t.get(), offset);
    // A caret just after a word (at the end of a line) stands on the next character.
    if ((!word || Blank(word->Content)) && !at_point && offset > 0) word = WordAt(t.get(), offset - 1);
    if (!word) {
      *reason = "no word there";
      return std::nullopt;
    }
    if (word->Content != "\xEF\xBF\xBC") {
      return Capture(obj.get(), t.get(), word->Start, word->End, std::clamp(offset, word->Start, word->End - 1),
                     false, method, reason);
    }
    std::unique_ptr<AtspiHypertext, TUnref> hyper(atspi_accessible_get_hypertext_iface(obj.get()));
    if (!hyper) break;
    TError e;
    const int index = atspi_hypertext_get_link_index(hyper.get(), word->Start, e.Out());
    if (e.Failed() || index < 0) break;
    std::unique_ptr<AtspiHyperlink, TUnref> link(atspi_hypertext_get_link(hyper.get(), index, e.Out()));
    if (!link) break;
    obj = TObj(atspi_hyperlink_get_object(link.get(), 0, e.Out()));
    offset = 0;
  }
  *reason = "no word there";
  return std::nullopt;
}

std::optional<TCapturedText> PointIn(AtspiAccessible* app, int x, int y, std::string* reason) {
  for (TObj& window : Windows(app)) {
    if (!ContainsPoint(window.get(), x, y)) continue;
    TObj hit = TextObjectAt(DrillDown(window.get(), x, y), x, y);
    if (!hit) continue;
    auto text = WordIn(std::move(hit), -1, x, y, true, "AT-SPI", reason);
    // A browser's first answer after a page loads can be empty while it fills its cache.
    if (!text) text = WordIn(TextObjectAt(DrillDown(window.get(), x, y), x, y), -1, x, y, true, "AT-SPI", reason);
    return text;
  }
  if (reason->empty()) *reason = "no text at the point";
  return std::nullopt;
}

// The focused object below `window`, visiting at most kMaxFocusNodes showing objects.
TObj FocusedIn(AtspiAccessible* window) {
  std::vector<TObj> stack;
  stack.push_back(Ref(window));
  std::set<std::string> seen{Id(window)};
  for (int visited = 0; !stack.empty() && visited < kMaxFocusNodes; ++visited) {
    TObj node = std::move(stack.back());
    stack.pop_back();
    if (visited > 0 && Has(node.get(), ATSPI_STATE_FOCUSED)) return node;
    // Lists and tables that manage their descendants can hold thousands of rows.
    if (Has(node.get(), ATSPI_STATE_MANAGES_DESCENDANTS)) continue;
    const int n = ChildCount(node.get());
    for (int k = n - 1; k >= 0; --k) {
      TObj c = Child(node.get(), k);
      if (c && Has(c.get(), ATSPI_STATE_SHOWING) && seen.insert(Id(c.get())).second) stack.push_back(std::move(c));
    }
  }
  return nullptr;
}

std::optional<TCapturedText> FocusedText(TObj obj, std::string* reason) {
  TText t = TextOf(obj.get());
  if (!t) {
    *reason = "the focused object has no text";
    return std::nullopt;
  }
  TError e;
  const int selections = atspi_text_get_n_selections(t.get(), e.Out());
  if (!e.Failed() && selections > 0) {
    std::unique_ptr<AtspiRange, TGFree> r(atspi_text_get_selection(t.get(), 0, e.Out()));
    if (!e.Failed() && r && r->start_offset < r->end_offset)
      return Capture(obj.get(), t.get(), r->start_offset, r->end_offset, r->start_offset, true, "AT-SPI selection",
                     reason);
  }
  const int caret = atspi_text_get_caret_offset(t.get(), e.Out());
  if (e.Failed() || caret < 0) {
    *reason = "the focused object has no caret";
    return std::nullopt;
  }
  return WordIn(std::move(obj), caret, 0, 0, false, "AT-SPI caret", reason);
}

}  // namespace

bool AccessibilityBusReachable(std::string* reason) {
  std::string address;
  if (const char* env = std::getenv("AT_SPI_BUS_ADDRESS"); env && *env) {
    address = env;
  } else {
    TError e;
    GDBusConnection* session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, e.Out());
    if (!session) {
      *reason = "no session bus";
      return false;
    }
    GVariant* result = g_dbus_connection_call_sync(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                                   "GetAddress", nullptr, G_VARIANT_TYPE("(s)"),
                                                   G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, e.Out());
    g_object_unref(session);
    if (!result) {
      *reason = "no accessibility bus";
      return false;
    }
    const gchar* a = nullptr;
    g_variant_get(result, "(&s)", &a);
    address = a ? a : "";
    g_variant_unref(result);
  }
  TError e;
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, e.Out());
  if (!bus) {
    *reason = "the accessibility bus does not answer";
    return false;
  }
  g_dbus_connection_close_sync(bus, nullptr, nullptr);
  g_object_unref(bus);
  return true;
}

TAtspiReader::TAtspiReader() {
  atspi_init();
  atspi_set_timeout(kCallTimeoutMs, kCallTimeoutMs);
}

TAtspiReader::~TAtspiReader() { atspi_exit(); }

std::optional<TCapturedText> TAtspiReader::AtPoint(int32_t pid, int x, int y, std::string* reason) {
  // Let libatspi take in what arrived since the last capture (applications come and go).
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  std::vector<TObj> apps = Apps();
  reason->clear();
  if (pid > 0) {
    for (TObj& app : apps) {
      if (Pid(app.get()) != pid) continue;
      if (auto text = PointIn(app.get(), x, y, reason)) return text;
      if (*reason != "no text at the point") return std::nullopt;
    }
  }
  // The process that owns the window has no accessible application (a sandboxed
  // program reports another pid): the application whose window holds the point.
  for (TObj& app : apps) {
    if (pid > 0 && Pid(app.get()) == pid) continue;
    bool holds = false;
    for (TObj& w : Windows(app.get())) holds = holds || ContainsPoint(w.get(), x, y);
    if (!holds) continue;
    reason->clear();
    if (auto text = PointIn(app.get(), x, y, reason)) return text;
  }
  if (reason->empty()) *reason = "no application with text at the point";
  return std::nullopt;
}

std::optional<TCapturedText> TAtspiReader::Focused(int32_t pid, std::string* reason) {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  std::vector<TObj> apps = Apps();
  for (TObj& app : apps) {
    if (pid > 0 && Pid(app.get()) != pid) continue;
    for (TObj& window : Windows(app.get())) {
      // Without a pid only the active window's application counts.
      if (pid <= 0 && !Has(window.get(), ATSPI_STATE_ACTIVE)) break;
      if (TObj focused = FocusedIn(window.get())) return FocusedText(std::move(focused), reason);
    }
  }
  *reason = "no focused object";
  return std::nullopt;
}

}  // namespace lexivo::atspi
