/*
 * Reads and owns the X selections PRIMARY and CLIPBOARD through TState, which holds its own
 * connection, a hidden input-only window and an event thread. Run waits on the socket and an
 * eventfd, and Handle records under Mutex the XFixes owner changes, the answer to a conversion,
 * new values of the receiving property, and serves requests for what this object owns, sending
 * large values in INCR chunks. Reads run on the caller's thread: Convert asks the owner, waits on
 * Changed for the event thread to see the answer, and reads the property itself, then calls Kick
 * so that events queued by that reply are handled. OfferText takes CLIPBOARD for one paste, and
 * RestoreClipboard puts a saved snapshot back, waiting until that paste is over.
 */
#include "platform/linux/xcb_selections.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/linux/xcb_connection.h"
#include "util/text.h"

namespace lexivo {
namespace {

using TClock = std::chrono::steady_clock;

// A paste is over once its requests stop for this long (a browser asks for the targets
// many times, then the text); an offer nobody asks for ends after kOfferUnasked.
constexpr auto kOfferIdle = std::chrono::milliseconds(400);
// The time an offer that no one has asked for stays active.
constexpr auto kOfferUnasked = std::chrono::seconds(2);
// A large transfer whose requestor stops taking chunks is dropped after this.
constexpr auto kTransferStall = std::chrono::seconds(5);
// The upper bound on Chunk, whatever the server's maximum request size.
constexpr size_t kChunkCap = 256 * 1024;

// Indexes into Atoms, Serial and ChangedAt.
enum { kPrimary = 0, kClipboard = 1 };

// What this object serves for one target.
struct TOwnedItem {
  // The item as given, kept so that SaveClipboard can copy it back out while this object owns the
  // clipboard.
  TClipboardItem Item;
  xcb_atom_t Target = XCB_ATOM_NONE;
  // The property type written when serving, which is the target itself when the item names no
  // type.
  xcb_atom_t Type = XCB_ATOM_NONE;
};

// A large answer sent in chunks: the next one each time the requestor deletes the last.
struct TTransfer {
  xcb_window_t Requestor = XCB_WINDOW_NONE;
  xcb_atom_t Property = XCB_ATOM_NONE;
  xcb_atom_t Type = XCB_ATOM_NONE;
  uint8_t Format = 8;
  std::string Data;
  // Bytes already sent; the next chunk starts here.
  size_t Offset = 0;
  // The time of the last chunk, which Tick compares against kTransferStall.
  TClock::time_point Last;
};

// UTF-8 to Latin-1 for STRING; characters outside Latin-1 become '?'.
std::string Utf8ToLatin1(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (length == 2 && i + 1 < text.size() && c <= 0xC3) {
      out += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
    } else {
      out += length == 1 && c < 0x80 ? static_cast<char>(c) : '?';
    }
    // The min keeps a sequence cut off at the end of the text from stepping past it.
    i += std::min<size_t>(length, text.size() - i);
  }
  return out;
}

}  // namespace

struct TXcbSelections::TState {
  std::unique_ptr<TXcbConnection> Conn;
  // The raw connection, used without locking because xcb is thread-safe; it is set only when Conn
  // opened.
  xcb_connection_t* C = nullptr;
  xcb_window_t Window = XCB_WINDOW_NONE;
  // The CLIPBOARD atom is interned in the constructor.
  xcb_atom_t Atoms[2] = {XCB_ATOM_PRIMARY, XCB_ATOM_NONE};
  xcb_atom_t Targets = XCB_ATOM_NONE, Incr = XCB_ATOM_NONE, Utf8 = XCB_ATOM_NONE, Timestamp = XCB_ATOM_NONE,
             Receive = XCB_ATOM_NONE;
  uint8_t XfixesBase = 0;
  // The largest single property write, derived from the server's maximum request size.
  size_t Chunk = 64 * 1024;
  int WakeFd = -1;
  std::thread Thread;

  std::mutex Mutex;
  std::condition_variable Changed;
  bool Stop = false;
  // Owner changes seen, per selection.
  uint64_t Serial[2] = {0, 0};
  // The server timestamp of the last owner change; 0 means no change has been seen yet.
  uint32_t ChangedAt[2] = {0, 0};
  // Set when an XFixes event names this object's window as the new owner; OfferText waits for it.
  uint64_t OwnSerial = 0;  // the change that made this object the clipboard's owner
  // The conversion under way (one at a time, under ReadMutex).
  std::mutex ReadMutex;
  bool NotifyReady = false;
  xcb_selection_notify_event_t Notify{};
  // Counts new values written by the owner during an INCR read; Convert uses one per chunk.
  uint64_t NewValues = 0;  // new values of the receiving property
  // What this object owns on CLIPBOARD.
  bool Owning = false;
  // The server time of this object's ownership, taken from the XFixes event; 0 until that event
  // arrives.
  uint32_t OwnTime = 0;
  std::vector<TOwnedItem> Items;
  bool OfferActive = false;
  int OfferRequests = 0;
  TClock::time_point OfferStart, LastRequest;
  // A restore held back until the current paste is over.
  std::optional<std::vector<TOwnedItem>> PendingRestore;
  std::vector<TTransfer> Transfers;

  // Stop is set under Mutex and the thread is woken and joined before WakeFd is closed, because
  // the thread polls it.
  ~TState() {
    if (Thread.joinable()) {
      {
        std::lock_guard lock(Mutex);
        Stop = true;
      }
      Kick();
      Thread.join();
    }
    if (WakeFd >= 0) close(WakeFd);
  }

  // Wakes the event thread: a reply read on another thread may have queued events that
  // the socket no longer signals.
  void Kick() {
    uint64_t one = 1;
    // Adds one to the eventfd counter; a failed write is ignored, since the fd is non-blocking and
    // a counter above zero already wakes poll.
    if (WakeFd >= 0) (void)!write(WakeFd, &one, sizeof one);
  }

  // The timeout follows the nearest deadline. For example, 150 ms after the last request the idle
  // end is 250 ms away and the wait is 251 ms; the extra millisecond avoids waking just before the
  // end, and the floor of 1 avoids a busy spin. While transfers are pending it is at most one
  // second, so stalls are found, and otherwise it is -1, which waits for input.
  void Run() {
    pollfd fds[2] = {{xcb_get_file_descriptor(C), POLLIN, 0}, {WakeFd, POLLIN, 0}};
    for (;;) {
      int timeout = -1;
      {
        std::lock_guard lock(Mutex);
        if (Stop) return;
        auto now = TClock::now();
        if (OfferActive) {
          auto end = OfferRequests > 0 ? LastRequest + kOfferIdle : OfferStart + kOfferUnasked;
          timeout = static_cast<int>(std::max<int64_t>(
              1, std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count() + 1));
        }
        if (!Transfers.empty()) timeout = timeout < 0 ? 1000 : std::min(timeout, 1000);
      }
      poll(fds, 2, timeout);
      // One read resets the eventfd counter, so the next poll blocks again.
      if (fds[1].revents & POLLIN) {
        uint64_t count;
        (void)!read(WakeFd, &count, sizeof count);
      }
      // Also handles events that another thread's reply read left queued, which the socket would
      // no longer signal.
      while (xcb_generic_event_t* event = xcb_poll_for_event(C)) {
        Handle(event);
        std::free(event);
      }
      std::lock_guard lock(Mutex);
      // On a broken connection, Stop wakes every waiter in Convert and WaitForClipboardChange, and
      // the thread ends.
      if (xcb_connection_has_error(C)) {
        Stop = true;
        Changed.notify_all();
        return;
      }
      Tick();
    }
  }

  // Timers, under Mutex: the end of a paste, stalled transfers.
  void Tick() {
    auto now = TClock::now();
    if (OfferActive) {
      // An offer that has been asked for ends after kOfferIdle without requests, and one never
      // asked for ends after kOfferUnasked from its start.
      bool over = OfferRequests > 0 ? now - LastRequest >= kOfferIdle : now - OfferStart >= kOfferUnasked;
      if (over) {
        OfferActive = false;
        // A restore runs only while this object still owns CLIPBOARD; after a SelectionClear it is
        // dropped.
        if (PendingRestore && Owning) Own(std::move(*PendingRestore));
        PendingRestore.reset();
      }
    }
    std::erase_if(Transfers, [&](const TTransfer& t) { return now - t.Last > kTransferStall; });
  }

  // Takes CLIPBOARD with `items` (none: leaves it empty), under Mutex.
  void Own(std::vector<TOwnedItem> items) {
    // Pending transfers carry the old content, so they end with every change of ownership.
    Transfers.clear();
    if (items.empty()) {
      Owning = false;
      Items.clear();
      xcb_set_selection_owner(C, XCB_WINDOW_NONE, Atoms[kClipboard], XCB_CURRENT_TIME);
    } else {
      Owning = true;
      Items = std::move(items);
      xcb_set_selection_owner(C, Window, Atoms[kClipboard], XCB_CURRENT_TIME);
    }
    xcb_flush(C);
  }

  void Handle(const xcb_generic_event_t* event) {
    uint8_t type = event->response_type & 0x7f;
    std::lock_guard lock(Mutex);
    // An XFixes event's type is its first event number plus the subtype.
    if (XfixesBase != 0 && type == XfixesBase + XCB_XFIXES_SELECTION_NOTIFY) {
      const auto* e = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
      for (int i : {kPrimary, kClipboard}) {
        if (e->selection != Atoms[i]) continue;
        ++Serial[i];
        ChangedAt[i] = e->selection_timestamp;
        // Every owner change bumps the serial; when the new owner is this object's window,
        // OwnSerial and OwnTime record that change.
        if (i == kClipboard && e->owner == Window) {
          OwnSerial = Serial[i];
          OwnTime = e->selection_timestamp;
        }
      }
      Changed.notify_all();
    } else if (type == XCB_SELECTION_NOTIFY) {
      Notify = *reinterpret_cast<const xcb_selection_notify_event_t*>(event);
      NotifyReady = true;
      Changed.notify_all();
    } else if (type == XCB_PROPERTY_NOTIFY) {
      const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
      // Only new values of Receive on the own window count as INCR chunks. A deletion elsewhere is
      // a requestor taking a chunk, and NextChunk ignores pairs it has no transfer for.
      if (e->window == Window && e->atom == Receive && e->state == XCB_PROPERTY_NEW_VALUE) {
        ++NewValues;
        Changed.notify_all();
      } else if (e->state == XCB_PROPERTY_DELETE) {
        NextChunk(e->window, e->atom);
      }
    } else if (type == XCB_SELECTION_REQUEST) {
      Serve(*reinterpret_cast<const xcb_selection_request_event_t*>(event));
    } else if (type == XCB_SELECTION_CLEAR) {
      // Another program copied: its content wins, and a restore waiting for the end of a
      // paste would overwrite it.
      Owning = false;
      Items.clear();
      OfferActive = false;
      PendingRestore.reset();
      Transfers.clear();
    }
  }

  // Answers a request for what this object owns, under Mutex.
  void Serve(const xcb_selection_request_event_t& request) {
    // A request with no property is answered in a property named after the target.
    xcb_atom_t property = request.property == XCB_ATOM_NONE ? request.target : request.property;
    bool served = false;
    // A request counts only while this object owns CLIPBOARD and is not dated before the
    // ownership. The subtraction is wrap-safe: OwnTime 0xFFFFFFF0 and request time 0x10 give 0x20,
    // which is positive, so the request is current.
    bool current = Owning && request.selection == Atoms[kClipboard] &&
                   (request.time == XCB_CURRENT_TIME || OwnTime == 0 ||
                    static_cast<int32_t>(request.time - OwnTime) >= 0);
    if (current && request.target == Targets) {
      // TARGETS lists TARGETS and TIMESTAMP, then each owned target.
      std::vector<xcb_atom_t> atoms = {Targets, Timestamp};
      for (const TOwnedItem& item : Items) atoms.push_back(item.Target);
      xcb_change_property(C, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                          static_cast<uint32_t>(atoms.size()), atoms.data());
      served = true;
    } else if (current && request.target == Timestamp) {
      xcb_change_property(C, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_INTEGER, 32, 1, &OwnTime);
      served = true;
    } else if (current) {
      auto it = std::find_if(Items.begin(), Items.end(),
                             [&](const TOwnedItem& item) { return item.Target == request.target; });
      if (it != Items.end()) {
        const TClipboardItem& item = it->Item;
        uint8_t unit = std::max<uint8_t>(1, item.Format / 8);
        // A value larger than Chunk is announced as INCR with its total size. The requestor's
        // property changes are watched, and the first chunk goes out when it deletes that
        // announcement.
        if (item.Data.size() > Chunk) {
          uint32_t size = static_cast<uint32_t>(item.Data.size());
          xcb_change_property(C, XCB_PROP_MODE_REPLACE, request.requestor, property, Incr, 32, 1, &size);
          uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
          xcb_change_window_attributes(C, request.requestor, XCB_CW_EVENT_MASK, &mask);
          Transfers.push_back({request.requestor, property, it->Type, item.Format, item.Data, 0, TClock::now()});
        } else {
          xcb_change_property(C, XCB_PROP_MODE_REPLACE, request.requestor, property, it->Type, item.Format,
                              static_cast<uint32_t>(item.Data.size() / unit), item.Data.data());
        }
        served = true;
      }
    }
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    // A notify is always sent, and property None tells the requestor the request was refused.
    notify.property = served ? property : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    xcb_send_event(C, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    xcb_flush(C);
    // Each request during an offer, served or not, restarts the idle timer.
    if (OfferActive) {
      ++OfferRequests;
      LastRequest = TClock::now();
    }
  }

  // The requestor took the last chunk of a large answer: the next one, or the empty end.
  void NextChunk(xcb_window_t requestor, xcb_atom_t property) {
    auto it = std::find_if(Transfers.begin(), Transfers.end(), [&](const TTransfer& t) {
      return t.Requestor == requestor && t.Property == property;
    });
    if (it == Transfers.end()) return;
    uint8_t unit = std::max<uint8_t>(1, it->Format / 8);
    // Rounded down to whole units. For example, 150000 bytes with a 65536-byte Chunk go out as
    // 65536, 65536 and 18928 bytes, then a zero-length write that ends the transfer.
    size_t length = std::min(Chunk / unit * unit, it->Data.size() - it->Offset);
    xcb_change_property(C, XCB_PROP_MODE_REPLACE, requestor, property, it->Type, it->Format,
                        static_cast<uint32_t>(length / unit), it->Data.data() + it->Offset);
    it->Offset += length;
    it->Last = TClock::now();
    if (length == 0) {
      Transfers.erase(it);
      bool more = std::any_of(Transfers.begin(), Transfers.end(),
                              [&](const TTransfer& t) { return t.Requestor == requestor; });
      // The requestor's event mask is cleared only when no other transfer still goes to it, and
      // never for this object's own window.
      if (!more && requestor != Window) {
        uint32_t none = 0;
        xcb_change_window_attributes(C, requestor, XCB_CW_EVENT_MASK, &none);
      }
    }
    xcb_flush(C);
  }

  // Late also covers a stopped thread and answers over kClipboardSaveCap, which make the whole
  // read pointless; Refused means the owner declined, or there was nothing to read.
  enum class TRead : uint8_t { Ok, Refused, Late };

  // Asks the owner of `selection` for `target` and reads the answer, large ones in chunks.
  TRead Convert(xcb_atom_t selection, xcb_atom_t target, TDeadline deadline, TClipboardItem& out) {
    // ReadMutex allows one conversion at a time, because all of them share Receive and Notify.
    std::lock_guard read_lock(ReadMutex);
    {
      std::lock_guard lock(Mutex);
      NotifyReady = false;
    }
    // Clearing Receive and NotifyReady first stops a value or answer from an earlier conversion
    // being taken for this one.
    xcb_delete_property(C, Window, Receive);
    xcb_convert_selection(C, Window, selection, target, Receive, XCB_CURRENT_TIME);
    xcb_flush(C);
    {
      std::unique_lock lock(Mutex);
      bool answered = Changed.wait_until(lock, deadline, [&] {
        return Stop || (NotifyReady && Notify.selection == selection && Notify.target == target);
      });
      if (!answered || Stop) return TRead::Late;
      if (Notify.property == XCB_ATOM_NONE) return TRead::Refused;
      // The value written before the notify is read directly below, so its NewValues count is
      // dropped.
      NewValues = 0;
    }
    // Read and deleted in one step. For INCR the deletion tells the owner to send the first chunk,
    // and one extra byte beyond the cap shows when a value is too large.
    auto value = Conn->Property(Window, Receive, XCB_ATOM_ANY, kClipboardSaveCap + 1, true);
    Kick();
    if (!value) return TRead::Refused;
    if (value->Type != Incr) {
      if (value->Data.size() > kClipboardSaveCap) return TRead::Late;
      out.Type = Conn->AtomName(value->Type);
      out.Format = value->Format;
      out.Data = std::move(value->Data);
      Kick();
      return TRead::Ok;
    }
    std::string data;
    xcb_atom_t type = XCB_ATOM_NONE;
    uint8_t format = 8;
    for (;;) {
      {
        std::unique_lock lock(Mutex);
        // Each chunk is a new value of Receive; reading it with delete asks for the next one, and
        // an empty chunk ends the transfer.
        if (!Changed.wait_until(lock, deadline, [&] { return Stop || NewValues > 0; }) || Stop) return TRead::Late;
        --NewValues;
      }
      auto chunk = Conn->Property(Window, Receive, XCB_ATOM_ANY, kClipboardSaveCap + 1, true);
      Kick();
      if (!chunk) continue;
      if (chunk->Data.empty()) break;
      type = chunk->Type;
      format = chunk->Format;
      data += chunk->Data;
      if (data.size() > kClipboardSaveCap) return TRead::Late;
    }
    // The type stays None only when no chunk carried data, and then Type is empty.
    out.Type = type == XCB_ATOM_NONE ? std::string() : Conn->AtomName(type);
    out.Format = format;
    out.Data = std::move(data);
    Kick();
    return TRead::Ok;
  }

  // The selection's owner (XCB_WINDOW_NONE for none); none when the server does not answer.
  std::optional<xcb_window_t> Owner(xcb_atom_t selection) {
    // A round trip on this thread, so Kick follows, as after every reply read off the event
    // thread.
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
        xcb_get_selection_owner_reply(C, xcb_get_selection_owner(C, selection), nullptr), &std::free);
    Kick();
    if (!reply) return std::nullopt;
    return reply->owner;
  }

  std::optional<std::string> ReadText(xcb_atom_t selection, TDeadline deadline) {
    TClipboardItem item;
    // A Late UTF8_STRING read ends the read, since a second attempt would miss the same deadline.
    // Only a refusal falls back to STRING, which is converted from Latin-1.
    TRead read = Convert(selection, Utf8, deadline, item);
    if (read == TRead::Ok) return item.Data;
    if (read == TRead::Late) return std::nullopt;
    if (Convert(selection, XCB_ATOM_STRING, deadline, item) == TRead::Ok) return Latin1ToUtf8(item.Data);
    return std::nullopt;
  }

  // Interns each target and type; an empty type uses the target atom, and a format other than 8,
  // 16 or 32 becomes 8. Items whose target fails to intern are dropped.
  std::vector<TOwnedItem> Prepare(std::vector<TClipboardItem> items) {
    std::vector<TOwnedItem> owned;
    for (TClipboardItem& item : items) {
      TOwnedItem entry;
      entry.Target = Conn->Atom(item.Target);
      entry.Type = item.Type.empty() ? entry.Target : Conn->Atom(item.Type);
      if (item.Format != 8 && item.Format != 16 && item.Format != 32) item.Format = 8;
      entry.Item = std::move(item);
      if (entry.Target != XCB_ATOM_NONE) owned.push_back(std::move(entry));
    }
    Kick();
    return owned;
  }
};

TXcbSelections::TXcbSelections() : state_(std::make_unique<TState>()) {
  TState& s = *state_;
  s.Conn = TXcbConnection::Open();
  if (!s.Conn) return;
  s.C = s.Conn->Get();
  // Without XFixes no owner changes can be seen, so Conn is reset and Connected() stays false.
  std::unique_ptr<xcb_xfixes_query_version_reply_t, decltype(&std::free)> version(
      xcb_xfixes_query_version_reply(s.C, xcb_xfixes_query_version(s.C, 5, 0), nullptr), &std::free);
  const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(s.C, &xcb_xfixes_id);
  if (!version || !xfixes || !xfixes->present) {
    s.Conn.reset();
    return;
  }
  s.XfixesBase = xfixes->first_event;
  s.Atoms[kClipboard] = s.Conn->Atom("CLIPBOARD");
  s.Targets = s.Conn->Atom("TARGETS");
  s.Incr = s.Conn->Atom("INCR");
  s.Utf8 = s.Conn->Atom("UTF8_STRING");
  s.Timestamp = s.Conn->Atom("TIMESTAMP");
  s.Receive = s.Conn->Atom("LEXIVO_SELECTION");
  // The maximum request length is given in 4-byte units. For example, 262140 units is 1048560
  // bytes, which is capped to 262144 bytes; a limit of 1024 bytes or less falls back to 64 KiB.
  uint32_t max_request = xcb_get_maximum_request_length(s.C) * 4;
  s.Chunk = std::min<size_t>(kChunkCap, max_request > 1024 ? max_request - 512 : 64 * 1024);
  s.Window = xcb_generate_id(s.C);
  uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  // A 1x1 input-only window off screen, watching its own property changes so that new values of
  // Receive arrive as events.
  xcb_create_window(s.C, 0, s.Window, s.Conn->Root(), -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
  for (xcb_atom_t selection : s.Atoms)
    xcb_xfixes_select_selection_input(s.C, s.Window, selection, XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
  xcb_flush(s.C);
  // Without the eventfd no thread is started and the object stays unconnected.
  s.WakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (s.WakeFd < 0) {
    s.Conn.reset();
    return;
  }
  // The thread holds a reference to the state, which state_ keeps at one address until ~TState
  // joins the thread.
  s.Thread = std::thread([&s] { s.Run(); });
}

TXcbSelections::~TXcbSelections() = default;

bool TXcbSelections::Connected() const { return state_->Conn != nullptr && !state_->Conn->Broken(); }

std::optional<TSelectionText> TXcbSelections::ReadPrimary(TDeadline deadline) {
  if (!Connected()) return std::nullopt;
  TState& s = *state_;
  // No owner, or no answer from the server, means there is no selection to read.
  xcb_window_t owner = s.Owner(XCB_ATOM_PRIMARY).value_or(XCB_WINDOW_NONE);
  if (owner == XCB_WINDOW_NONE) return std::nullopt;
  auto text = s.ReadText(XCB_ATOM_PRIMARY, deadline);
  if (!text) return std::nullopt;
  TSelectionText result;
  result.Text = std::move(*text);
  result.OwnerWindow = owner;
  // The pid comes from the server's client record, and is 0 when the server cannot tell.
  result.OwnerPid = s.Conn->ClientPid(owner);
  s.Kick();
  return result;
}

bool TXcbSelections::OwnerChangedSince(TSelection selection, uint32_t timestamp) {
  TState& s = *state_;
  int i = selection == TSelection::Primary ? kPrimary : kClipboard;
  std::lock_guard lock(s.Mutex);
  // Wrap-safe: ChangedAt 1000 against timestamp 990 gives 10, so this is true, and equal times are
  // true too. A ChangedAt of 0 means no change has been seen.
  return s.ChangedAt[i] != 0 && static_cast<int32_t>(s.ChangedAt[i] - timestamp) >= 0;
}

std::optional<TClipboardSnapshot> TXcbSelections::SaveClipboard(TDeadline deadline) {
  if (!Connected()) return std::nullopt;
  TState& s = *state_;
  TClipboardSnapshot snapshot;
  // The serial is taken before reading, so a restore can tell whether the clipboard changed after
  // this save.
  snapshot.Serial = ClipboardSerial();
  auto owner = s.Owner(s.Atoms[kClipboard]);
  if (!owner) return std::nullopt;
  if (*owner == XCB_WINDOW_NONE) return snapshot;
  // While this object owns the clipboard, its own items are copied without asking the server.
  if (*owner == s.Window) {
    std::lock_guard lock(s.Mutex);
    for (const TOwnedItem& item : s.Items) snapshot.Items.push_back(item.Item);
    return snapshot;
  }
  TClipboardItem targets;
  // The TARGETS answer must be a list of 32-bit atoms, or nothing is saved.
  if (s.Convert(s.Atoms[kClipboard], s.Targets, deadline, targets) != TState::TRead::Ok || targets.Format != 32)
    return std::nullopt;
  std::vector<xcb_atom_t> atoms(targets.Data.size() / 4);
  std::memcpy(atoms.data(), targets.Data.data(), atoms.size() * 4);
  static constexpr std::string_view kNotContent[] = {"TARGETS",     "MULTIPLE",         "TIMESTAMP",
                                                     "SAVE_TARGETS", "DELETE",          "INSERT_SELECTION",
                                                     "INSERT_PROPERTY"};
  size_t total = 0;
  for (size_t i = 0; i < atoms.size(); ++i) {
    // Skips an atom already seen earlier in the list.
    if (std::find(atoms.begin(), atoms.begin() + static_cast<ptrdiff_t>(i), atoms[i]) !=
        atoms.begin() + static_cast<ptrdiff_t>(i))
      continue;
    std::string name = s.Conn->AtomName(atoms[i]);
    s.Kick();
    // Targets that are requests rather than content, and atoms without a name, are not saved.
    if (name.empty() || std::find(std::begin(kNotContent), std::end(kNotContent), name) != std::end(kNotContent))
      continue;
    TClipboardItem item;
    item.Target = name;
    TState::TRead read = s.Convert(s.Atoms[kClipboard], atoms[i], deadline, item);
    // One late target spoils the whole snapshot, while a refused target is only left out.
    if (read == TState::TRead::Late) return std::nullopt;
    if (read == TState::TRead::Refused) continue;
    total += item.Data.size();
    // The cap applies to the sum over all targets, not to each one.
    if (total > kClipboardSaveCap) return std::nullopt;
    snapshot.Items.push_back(std::move(item));
  }
  return snapshot;
}

uint64_t TXcbSelections::ClipboardSerial() {
  std::lock_guard lock(state_->Mutex);
  return state_->Serial[kClipboard];
}

std::optional<uint64_t> TXcbSelections::WaitForClipboardChange(uint64_t after, TDeadline deadline) {
  if (!Connected()) return std::nullopt;
  TState& s = *state_;
  std::unique_lock lock(s.Mutex);
  // Returns the serial once it passes `after`; a deadline or a stopped thread answers none.
  if (!s.Changed.wait_until(lock, deadline, [&] { return s.Stop || s.Serial[kClipboard] > after; }) || s.Stop)
    return std::nullopt;
  return s.Serial[kClipboard];
}

std::optional<std::string> TXcbSelections::ReadClipboardText(TDeadline deadline) {
  if (!Connected()) return std::nullopt;
  return state_->ReadText(state_->Atoms[kClipboard], deadline);
}

std::optional<TClipboardItem> TXcbSelections::ReadTarget(TSelection selection, const std::string& target,
                                                         TDeadline deadline) {
  if (!Connected()) return std::nullopt;
  TState& s = *state_;
  TClipboardItem item;
  item.Target = target;
  // Interning may need a round trip on this thread, hence the Kick.
  xcb_atom_t atom = s.Conn->Atom(target);
  s.Kick();
  if (s.Convert(s.Atoms[selection == TSelection::Primary ? kPrimary : kClipboard], atom, deadline, item) !=
      TState::TRead::Ok)
    return std::nullopt;
  return item;
}

void TXcbSelections::RestoreClipboard(TClipboardSnapshot snapshot, uint64_t expected_serial) {
  if (!Connected()) return;
  TState& s = *state_;
  {
    std::lock_guard lock(s.Mutex);
    // Nothing is done when the clipboard has not changed since the save, so the saved content is
    // still there, or when it has changed since expected_serial, so newer content wins.
    if (s.Serial[kClipboard] == snapshot.Serial || s.Serial[kClipboard] != expected_serial) return;
  }
  // Prepare interns atoms through round trips, so it runs outside Mutex and the serial is checked
  // again after it.
  std::vector<TOwnedItem> items = s.Prepare(std::move(snapshot.Items));
  std::lock_guard lock(s.Mutex);
  if (s.Serial[kClipboard] != expected_serial) return;
  // While this object's own paste offer runs, the restore is stored and Tick applies it when the
  // offer ends.
  if (s.OfferActive && s.Owning) {
    s.PendingRestore = std::move(items);
    return;
  }
  s.Own(std::move(items));
}

std::optional<uint64_t> TXcbSelections::OfferText(const std::string& text) {
  if (!Connected()) return std::nullopt;
  TState& s = *state_;
  std::string utf8_type = "UTF8_STRING";
  // TEXT is served with the UTF8_STRING type, and STRING with the Latin-1 form of the text.
  std::vector<TOwnedItem> items = s.Prepare({
      {"UTF8_STRING", utf8_type, 8, text},
      {"text/plain;charset=utf-8", "text/plain;charset=utf-8", 8, text},
      {"STRING", "STRING", 8, Utf8ToLatin1(text)},
      {"TEXT", utf8_type, 8, text},
  });
  uint64_t before;
  {
    std::lock_guard lock(s.Mutex);
    before = s.Serial[kClipboard];
    s.PendingRestore.reset();
    s.Own(std::move(items));
    s.OfferActive = true;
    s.OfferRequests = 0;
    s.OfferStart = TClock::now();
  }
  s.Kick();
  // A round trip that confirms the server recorded this window as owner; anything else, including
  // no answer, undoes the offer.
  if (s.Owner(s.Atoms[kClipboard]) != std::optional<xcb_window_t>(s.Window)) {
    std::lock_guard lock(s.Mutex);
    s.Owning = false;
    s.OfferActive = false;
    return std::nullopt;
  }
  // The change this ownership made, once the event thread has seen it.
  std::unique_lock lock(s.Mutex);
  // Waits up to a second for the XFixes event of this ownership. The serial returned is the one
  // RestoreClipboard compares against expected_serial, and none means the event was not seen in
  // time.
  s.Changed.wait_for(lock, std::chrono::seconds(1),
                     [&] { return s.Stop || (s.OwnSerial > before && s.Serial[kClipboard] >= s.OwnSerial); });
  if (s.OwnSerial <= before) return std::nullopt;
  return s.OwnSerial;
}

}  // namespace lexivo
