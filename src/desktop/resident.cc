#include "desktop/resident.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>

#include "desktop/capture_trace.h"
#include "desktop/hot_key_code.h"
#include "desktop/word_capture.h"
#include "util/text.h"
#include "util/url_text.h"

namespace lexivo {
namespace {

using TClock = std::chrono::steady_clock;

constexpr char16_t kHotKeyMovedText[] =
    u"The default Lexivo hot key was not available. It has been changed to Ctrl+Alt+";
constexpr char16_t kMouseRefusedText[] =
    u"The mouse trigger is off: a click without Shift, Ctrl or Alt would take every click on "
    u"the desktop. Choose a modifier in the hot key settings to turn it on.";

// The longest word "lexivo show" and the tray exports hand over, in UTF-16 units.
constexpr size_t kMaxShownWord = 100;

// One capture shared between its worker, its deadline watch and the GUI thread: whoever
// comes first (the result, or the deadline) delivers, exactly once.
struct TCaptureJob {
  std::mutex Mutex;
  std::condition_variable_any Done;
  std::atomic<bool> Finished{false};  // the worker returned (set under Mutex)
  std::atomic<bool> Delivered{false};
};

long long MsSince(TClock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - start).count();
}

}  // namespace

struct TLxResident::TState {
  TState(TResidentPlatform platform, TResidentView& view, TResidentOptions options)
      : P(std::move(platform)),
        View(view),
        Opt(std::move(options)),
        Capture(P.Windows, P.Selections, P.Capture, P.Keys, P.OwnPid) {}

  TResidentPlatform P;
  TResidentView& View;
  TResidentOptions Opt;
  TWordCapture Capture;

  bool Enabled = true;
  std::optional<THotKey> GrabbedKey;
  int32_t GrabbedCode = 0;
  std::optional<TMouseTrigger> GrabbedMouse;
  bool ToldMouseRefused = false;

  // From a capture's start until its result is handled on the GUI thread.
  bool CaptureOpen = false;
  uint64_t CaptureId = 0;
  std::shared_ptr<TCaptureJob> Job;
  std::jthread Worker;
  std::jthread Watch;
  // The X time of the last trigger that started a capture: PRIMARY must change after it
  // to count again (a selection already looked up, or left over, is not the user's aim).
  uint32_t LastTriggerTime = 0;
  std::u16string LastShown;
  // Posted tasks reach the resident only while this lives (tasks may run after it went).
  std::shared_ptr<TState*> Alive = std::make_shared<TState*>(this);

  void Ungrab();
  void Register();
  void OnTrigger(const TTriggerEvent& event);
  bool Busy() const { return CaptureOpen || (Job && !Job->Finished); }
  void Reap();
  bool StartCapture(TCaptureRequest request, std::string trigger);
  void Finish(uint64_t id, std::string trigger, TCaptureResult result, long long ms, bool timed_out);
  void ShowLookupResult(const TStartLookupData& data);
  void OpenWebLookup(const std::u16string& word);
};

void TLxResident::TState::Ungrab() {
  if (GrabbedKey) P.Triggers.UngrabHotKey(*GrabbedKey);
  if (GrabbedMouse) P.Triggers.UngrabMouseTrigger(*GrabbedMouse);
  GrabbedKey.reset();
  GrabbedCode = 0;
  GrabbedMouse.reset();
}

void TLxResident::TState::Register() {
  Ungrab();
  TResidentSettings& s = Opt.Settings;

  const std::optional<THotKey> key = UsableHotKey(s.HotKey) ? HotKeyChord(s.HotKey) : std::nullopt;
  TGrabResult grab = key ? P.Triggers.GrabHotKey(*key) : TGrabResult::Taken;
  if (grab == TGrabResult::Grabbed) {
    GrabbedKey = key;
    GrabbedCode = s.HotKey;
  } else if (grab == TGrabResult::Taken) {
    // Taken by another program: the first free Ctrl+Alt+letter, stored and announced as
    // the key actually grabbed.
    for (char letter = 'B'; letter <= 'Z'; ++letter) {
      const int32_t code = LetterFallbackHotKey(letter);
      const std::optional<THotKey> chord = HotKeyChord(code);
      if (!chord) continue;
      grab = P.Triggers.GrabHotKey(*chord);
      if (grab == TGrabResult::Unsupported) break;
      if (grab != TGrabResult::Grabbed) continue;
      GrabbedKey = chord;
      GrabbedCode = code;
      if (s.HotKey != code) {
        s.HotKey = code;
        View.SaveSettings(s);
        View.Tell(std::u16string(kHotKeyMovedText) + static_cast<char16_t>(letter));
      }
      break;
    }
  }
  // Without an X display no trigger can be grabbed, and there is nothing to say.
  if (grab != TGrabResult::Unsupported) {
    // A plain left or right click would take every click on the desktop, a plain middle
    // one middle-click paste: such a stored trigger counts as off, said once.
    if (RefusedMouseTrigger(s.MHotKey) && !ToldMouseRefused) {
      ToldMouseRefused = true;
      View.Tell(kMouseRefusedText);
    }
    if (const std::optional<TMouseTrigger> mouse = MouseTrigger(s.MHotKey)) {
      if (P.Triggers.GrabMouseTrigger(*mouse) == TGrabResult::Grabbed) GrabbedMouse = mouse;
    }
  }
  View.StateChanged();
}

void TLxResident::TState::OnTrigger(const TTriggerEvent& event) {
  if (!Enabled) return;
  TCaptureRequest request;
  request.Window = event.Window;
  request.Point = event.Point;
  request.Keyboard = event.Kind == TTriggerKind::HotKey;
  if (request.Keyboard && event.Window == 0) request.SourceKind = TCaptureRequest::TSourceKind::Active;
  // Before the first capture, PRIMARY counts when it changed at any time the server's
  // clock can compare with the trigger (X times wrap after 2^32 ms).
  if (LastTriggerTime == 0 && event.Timestamp != 0) {
    request.PrimarySince = event.Timestamp > 0x7FFFFFFFu ? event.Timestamp - 0x7FFFFFFFu : 1;
  }
  if (StartCapture(request, request.Keyboard ? "hotkey" : "mouse") && event.Timestamp != 0)
    LastTriggerTime = event.Timestamp;
}

bool TLxResident::TState::StartCapture(TCaptureRequest request, std::string trigger) {
  // One capture at a time: a second trigger (auto-repeat, a double press, two triggers
  // at once) is dropped, also while a capture past its deadline still winds down.
  if (Busy()) return false;
  Reap();

  const auto start = TClock::now();
  const auto deadline = start + Opt.CaptureDeadline;
  // The platform calls get a little less, so that the capture's own result, when there
  // is one, comes before the deadline's empty one.
  const auto margin = std::min<TClock::duration>(std::chrono::milliseconds(100), Opt.CaptureDeadline / 10);
  request.Deadline = deadline - margin;
  if (LastTriggerTime != 0) request.PrimarySince = LastTriggerTime;
  request.UseAccessibility = !Opt.Settings.DisableCOM;

  CaptureOpen = true;
  const uint64_t id = ++CaptureId;
  auto job = std::make_shared<TCaptureJob>();
  Job = job;
  std::weak_ptr<TState*> alive = Alive;
  auto post = P.Post;
  TStartLookupData empty;
  empty.KeyboardLookup = request.Keyboard;
  empty.WebLookup = request.WebLookup;
  empty.CapturePoint = request.Point;

  Worker = std::jthread([this, request, job, alive, post, id, trigger, start] {
    TCaptureResult result = Capture.Run(request);
    const long long ms = MsSince(start);
    {
      std::lock_guard lock(job->Mutex);
      job->Finished = true;
    }
    job->Done.notify_all();
    if (job->Delivered.exchange(true)) return;
    post([alive, id, trigger, result = std::move(result), ms]() mutable {
      if (auto self = alive.lock()) (*self)->Finish(id, trigger, std::move(result), ms, false);
    });
  });
  Watch = std::jthread([job, alive, post, id, trigger, deadline, start, empty](std::stop_token stop) {
    {
      std::unique_lock lock(job->Mutex);
      if (job->Done.wait_until(lock, stop, deadline, [&] { return job->Finished.load(); })) return;
      if (stop.stop_requested()) return;
    }
    if (job->Delivered.exchange(true)) return;
    // The capture hangs: the window opens without a word; the worker ends on its own.
    const long long ms = MsSince(start);
    post([alive, id, trigger, empty, ms] {
      if (auto self = alive.lock()) (*self)->Finish(id, trigger, TCaptureResult{empty, false}, ms, true);
    });
  });
  return true;
}

// Joins the threads of a capture whose worker returned, so that no finished thread
// lingers while the resident idles. They are ending: the join returns at once.
void TLxResident::TState::Reap() {
  if (!Job || !Job->Finished) return;
  // A Post that runs the task at once runs it on these very threads: no join then.
  const auto self = std::this_thread::get_id();
  if (Worker.joinable() && Worker.get_id() != self) Worker.join();
  if (Watch.joinable() && Watch.get_id() != self) Watch.join();
}

void TLxResident::TState::Finish(uint64_t id, std::string trigger, TCaptureResult result, long long ms,
                                 bool timed_out) {
  Reap();
  if (id != CaptureId || !CaptureOpen) return;
  CaptureOpen = false;
  if (Opt.Trace) {
    std::string_view method = timed_out ? "deadline" : result.OwnWindow ? "own window" : "";
    if (!timed_out && !result.OwnWindow && result.Data.Method.empty()) method = "none";
    Opt.Trace(CaptureTraceLine(trigger, result.Data, ms, method));
  }
  if (result.OwnWindow) return;  // a trigger in our own window looks nothing up
  ShowLookupResult(result.Data);
}

void TLxResident::TState::ShowLookupResult(const TStartLookupData& data) {
  const std::u16string& word = data.LexivoShowWord;
  const bool web_address = IsWebAddress(word);
  if (!data.WebLookup && !web_address) View.ShowDictionary(data);
  if (data.WebLookup) {
    OpenWebLookup(word);
  } else if (web_address && word == LastShown) {
    // Captured text is someone else's: an address opens only when the user captured the
    // same one twice in a row.
    View.OpenAddress(Utf16ToUtf8(word));
  }
  LastShown = word;
}

void TLxResident::TState::OpenWebLookup(const std::u16string& word) {
  if (IsWebAddress(word)) {
    View.OpenAddress(Utf16ToUtf8(word));
    return;
  }
  View.OpenAddress(Opt.WebLookupAddress + URLEncode(Utf16ToUtf8(word)));
}

TLxResident::TLxResident(TResidentPlatform platform, TResidentView& view, TResidentOptions options)
    : state_(std::make_unique<TState>(std::move(platform), view, std::move(options))) {}

TLxResident::~TLxResident() {
  state_->Alive.reset();
  state_->Watch.request_stop();
  // The worker's platform calls end by their deadline.
  if (state_->Worker.joinable()) state_->Worker.join();
  if (state_->Watch.joinable()) state_->Watch.join();
  state_->P.Triggers.SetHandler({});
  state_->Ungrab();
}

void TLxResident::Start() {
  TState* s = state_.get();
  s->P.Triggers.SetHandler([s](const TTriggerEvent& event) { s->OnTrigger(event); });
  s->Register();
}

void TLxResident::ShowOrCapture(bool web) {
  if (!state_->Opt.GetSelText) {
    TStartLookupData data;
    data.Clear();
    data.WebLookup = web;
    state_->ShowLookupResult(data);
    return;
  }
  TCaptureRequest request;
  request.Keyboard = true;
  request.SourceKind = TCaptureRequest::TSourceKind::TopAppWindow;
  request.WebLookup = web;
  state_->StartCapture(request, "tray");
}

void TLxResident::ShowWord(std::u16string_view word, uintptr_t return_window) {
  if (word.size() > kMaxShownWord) {
    size_t cut = kMaxShownWord;
    if (word[cut - 1] >= 0xD800 && word[cut - 1] <= 0xDBFF) --cut;  // keep pairs whole
    word = word.substr(0, cut);
  }
  TStartLookupData data;
  data.Clear();
  data.Source.Window = return_window;  // only a hint: checked again before any key is sent
  if (!word.empty()) data.SetWord(word);
  if (state_->Opt.Trace) state_->Opt.Trace(CaptureTraceLine("show", data, 0, "word"));
  state_->ShowLookupResult(data);
}

void TLxResident::LookupSelection() {
  TCaptureRequest request;
  request.Keyboard = true;
  request.SourceKind = TCaptureRequest::TSourceKind::Active;
  state_->StartCapture(request, "lookup-selection");
}

bool TLxResident::HotKeysEnabled() const { return state_->Enabled; }

void TLxResident::SetHotKeysEnabled(bool enabled) {
  state_->Enabled = enabled;
  if (enabled) {
    state_->Register();
  } else {
    state_->Ungrab();
    state_->View.StateChanged();
  }
}

bool TLxResident::ChangeTriggers(int32_t hot_key, int32_t mouse_trigger) {
  if (!UsableHotKey(hot_key) || !HotKeyChord(hot_key) || RefusedMouseTrigger(mouse_trigger)) return false;
  state_->Opt.Settings.HotKey = hot_key;
  state_->Opt.Settings.MHotKey = mouse_trigger & 0xFF;
  state_->View.SaveSettings(state_->Opt.Settings);
  if (state_->Enabled) {
    state_->Register();
  } else {
    state_->View.StateChanged();
  }
  return true;
}

bool TLxResident::DirectLinks() const { return !state_->Opt.Settings.DisableCOM; }

void TLxResident::SetDirectLinks(bool enabled) {
  state_->Opt.Settings.DisableCOM = !enabled;
  state_->View.SaveSettings(state_->Opt.Settings);
  state_->View.StateChanged();
}

const TResidentSettings& TLxResident::Settings() const { return state_->Opt.Settings; }

std::string TLxResident::BalloonText() const {
  const TState& s = *state_;
  return lexivo::BalloonText(s.GrabbedMouse ? s.Opt.Settings.MHotKey : 0, s.GrabbedCode);
}

bool TLxResident::Capturing() const { return state_->Busy(); }

}  // namespace lexivo
