/*
 * Drives TLxResident through fake desktop services and checks what it shows, types, stores and
 * tells. TResidentHarness sets up an editor window, the resident's own window, a terminal, and a
 * user clipboard in three formats. It also provides a queue that plays the GUI thread's event
 * loop: tasks the capture posts run only when a test pumps. So each test fires a trigger, pumps
 * until the window is shown and the capture has ended, then inspects the recording view, the key
 * sender's trace, the clipboard and the trace lines. Tests cover the capture's order of methods,
 * one capture at a time, the deadline, trigger registration, and the tray, show and web entries.
 */
#include "desktop/resident.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "desktop/hot_key_code.h"
#include "platform/testing/fake_desktop_triggers.h"
#include "platform/testing/fake_desktop_windows.h"
#include "platform/testing/fake_key_sender.h"
#include "platform/testing/fake_selections.h"
#include "platform/testing/fake_text_capture.h"
#include "util/text.h"

namespace lexivo {
namespace {

using testing::TFakeDesktopTriggers;
using testing::TFakeDesktopWindows;
using testing::TFakeKeySender;
using testing::TFakeSelections;
using testing::TFakeTextCapture;

constexpr int32_t kOwnPid = 4242;
constexpr uintptr_t kEditor = 0x100;
constexpr int32_t kEditorPid = 77;

// The GUI thread's event loop: tasks the capture posts wait here until the test pumps.
class TTaskQueue {
 public:
  // Called from the capture's worker thread. The lock guards the deque against the pumping test
  // thread, and notify_all wakes a pump that is waiting for a task.
  void Post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    posted_.notify_all();
  }
  // Runs posted tasks until `done` holds or 5 s pass; whether `done` holds.
  bool PumpUntil(const std::function<bool()>& done) {
    // `done` is checked before each task, so this returns true at once when it already holds. It
    // returns false only when 5 s pass with no task posted while `done` still fails.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        if (!posted_.wait_until(lock, give_up, [&] { return !tasks_.empty(); })) return false;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      // The task runs outside the lock, so it may post further tasks without deadlocking.
      task();
    }
    return true;
  }
  // Runs what is posted within `wait`.
  void PumpFor(std::chrono::milliseconds wait) {
    // Has no goal to reach. It returns once `wait` has passed with the queue empty, and is used to
    // run late tasks that are expected to change nothing.
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        if (!posted_.wait_until(lock, until, [&] { return !tasks_.empty(); })) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> tasks_;
};

// Only records each call, so tests can count and inspect what the resident asked of the user
// interface.
class TRecordingView : public TResidentView {
 public:
  std::vector<TStartLookupData> Shown;
  std::vector<std::string> Addresses;
  std::vector<std::u16string> Told;
  std::vector<TResidentSettings> Saved;
  int StateChanges = 0;

  void ShowDictionary(const TStartLookupData& data) override { Shown.push_back(data); }
  void OpenAddress(const std::string& url) override { Addresses.push_back(url); }
  void Tell(const std::u16string& text) override { Told.push_back(text); }
  void StateChanged() override { ++StateChanges; }
  void SaveSettings(const TResidentSettings& settings) override { Saved.push_back(settings); }
};

// A program that copies its selection when it gets the copy keys.
class TCopyingKeySender : public TFakeKeySender {
 public:
  explicit TCopyingKeySender(TFakeSelections& selections) : selections_(selections) {}
  std::string Selected;  // empty: the program copies nothing

  // The program copies only after the base sender accepted the keys, and then on any accepted
  // batch, not only the copy chord.
  bool Send(std::span<const TKeyEvent> events) override {
    if (!TFakeKeySender::Send(events)) return false;
    if (!Selected.empty()) selections_.Copy(Selected);
    return true;
  }

 private:
  TFakeSelections& selections_;
};

// A clipboard another program copies to right after the capture read it.
class TBusySelections : public TFakeSelections {
 public:
  std::string ThirdParty;  // empty: nobody else copies
  // Another program copies right after the capture's read, so the clipboard no longer holds what
  // the capture saw. The capture must then leave that content rather than restore the user's.
  std::optional<std::string> ReadClipboardText(TDeadline deadline) override {
    auto text = TFakeSelections::ReadClipboardText(deadline);
    if (!ThirdParty.empty()) Copy(ThirdParty);
    return text;
  }
};

// The user's clipboard that a copy capture must put back byte for byte. The third item's data
// holds zero bytes, so it is built with an explicit length of 10; otherwise the string would stop
// at the first zero.
const std::vector<TClipboardItem> kUserClipboard = {
    {"text/plain", "text/plain", 8, "user text"},
    {"text/html", "text/html", 8, "<b>user</b>"},
    {"image/png", "image/png", 8, std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
};

// The resident on fake platform services, with a view that records and a queue for the
// tasks it posts.
class TResidentHarness {
 public:
  TResidentHarness() {
    // Three windows: the editor (pid 77), the resident's own (kOwnPid) and a terminal. The editor
    // is active and on top, and point (10,20) lies over it.
    windows.AddWindow({kEditor, kEditorPid, "mousepad", "Mousepad", "notes.txt"});
    windows.AddWindow({0x200, kOwnPid, "lexivo", "Lexivo", "Lexivo"});
    windows.AddWindow({0x300, 88, "xterm", "XTerm", "bash"});
    windows.Active = kEditor;
    windows.TopAppWindow = kEditor;
    windows.WindowsAt = {{{10, 20}, kEditor}};
    selections.Clipboard = kUserClipboard;
    selections.Serial = 5;
  }

  TLxResident& Resident(TResidentOptions options = {}) {
    // Replaces any Trace in the options, so each capture's line is collected in `trace`.
    options.Trace = [this](const std::string& line) { trace.push_back(line); };
    // Post goes to the test queue, so a capture's result reaches the resident only when the test
    // pumps.
    TResidentPlatform platform{triggers, windows, selections, capture, keys,
                               [this](std::function<void()> task) { queue.Post(std::move(task)); }, kOwnPid};
    // A second call replaces the resident; the old one's destructor waits for any running capture.
    resident = std::make_unique<TLxResident>(std::move(platform), view, std::move(options));
    resident->Start();
    return *resident;
  }

  bool PressHotKey(uintptr_t window = kEditor) {
    TTriggerEvent event;
    event.Kind = TTriggerKind::HotKey;
    // Built from the current settings, so the chord matches the registered key even after a taken
    // key has moved.
    event.HotKey = *HotKeyChord(resident->Settings().HotKey);
    event.Window = window;
    // Each trigger gets the next timestamp, 1001 first. The PRIMARY test relies on this count.
    event.Timestamp = ++time;
    return triggers.Fire(event);
  }
  bool ClickMouse(TScreenPoint at) {
    TTriggerEvent event;
    event.Kind = TTriggerKind::Mouse;
    event.Mouse = *MouseTrigger(resident->Settings().MHotKey);
    event.Point = at;
    event.Window = windows.WindowAt(at);
    event.Timestamp = ++time;
    return triggers.Fire(event);
  }
  bool PumpUntilShown(size_t count = 1) {
    // Also waiting for the capture to end keeps the next trigger from being dropped as
    // overlapping.
    return queue.PumpUntil([&] { return view.Shown.size() >= count && !resident->Capturing(); });
  }

  TFakeDesktopTriggers triggers;
  TFakeDesktopWindows windows;
  TBusySelections selections;
  TFakeTextCapture capture;
  TCopyingKeySender keys{selections};
  TRecordingView view;
  TTaskQueue queue;
  std::vector<std::string> trace;
  uint32_t time = 1000;
  std::unique_ptr<TLxResident> resident;
};

class ResidentTest : public ::testing::Test, public TResidentHarness {};

// --- The capture's order and its fallbacks -------------------------------------------

struct TOrderCase {
  const char* name;
  std::function<void(TResidentHarness&)> setup;
  std::u16string word;      // expected; empty = no word
  std::string method;       // expected
  bool keys_sent;           // copy keys went out
  // Expected value of CanReplace() on the shown data.
  bool can_replace;
  std::string clipboard;    // the clipboard's text/plain afterwards (the user's unless a third party copied)
};

// Each case builds a fresh harness. The order under test is: the focused object's text over
// accessibility; then PRIMARY, when the source owns it and it changed; then the copy keys, with
// the clipboard saved and restored. Each case makes earlier methods yield nothing, to reach the
// one it checks.
TEST_F(ResidentTest, HotKeyCaptureTriesEachMethodInOrder) {
  const TCapturedText caret =
      TFakeTextCapture::Word(u"quick", u"The quick brown fox", 4, "AT-SPI caret");
  const TOrderCase cases[] = {
      {"accessibility gives the caret word",
       [&](TResidentHarness& t) { t.capture.FocusedAnswer = caret; }, u"quick", "AT-SPI caret", false, false,
       "user text"},
      {"an editable object's exact word may be replaced",
       [&](TResidentHarness& t) {
         t.capture.FocusedAnswer = caret;
         // An editable object's exact caret word is expected to be replaceable.
         t.capture.FocusedAnswer->Editable = true;
       },
       u"quick", "AT-SPI caret", false, true, "user text"},
      {"a truncated selection is never replaced",
       [&](TResidentHarness& t) {
         t.capture.FocusedAnswer = TFakeTextCapture::Word(u"quick", u"The quick", 4, "AT-SPI selection");
         t.capture.FocusedAnswer->Editable = true;
         // Although editable, a truncated selection is expected to be shown with method "AT-SPI"
         // and not replaceable.
         t.capture.FocusedAnswer->Truncated = true;
       },
       u"quick", "AT-SPI", false, false, "user text"},
      {"offsets out of range from the other program: the word alone",
       [&](TResidentHarness& t) {
         t.capture.FocusedAnswer = caret;
         // 1 << 30 lies far past the context text; the word must still be shown.
         t.capture.FocusedAnswer->TextInContext = 1 << 30;
       },
       u"quick", "AT-SPI caret", false, false, "user text"},
      {"PRIMARY of the source, changed since",
       [](TResidentHarness& t) {
         t.selections.Primary = TSelectionText{"lazy", kEditor, kEditorPid};
         t.selections.PrimaryChangedAt = 10;
         // "wrong" would appear only if the copy keys went out, which a usable PRIMARY makes
         // unneeded.
         t.keys.Selected = "wrong";
       },
       u"lazy", "PRIMARY", false, false, "user text"},
      {"PRIMARY of another program is ignored: copy",
       [](TResidentHarness& t) {
         // Owned by window 0x999 of pid 99, not by the source editor.
         t.selections.Primary = TSelectionText{"other", 0x999, 99};
         t.selections.PrimaryChangedAt = 10;
         // The spaces and the full stop around the copied word are trimmed, leaving "dog".
         t.keys.Selected = " dog. ";
       },
       u"dog", "Clipboard", true, false, "user text"},
      {"PRIMARY not changed since the last capture: copy",
       [](TResidentHarness& t) {
         // No PrimaryChangedAt is set, so this selection does not count as changed since the last
         // capture.
         t.selections.Primary = TSelectionText{"stale", kEditor, kEditorPid};
         t.keys.Selected = "dog";
       },
       u"dog", "Clipboard", true, false, "user text"},
      {"a huge copied text: no word, the clipboard still restored",
       [](TResidentHarness& t) { t.keys.Selected = std::string(1 << 20, 'a'); }, u"", "", true, false,
       "user text"},
      {"nothing copied: no word, clipboard untouched",
       [](TResidentHarness&) {}, u"", "", true, false, "user text"},
      {"clipboard cannot be saved: no copy keys",
       [](TResidentHarness& t) {
         // The user's clipboard could not be put back, so the copy keys must not go out at all.
         t.selections.ClipboardSavable = false;
         t.keys.Selected = "dog";
       },
       u"", "", false, false, "user text"},
      {"source no longer active: no keys",
       [](TResidentHarness& t) {
         // The terminal is now active while the event still names the editor, so typing keys would
         // reach the wrong program.
         t.windows.Active = 0x300;
         t.keys.Selected = "dog";
       },
       u"", "", false, false, "user text"},
      {"a third party copies meanwhile: its content stays",
       [](TResidentHarness& t) {
         t.keys.Selected = "dog";
         // The other program copies right after the capture reads the clipboard.
         t.selections.ThirdParty = "theirs";
       },
       u"dog", "Clipboard", true, false, ""},
  };
  for (const TOrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    TResidentHarness t;
    c.setup(t);
    TResidentOptions options;
    // The shorter deadline bounds how long the "nothing copied" case waits for a copy that never
    // comes.
    options.CaptureDeadline = std::chrono::milliseconds(400);  // "nothing copied" waits it out
    t.Resident(options);
    ASSERT_TRUE(t.PressHotKey());
    ASSERT_TRUE(t.PumpUntilShown());
    ASSERT_EQ(t.view.Shown.size(), 1u);
    const TStartLookupData& shown = t.view.Shown[0];
    // U8 turns both sides into UTF-8 so a mismatch prints readably.
    EXPECT_EQ(U8(shown.LexivoShowWord), U8(c.word));
    EXPECT_EQ(shown.Method, c.method);
    // Every hot-key capture counts as a keyboard lookup, even when it yields no word.
    EXPECT_TRUE(shown.KeyboardLookup);
    EXPECT_EQ(shown.CanReplace(), c.can_replace);
    // The source stays the editor in every case, including the one where the active window
    // changed.
    EXPECT_EQ(shown.Source, (TSourceWindow{kEditor, kEditorPid, "Mousepad"}));
    EXPECT_EQ(t.keys.Batches > 0, c.keys_sent);
    if (c.keys_sent) {
      // The copy is Ctrl+C pressed and released, with Ctrl released last.
      EXPECT_EQ(t.keys.Trace(), "+Ctrl +c -c -Ctrl");
    }
    // An empty expected clipboard marks the third-party case, where that program's text must
    // remain first.
    if (c.clipboard.empty()) {
      EXPECT_EQ(t.selections.Clipboard[0].Data, "theirs");
    } else {
      EXPECT_EQ(t.selections.Clipboard, kUserClipboard);  // byte for byte, every format
    }
    // Exactly one trace line per capture, word or not.
    ASSERT_EQ(t.trace.size(), 1u);
  }
}

// The word "of" sits at context index 9. AccessibleOffset is expected to equal the DocumentStart
// of 109 set here.
TEST_F(ResidentTest, CaretWordComesWithItsContextAndObject) {
  capture.FocusedAnswer = TFakeTextCapture::Word(u"of", u"the tail of the big grey dog.", 9, "AT-SPI caret");
  capture.FocusedAnswer->ContextStart = 100;
  capture.FocusedAnswer->DocumentStart = 109;
  Resident();
  ASSERT_TRUE(PressHotKey());
  ASSERT_TRUE(PumpUntilShown());
  const TStartLookupData& shown = view.Shown[0];
  EXPECT_EQ(U8(shown.LexivoShowWord), "of");
  EXPECT_EQ(U8(shown.WordRight), " the big grey");
  EXPECT_EQ(shown.AccessibleRef, ":1.1/org/a11y/atspi/accessible/1");
  EXPECT_EQ(shown.AccessibleOffset, 109);
  ASSERT_EQ(capture.Calls.size(), 1u);
  EXPECT_TRUE(capture.Calls[0].Focused);
  EXPECT_EQ(capture.Calls[0].Pid, kEditorPid);
  // The "ms" value changes from run to run, so the expected text takes it from the line itself:
  // everything after its last colon.
  EXPECT_EQ(trace[0],
            R"({"trigger":"hotkey","method":"AT-SPI caret","word":"of","left":"the tail ","right":" the big grey",)"
            R"("class":"Mousepad","ms":)" +
                trace[0].substr(trace[0].rfind(':') + 1));
}

// First press at 1001: PRIMARY changed at 10 and there was no earlier capture, so PRIMARY counts.
// Second press at 1002: unchanged, so the capture copies. Then the selection changes at 1003, and
// the third press at 1003 reads PRIMARY again.
TEST_F(ResidentTest, PrimaryCountsOnlyWhenChangedSinceTheLastCapture) {
  selections.Primary = TSelectionText{"lazy", kEditor, kEditorPid};
  selections.PrimaryChangedAt = 10;
  keys.Selected = "copied";
  Resident();
  ASSERT_TRUE(PressHotKey());
  ASSERT_TRUE(PumpUntilShown(1));
  ASSERT_TRUE(PressHotKey());  // the same selection, left over
  ASSERT_TRUE(PumpUntilShown(2));
  {
    // The capture's worker thread reads these fields, so the change is made under the fake's
    // mutex.
    std::lock_guard lock(selections.Mutex);
    selections.Primary->Text = "dog";
    selections.PrimaryChangedAt = time + 1;
  }
  ASSERT_TRUE(PressHotKey());
  ASSERT_TRUE(PumpUntilShown(3));
  EXPECT_EQ(view.Shown[0].Method, "PRIMARY");
  EXPECT_EQ(view.Shown[1].Method, "Clipboard");
  EXPECT_EQ(view.Shown[2].Method, "PRIMARY");
  EXPECT_EQ(view.Shown[2].LexivoShowWord, u"dog");
}

TEST_F(ResidentTest, CopyWaitsForTheTriggersModifiersAndNeverTypesIntoATerminal) {
  // The user still holds Ctrl and Alt, so both are released before Ctrl+C is typed, and the
  // program gets plain Ctrl+C.
  keys.Held = kModCtrl | kModAlt;  // still holding the hot key
  keys.Selected = "dog";
  Resident();
  ASSERT_TRUE(PressHotKey());
  ASSERT_TRUE(PumpUntilShown());
  EXPECT_EQ(keys.Trace(), "-Ctrl -Alt +Ctrl +c -c -Ctrl");
  EXPECT_EQ(U8(view.Shown[0].LexivoShowWord), "dog");

  // With the terminal active no copy keys go out: Batches stays at the 1 from the first capture,
  // and no word is shown.
  windows.Active = 0x300;  // xterm
  ASSERT_TRUE(PressHotKey(0x300));
  ASSERT_TRUE(PumpUntilShown(2));
  EXPECT_EQ(keys.Batches, 1);
  EXPECT_EQ(view.Shown[1].LexivoShowWord, u"");
}

TEST_F(ResidentTest, MouseTriggerReadsThePointAndNeverCopies) {
  keys.Selected = "dog";
  Resident();
  ASSERT_TRUE(ClickMouse({10, 20}));
  ASSERT_TRUE(PumpUntilShown());
  EXPECT_EQ(keys.Batches, 0);
  // Nothing at the point: asked once more (a page still filling), and no more.
  ASSERT_EQ(capture.Calls.size(), 2u);
  // Neither call asks for focused text; a mouse trigger reads only at the point.
  EXPECT_FALSE(capture.Calls[1].Focused);
  EXPECT_FALSE(capture.Calls[0].Focused);
  EXPECT_EQ(capture.Calls[0].Pid, kEditorPid);
  EXPECT_EQ(capture.Calls[0].X, 10);
  EXPECT_EQ(capture.Calls[0].Y, 20);
  EXPECT_FALSE(view.Shown[0].KeyboardLookup);

  // Once the point yields a word, it is shown with method "AT-SPI".
  capture.PointAnswer = TFakeTextCapture::Word(u"fox", u"brown fox jumps", 6);
  ASSERT_TRUE(ClickMouse({10, 20}));
  ASSERT_TRUE(PumpUntilShown(2));
  EXPECT_EQ(view.Shown[1].LexivoShowWord, u"fox");
  EXPECT_EQ(view.Shown[1].Method, "AT-SPI");
}

TEST_F(ResidentTest, WithoutDirectProgramLinksTheTextIsNeverAskedFor) {
  capture.PointAnswer = TFakeTextCapture::Word(u"fox", u"brown fox jumps", 6);
  keys.Selected = "dog";
  Resident();
  // Switching off stores the settings at once, with DisableCOM holding the opposite value.
  resident->SetDirectLinks(false);
  EXPECT_FALSE(resident->DirectLinks());
  ASSERT_FALSE(view.Saved.empty());
  EXPECT_TRUE(view.Saved.back().DisableCOM);

  ASSERT_TRUE(PressHotKey());
  ASSERT_TRUE(PumpUntilShown());
  ASSERT_TRUE(ClickMouse({10, 20}));
  ASSERT_TRUE(PumpUntilShown(2));
  // Neither trigger asked the capture service: the hot key fell back to copying, and the mouse got
  // nothing.
  EXPECT_TRUE(capture.Calls.empty());
  EXPECT_EQ(view.Shown[0].Method, "Clipboard");
  EXPECT_EQ(view.Shown[0].LexivoShowWord, u"dog");
  EXPECT_EQ(view.Shown[1].LexivoShowWord, u"");  // the mouse never copies

  // Switching back on makes the next mouse trigger read the point again.
  resident->SetDirectLinks(true);
  ASSERT_TRUE(ClickMouse({10, 20}));
  ASSERT_TRUE(PumpUntilShown(3));
  EXPECT_EQ(view.Shown[2].LexivoShowWord, u"fox");
}

TEST_F(ResidentTest, OwnWindowIsNeverCapturedFrom) {
  // The active window belongs to the resident's own process.
  windows.Active = 0x200;
  Resident();
  ASSERT_TRUE(PressHotKey(0x200));
  // The result is not asserted; this only waits for any capture to end before checking that
  // nothing happened.
  queue.PumpUntil([&] { return !resident->Capturing(); });
  EXPECT_TRUE(capture.Calls.empty());
  EXPECT_TRUE(view.Shown.empty());
  EXPECT_EQ(keys.Batches, 0);
}

TEST_F(ResidentTest, WithoutWindowsTheKeyboardAsksOnlyForTheFocusedText) {
  // As on Wayland: no window is known, the accessibility bus still answers.
  windows.Active = 0;
  windows.TopAppWindow = 0;
  keys.Selected = "dog";
  selections.Primary = TSelectionText{"lazy", 0, 0};
  capture.FocusedAnswer = TFakeTextCapture::Word(u"fox", u"the fox", 4, "AT-SPI caret");
  // The Pid in the answer fills Source.Pid, because no window named one.
  capture.FocusedAnswer->Pid = kEditorPid;
  Resident();
  resident->LookupSelection();
  ASSERT_TRUE(PumpUntilShown());
  EXPECT_EQ(view.Shown[0].LexivoShowWord, u"fox");
  EXPECT_EQ(view.Shown[0].Source.Pid, kEditorPid);
  // With no window known, the capture is asked with pid 0.
  EXPECT_EQ(capture.Calls.at(0).Pid, 0);

  capture.FocusedAnswer = std::nullopt;
  resident->LookupSelection();
  ASSERT_TRUE(PumpUntilShown(2));
  EXPECT_EQ(view.Shown[1].LexivoShowWord, u"");  // neither PRIMARY nor a copy
  // With no active window known, no copy keys go out.
  EXPECT_EQ(keys.Batches, 0);

  capture.FocusedAnswer = TFakeTextCapture::Word(u"fox", u"the fox", 4, "AT-SPI caret");
  capture.FocusedAnswer->Pid = kOwnPid;  // our own dictionary window has the focus
  resident->LookupSelection();
  ASSERT_TRUE(queue.PumpUntil([&] { return !resident->Capturing(); }));
  // An answer from the resident's own process shows nothing, so the count stays at 2.
  EXPECT_EQ(view.Shown.size(), 2u);
}

// --- One capture at a time, and the deadline ------------------------------------------

TEST_F(ResidentTest, SecondTriggerDuringACaptureIsDropped) {
  // The capture hangs until its deadline, keeping the first capture running while more triggers
  // arrive.
  capture.Hangs = true;
  TResidentOptions options;
  options.CaptureDeadline = std::chrono::milliseconds(300);
  Resident(options);
  ASSERT_TRUE(PressHotKey());
  // Capturing holds right after the trigger, since the result waits in the queue.
  EXPECT_TRUE(resident->Capturing());
  ASSERT_TRUE(PressHotKey());  // auto-repeat, or a second press
  ASSERT_TRUE(ClickMouse({10, 20}));
  resident->LookupSelection();
  // With GetSelText at its default this would capture too, so it is dropped like the others.
  resident->ShowOrCapture(false);
  ASSERT_TRUE(PumpUntilShown());
  // Another 100 ms catches any late task a dropped trigger might have posted.
  queue.PumpFor(std::chrono::milliseconds(100));
  EXPECT_EQ(capture.Calls.size(), 1u);
  EXPECT_EQ(view.Shown.size(), 1u);

  // Once shown, the next trigger captures again.
  capture.Hangs = false;
  ASSERT_TRUE(PressHotKey());
  ASSERT_TRUE(PumpUntilShown(2));
}

TEST_F(ResidentTest, HungCaptureOpensTheWindowWithoutAWordAtTheDeadline) {
  capture.Hangs = true;
  keys.Selected = "dog";
  TResidentOptions options;
  options.CaptureDeadline = std::chrono::milliseconds(200);
  Resident(options);
  const auto pressed = std::chrono::steady_clock::now();
  ASSERT_TRUE(PressHotKey());
  ASSERT_TRUE(PumpUntilShown());
  // Leaves time for the hung call's late end, whose result must show nothing more.
  queue.PumpFor(std::chrono::milliseconds(200));
  ASSERT_EQ(view.Shown.size(), 1u);  // the late end of the capture shows nothing more
  EXPECT_EQ(view.Shown[0].LexivoShowWord, u"");
  EXPECT_EQ(keys.Batches, 0);  // no copy keys once the deadline passed
  EXPECT_EQ(selections.Clipboard, kUserClipboard);
  ASSERT_EQ(capture.Calls.size(), 1u);
  // The capture service got a deadline no later than the press plus the 200 ms option.
  EXPECT_LE(capture.Calls[0].Deadline, pressed + options.CaptureDeadline);  // the call had the deadline
}

TEST_F(ResidentTest, DestroyedWhileCapturingLeavesNoTaskBehind) {
  capture.Hangs = true;
  TResidentOptions options;
  options.CaptureDeadline = std::chrono::milliseconds(100);
  Resident(options);
  ASSERT_TRUE(PressHotKey());
  // The destructor waits for the hung capture, at most 100 ms. Tasks it posted stay in the queue.
  resident.reset();
  queue.PumpFor(std::chrono::milliseconds(200));  // tasks posted for the old resident do nothing
  EXPECT_TRUE(view.Shown.empty());
}

// --- Hot key and mouse trigger --------------------------------------------------------

TEST_F(ResidentTest, TakenHotKeyMovesToTheFirstFreeCtrlAltLetterOnce) {
  // The default hot key is taken, so the resident tries Ctrl+Alt+letter from B on.
  triggers.TakenKeys = {*HotKeyChord(kDefaultHotKey)};
  Resident();
  ASSERT_EQ(triggers.HotKeys.size(), 1u);
  // 49218 is the code that the message below names Ctrl+Alt+B.
  EXPECT_EQ(triggers.HotKeys[0], *HotKeyChord(49218));
  ASSERT_EQ(view.Saved.size(), 1u);
  EXPECT_EQ(view.Saved[0].HotKey, 49218);
  EXPECT_EQ(resident->Settings().HotKey, 49218);
  ASSERT_EQ(view.Told.size(), 1u);
  EXPECT_EQ(U8(view.Told[0]), "The default Lexivo hot key was not available. It has been changed to Ctrl+Alt+B");
  EXPECT_EQ(resident->BalloonText(), "Ctrl+right mouse button to look up a word,\nor press Ctrl+Alt+B");

  // Disabling drops both registrations; enabling registers the moved key again.
  resident->SetHotKeysEnabled(false);
  EXPECT_TRUE(triggers.HotKeys.empty());
  EXPECT_TRUE(triggers.MouseTriggers.empty());
  resident->SetHotKeysEnabled(true);
  EXPECT_EQ(triggers.HotKeys[0], *HotKeyChord(49218));
  // Re-enabling neither tells nor stores the move a second time.
  EXPECT_EQ(view.Told.size(), 1u);
  EXPECT_EQ(view.Saved.size(), 1u);

  // B taken too: C.
  TResidentHarness t;
  // With B taken as well, the next code, 49219, is used, and the message ends in C.
  t.triggers.TakenKeys = {*HotKeyChord(kDefaultHotKey), *HotKeyChord(49218)};
  t.Resident();
  EXPECT_EQ(t.resident->Settings().HotKey, 49219);
  EXPECT_EQ(U8(t.view.Told.at(0)).back(), 'C');
}

TEST_F(ResidentTest, WithoutAnXDisplayNothingIsGrabbedStoredOrSaid) {
  // Triggers cannot be registered at all: one attempt is made, and nothing is moved, stored or
  // told.
  triggers.Supported = false;
  TResidentOptions options;
  options.Settings.MHotKey = 16;  // would be refused, but no trigger can work here at all
  Resident(options);
  EXPECT_EQ(triggers.HotKeyAttempts.size(), 1u);
  EXPECT_TRUE(view.Saved.empty());
  EXPECT_TRUE(view.Told.empty());
  EXPECT_EQ(resident->Settings().HotKey, kDefaultHotKey);
}

TEST_F(ResidentTest, MouseTriggerWithoutAModifierIsOffAndSaidOnce) {
  struct {
    int32_t stored;
    bool armed;
    bool told;
  } const cases[] = {
      {8, false, true},    // plain left
      {16, false, true},   // plain right
      {32, false, true},   // plain middle: middle-click paste stays
      {0, false, false},   // off
      {20, true, false},   // Ctrl+right
      {4 | 32, true, false},
  };
  // Each case gets a fresh harness.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    TResidentHarness t;
    TResidentOptions options;
    options.Settings.MHotKey = c.stored;
    t.Resident(options);
    EXPECT_EQ(t.triggers.MouseTriggers.size(), c.armed ? 1u : 0u);
    EXPECT_EQ(t.view.Told.size(), c.told ? 1u : 0u);
    // Disabling and re-enabling must not repeat the message.
    t.resident->SetHotKeysEnabled(false);
    t.resident->SetHotKeysEnabled(true);
    EXPECT_EQ(t.view.Told.size(), c.told ? 1u : 0u);
    if (!c.armed) {
      // Without a mouse trigger, the tip names only the keyboard.
      EXPECT_EQ(t.resident->BalloonText(), "Press Ctrl+Alt+W to look up a word");
    }
  }
}

TEST_F(ResidentTest, ChangeTriggersRefusesUnusableOnesAndRegrabs) {
  Resident();
  // A hot key of 0 is refused even with a usable mouse trigger.
  EXPECT_FALSE(resident->ChangeTriggers(0, 20));
  EXPECT_FALSE(resident->ChangeTriggers('B', 20));  // a bare letter
  // 16 is a plain right click, as in the table above.
  EXPECT_FALSE(resident->ChangeTriggers(kDefaultHotKey, 16));
  // A refused change stores nothing.
  EXPECT_TRUE(view.Saved.empty());

  // An accepted pair replaces both registrations and is stored once.
  ASSERT_TRUE(resident->ChangeTriggers(0x4000 | 'L', 2 | 32));
  EXPECT_EQ(triggers.HotKeys, std::vector<THotKey>{*HotKeyChord(0x4000 | 'L')});
  EXPECT_EQ(triggers.MouseTriggers, std::vector<TMouseTrigger>{*MouseTrigger(2 | 32)});
  ASSERT_EQ(view.Saved.size(), 1u);
  EXPECT_EQ(view.Saved[0].HotKey, 0x4000 | 'L');
  EXPECT_EQ(view.Saved[0].MHotKey, 2 | 32);
}

TEST_F(ResidentTest, DisabledTriggersDoNothing) {
  capture.FocusedAnswer = TFakeTextCapture::Word(u"fox", u"fox", 0, "AT-SPI caret");
  Resident();
  // Timestamp 1 and the editor window. The event is handed straight to the handler after
  // disabling, like one already queued.
  const TTriggerEvent event{TTriggerKind::HotKey, *HotKeyChord(kDefaultHotKey), {}, {}, 1, kEditor};
  resident->SetHotKeysEnabled(false);
  EXPECT_FALSE(resident->HotKeysEnabled());
  triggers.Handler(event);  // an event already on its way
  EXPECT_FALSE(resident->Capturing());
  EXPECT_TRUE(capture.Calls.empty());
}

// --- The tray, "show" and the web -----------------------------------------------------

TEST_F(ResidentTest, TrayCapturesFromTheTopProgramWindowOrShowsAtOnce) {
  windows.Active = 0;  // the tray click took nothing; the top window is the editor
  // Activating the top window fails too, yet the capture still goes ahead.
  windows.ActivationWorks = false;
  capture.FocusedAnswer = TFakeTextCapture::Word(u"fox", u"fox", 0, "AT-SPI caret");
  Resident();
  resident->ShowOrCapture(false);
  ASSERT_TRUE(PumpUntilShown());
  EXPECT_EQ(view.Shown[0].LexivoShowWord, u"fox");
  // The capture targets the top program window's process.
  EXPECT_EQ(capture.Calls.at(0).Pid, kEditorPid);

  TResidentOptions options;
  options.GetSelText = false;
  // Replaces the resident, now with GetSelText off.
  Resident(options);
  resident->ShowOrCapture(false);
  // Shown synchronously, without pumping.
  EXPECT_EQ(view.Shown.size(), 2u);  // at once, without a capture
  EXPECT_EQ(view.Shown[1].LexivoShowWord, u"");
  // Still the single call from the first resident.
  EXPECT_EQ(capture.Calls.size(), 1u);
}

TEST_F(ResidentTest, WebLookupOpensTheServiceWithTheEncodedWord) {
  capture.FocusedAnswer = TFakeTextCapture::Word(u"na\u00efve", u"na\u00efve", 0, "AT-SPI caret");
  Resident();
  resident->ShowOrCapture(true);
  ASSERT_TRUE(queue.PumpUntil([&] { return !resident->Capturing(); }));
  EXPECT_TRUE(view.Shown.empty());
  // The word's UTF-8 bytes are percent-encoded in lower-case hex, and with `web` set nothing is
  // shown.
  EXPECT_EQ(view.Addresses,
            std::vector<std::string>{"https://en.wiktionary.org/wiki/Special:Search?search=na%c3%afve"});
}

TEST_F(ResidentTest, WebAddressOpensOnlyWhenShownTwiceInARow) {
  Resident();
  // A first http(s) address neither opens nor shows anything; the same address again, right after,
  // opens it.
  resident->ShowWord(u"https://example.org/a", 0);
  EXPECT_TRUE(view.Addresses.empty());
  EXPECT_TRUE(view.Shown.empty());
  resident->ShowWord(u"https://example.org/a", 0);
  EXPECT_EQ(view.Addresses, std::vector<std::string>{"https://example.org/a"});

  resident->ShowWord(u"www.example.org", 0);
  resident->ShowWord(u"fox", 0);
  resident->ShowWord(u"www.example.org", 0);
  EXPECT_EQ(view.Addresses.size(), 1u);  // not twice in a row

  // Only http and https ever open: the rest is no word, and shows the window.
  for (int i = 0; i < 2; ++i) {
    resident->ShowWord(u"file:///usr/share/applications/x.desktop", 0);
    // The line break inside makes this no address at all.
    resident->ShowWord(u"https://example.org/a\nrm -rf ~", 0);
  }
  EXPECT_EQ(view.Addresses.size(), 1u);
  // The refused addresses show the window without a word.
  EXPECT_EQ(view.Shown.back().LexivoShowWord, u"");
}

TEST_F(ResidentTest, ShowWordShowsTheWordAndKeepsTheReturnWindowAsAHint) {
  Resident();
  // Spaces and parentheses are stripped. 0x1234 is kept as Source.Window, though no such window
  // exists.
  resident->ShowWord(u"  (fox) ", 0x1234);
  ASSERT_EQ(view.Shown.size(), 1u);
  EXPECT_EQ(view.Shown[0].LexivoShowWord, u"fox");
  EXPECT_EQ(view.Shown[0].Source.Window, 0x1234u);
  EXPECT_FALSE(view.Shown[0].CanReplace());
  // An empty word shows the window as it was.
  resident->ShowWord(u"", 0);
  EXPECT_EQ(view.Shown[1].LexivoShowWord, u"");
}

}  // namespace
}  // namespace lexivo
