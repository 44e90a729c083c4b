// TFakeKeySender: a key sender for tests. It records what is sent, types characters as a
// US layout does (capitals and shifted punctuation need Shift), and plays a user who holds
// modifiers: `Held` are down now, and those in `LetGoOnWait` are released while waiting.
#ifndef LEXIVO_PLATFORM_TESTING_FAKE_KEY_SENDER_H_
#define LEXIVO_PLATFORM_TESTING_FAKE_KEY_SENDER_H_

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/key_sender.h"
#include "platform/keysyms.h"

namespace lexivo::testing {

class TFakeKeySender : public TKeySender {
 public:
  uint32_t Held = 0;         // modifiers down now
  uint32_t LetGoOnWait = 0;  // of those, the ones the user lets go within the wait
  bool FailSend = false;     // Send reports failure (as on a display without XTest)
  std::set<char32_t> Untypeable;  // characters KeyForChar has no key for

  // Every event sent, release of held modifiers included, in order.
  std::vector<TKeyEvent> Events;
  int Batches = 0;  // Send calls that sent
  std::vector<std::pair<uint32_t, std::chrono::milliseconds>> Waits;

  uint32_t ModifiersDown() override { return Held; }

  uint32_t WaitForModifierRelease(uint32_t mask, std::chrono::milliseconds timeout) override {
    Waits.emplace_back(mask, timeout);
    Held &= ~(LetGoOnWait & mask);
    return Held & mask;
  }

  bool ReleaseModifiers(uint32_t mask) override {
    if (FailSend) return false;
    const std::pair<uint32_t, uint32_t> keys[] = {
        {kModShift, keysym::kShiftL},        {kModCtrl, keysym::kControlL},
        {kModAlt, keysym::kAltL},            {kModSuper, keysym::kSuperL},
        {kModAltGr, keysym::kIsoLevel3Shift}};
    for (const auto& [mod, sym] : keys) {
      if (Held & mask & mod) Events.push_back({sym, false});
    }
    Held &= ~mask;
    return true;
  }

  bool Send(std::span<const TKeyEvent> events) override {
    if (FailSend) return false;
    Events.insert(Events.end(), events.begin(), events.end());
    ++Batches;
    return true;
  }

  std::optional<TKeyForChar> KeyForChar(char32_t c) override {
    if (Untypeable.count(c)) return std::nullopt;
    if (c == U'\t') return TKeyForChar{keysym::kTab, 0};
    if (c == U'\n' || c == U'\r') return TKeyForChar{keysym::kReturn, 0};
    const uint32_t sym = keysym::ForChar(c);
    if (sym == 0) return std::nullopt;
    constexpr std::u32string_view kShifted = U"~!@#$%^&*()_+{}|:\"<>?";
    const bool shift = (c >= U'A' && c <= U'Z') || kShifted.find(c) != std::u32string_view::npos;
    return TKeyForChar{sym, shift ? uint32_t{kModShift} : 0u};
  }

  // The events as text: "+Ctrl +Insert -Insert -Ctrl" (printable keysyms as themselves).
  std::string Trace() const {
    std::string out;
    for (const TKeyEvent& e : Events) {
      if (!out.empty()) out += ' ';
      out += e.Down ? '+' : '-';
      out += Name(e.Keysym);
    }
    return out;
  }

  static std::string Name(uint32_t sym) {
    switch (sym) {
      case keysym::kShiftL: return "Shift";
      case keysym::kShiftR: return "ShiftR";
      case keysym::kControlL: return "Ctrl";
      case keysym::kControlR: return "CtrlR";
      case keysym::kAltL: return "Alt";
      case keysym::kSuperL: return "Super";
      case keysym::kIsoLevel3Shift: return "AltGr";
      case keysym::kInsert: return "Insert";
      case keysym::kKpInsert: return "KP_Insert";
      case keysym::kReturn: return "Return";
      case keysym::kTab: return "Tab";
      case keysym::kDelete: return "Delete";
      case keysym::kBackSpace: return "BackSpace";
      case keysym::kEscape: return "Escape";
      default: break;
    }
    if (sym >= keysym::kF1 && sym < keysym::kF1 + 24) return "F" + std::to_string(sym - keysym::kF1 + 1);
    if (sym > 0x20 && sym < 0x7f) return std::string(1, static_cast<char>(sym));
    if (sym == keysym::kSpace) return "space";
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%x", sym);
    return buf;
  }
};

}  // namespace lexivo::testing

#endif  // LEXIVO_PLATFORM_TESTING_FAKE_KEY_SENDER_H_
