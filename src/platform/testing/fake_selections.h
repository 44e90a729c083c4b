// TFakeSelections: PRIMARY and CLIPBOARD without a desktop, for tests. The test sets what
// PRIMARY holds and puts content on the clipboard (Copy, as a program would on a copy
// keystroke); the fake counts changes, records offers and restores, and applies a restore
// the way the desktop would (only when nobody copied meanwhile).
//
// Thread-safe (the capture calls it on its worker thread).
#ifndef LEXIVO_PLATFORM_TESTING_FAKE_SELECTIONS_H_
#define LEXIVO_PLATFORM_TESTING_FAKE_SELECTIONS_H_

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/selections.h"

namespace lexivo::testing {

class TFakeSelections : public TSelections {
 public:
  // Set by the test (lock Mutex while a capture may run).
  std::mutex Mutex;
  std::optional<TSelectionText> Primary;
  uint32_t PrimaryChangedAt = 0;  // the X time PRIMARY last changed; 0 = not seen
  bool ClipboardSavable = true;   // false: SaveClipboard gives none (an owner that hangs)
  // What the clipboard holds now, and what happened to it.
  std::vector<TClipboardItem> Clipboard;
  uint64_t Serial = 0;
  std::vector<std::string> Offers;
  int Restores = 0;  // restores that put the saved content back

  // A program puts `text` on the clipboard (one change).
  void Copy(const std::string& text) {
    std::lock_guard lock(Mutex);
    Clipboard = {TClipboardItem{"UTF8_STRING", "UTF8_STRING", 8, text}};
    ++Serial;
    changed_.notify_all();
  }

  std::optional<TSelectionText> ReadPrimary(TDeadline) override {
    std::lock_guard lock(Mutex);
    return Primary;
  }
  bool OwnerChangedSince(TSelection selection, uint32_t timestamp) override {
    std::lock_guard lock(Mutex);
    return selection == TSelection::Primary && PrimaryChangedAt != 0 && PrimaryChangedAt >= timestamp;
  }
  std::optional<TClipboardSnapshot> SaveClipboard(TDeadline) override {
    std::lock_guard lock(Mutex);
    if (!ClipboardSavable) return std::nullopt;
    return TClipboardSnapshot{Clipboard, Serial};
  }
  uint64_t ClipboardSerial() override {
    std::lock_guard lock(Mutex);
    return Serial;
  }
  std::optional<uint64_t> WaitForClipboardChange(uint64_t after, TDeadline deadline) override {
    std::unique_lock lock(Mutex);
    if (!changed_.wait_until(lock, deadline, [&] { return Serial > after; })) return std::nullopt;
    return Serial;
  }
  std::optional<std::string> ReadClipboardText(TDeadline) override {
    std::lock_guard lock(Mutex);
    for (const TClipboardItem& item : Clipboard)
      if (item.Target == "UTF8_STRING") return item.Data;
    return std::nullopt;
  }
  void RestoreClipboard(TClipboardSnapshot snapshot, uint64_t expected_serial) override {
    std::lock_guard lock(Mutex);
    if (Serial != expected_serial || Serial == snapshot.Serial) return;
    Clipboard = std::move(snapshot.Items);
    ++Serial;
    ++Restores;
  }
  std::optional<uint64_t> OfferText(const std::string& text) override {
    std::lock_guard lock(Mutex);
    Offers.push_back(text);
    Clipboard = {TClipboardItem{"UTF8_STRING", "UTF8_STRING", 8, text}};
    return ++Serial;
  }

 private:
  std::condition_variable changed_;
};

}  // namespace lexivo::testing

#endif  // LEXIVO_PLATFORM_TESTING_FAKE_SELECTIONS_H_
