// TXcbSelections: PRIMARY and CLIPBOARD on X11 (platform/selections.h), over a connection
// and a window of their own. A thread of its own reads the connection's events: it follows
// every change of owner (XFixes), hands the answers to a conversion to the caller waiting
// for them, and serves what this object owns (an offered text, a restored clipboard) for
// as long as it owns it, large transfers included. The calls wait on that thread's news
// with their deadlines.
#ifndef LEXIVO_PLATFORM_LINUX_XCB_SELECTIONS_H_
#define LEXIVO_PLATFORM_LINUX_XCB_SELECTIONS_H_

#include <memory>

#include "platform/selections.h"

namespace lexivo {

class TXcbSelections : public TSelections {
 public:
  // Connects to $DISPLAY and starts the thread; without a display every read answers
  // "none" and nothing is offered.
  TXcbSelections();
  // Stops serving: what this object owned is no longer on the clipboard.
  ~TXcbSelections() override;

  bool Connected() const;

  std::optional<TSelectionText> ReadPrimary(TDeadline deadline) override;
  bool OwnerChangedSince(TSelection selection, uint32_t timestamp) override;
  std::optional<TClipboardSnapshot> SaveClipboard(TDeadline deadline) override;
  uint64_t ClipboardSerial() override;
  std::optional<uint64_t> WaitForClipboardChange(uint64_t after, TDeadline deadline) override;
  std::optional<std::string> ReadClipboardText(TDeadline deadline) override;
  void RestoreClipboard(TClipboardSnapshot snapshot, uint64_t expected_serial) override;
  std::optional<uint64_t> OfferText(const std::string& text) override;

  // The bytes of one target of a selection as its owner serves them; none when refused,
  // unowned or late. For tests and diagnostics.
  std::optional<TClipboardItem> ReadTarget(TSelection selection, const std::string& target, TDeadline deadline);

  struct TState;

 private:
  std::unique_ptr<TState> state_;
};

}  // namespace lexivo

#endif  // LEXIVO_PLATFORM_LINUX_XCB_SELECTIONS_H_
