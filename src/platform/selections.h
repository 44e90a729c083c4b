// TSelections: the desktop's selections, PRIMARY (the text last selected anywhere) and
// CLIPBOARD, as a lookup uses them: read the selected text and who owns it; copy a word
// through the clipboard without losing what the user had there (save every format first,
// restore it afterwards); and offer a replacement for a paste.
//
// Synchronous and thread-safe: the capture runs these on its worker thread; each call that
// waits has a deadline, none throws. What is served after a call returns (a restored
// clipboard, an offered text) is served by the implementation's own thread. Without an X
// display every read answers "none" and nothing is offered.
// The X11 implementation is platform/linux/xcb_selections.h, the fake
// platform/testing/fake_selections.h.
#ifndef LEXIVO_PLATFORM_SELECTIONS_H_
#define LEXIVO_PLATFORM_SELECTIONS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop_types.h"

namespace lexivo {

enum class TSelection : uint8_t { Primary, Clipboard };

// Selected text with its owner.
struct TSelectionText {
  std::string Text;         // UTF-8
  uintptr_t OwnerWindow = 0;
  int32_t OwnerPid = 0;     // from the X server's record of the owning client; 0 = unknown
};

// One format of the clipboard's content: the target name ("text/plain", "image/png",
// "UTF8_STRING"), the type and format (8, 16 or 32 bits) the owner answered with, and the
// bytes exactly as served.
struct TClipboardItem {
  std::string Target;
  std::string Type;
  uint8_t Format = 8;
  std::string Data;
  bool operator==(const TClipboardItem&) const = default;
};

// What the clipboard held. No items: the clipboard was empty.
struct TClipboardSnapshot {
  std::vector<TClipboardItem> Items;
  uint64_t Serial = 0;  // the clipboard's change count when it was saved
};

// The largest clipboard content saved: with more than this in all its formats together,
// SaveClipboard gives none and the caller does not use the clipboard.
inline constexpr size_t kClipboardSaveCap = size_t{16} << 20;

class TSelections {
 public:
  virtual ~TSelections() = default;

  // PRIMARY as text with its owner; none when nobody owns it, it has no text, or the
  // owner does not answer in time.
  virtual std::optional<TSelectionText> ReadPrimary(TDeadline deadline) = 0;
  // True when the selection's owner changed at or after the X server time `timestamp`
  // (for instance after the source window got the focus). Changes are watched from the
  // moment this object is made; older ones count as unknown, so false.
  virtual bool OwnerChangedSince(TSelection selection, uint32_t timestamp) = 0;

  // Every format the clipboard holds, byte for byte (large transfers included); an empty
  // clipboard gives a snapshot without items. None when it cannot be saved (an owner that
  // does not answer in time, more than kClipboardSaveCap): then the caller must leave
  // the clipboard alone.
  virtual std::optional<TClipboardSnapshot> SaveClipboard(TDeadline deadline) = 0;
  // The clipboard's change count: each new owner adds one.
  virtual uint64_t ClipboardSerial() = 0;
  // Waits until the change count passes `after` (a copy keystroke took effect) and gives
  // the new count; none at the deadline.
  virtual std::optional<uint64_t> WaitForClipboardChange(uint64_t after, TDeadline deadline) = 0;
  virtual std::optional<std::string> ReadClipboardText(TDeadline deadline) = 0;
  // Puts the saved content back and keeps serving it until another program takes the
  // clipboard. Nothing is done when the clipboard changed since `expected_serial` (a third
  // party copied meanwhile: its content wins) or when it never changed since the save.
  // After OfferText the restore waits until the paste's requests stop. Returns at once.
  virtual void RestoreClipboard(TClipboardSnapshot snapshot, uint64_t expected_serial) = 0;
  // Owns the clipboard with `text` (UTF-8) for a paste: served as UTF8_STRING,
  // text/plain;charset=utf-8, STRING and TEXT (other formats are refused). Returns the new
  // change count once the clipboard is ours, none when it cannot be taken. The paste is
  // over once about 400 ms pass without a request (after at least one; 2 s without any):
  // a RestoreClipboard waits for that, otherwise the text stays on the clipboard.
  virtual std::optional<uint64_t> OfferText(const std::string& text) = 0;
};

}  // namespace lexivo

#endif  // LEXIVO_PLATFORM_SELECTIONS_H_
