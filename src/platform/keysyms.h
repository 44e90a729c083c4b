// The X keysyms the desktop code names, as the X protocol defines them. Kept here so that
// code without X headers (the key macros, the hot-key codes, the fakes) can name keys.
// Printable Latin-1 characters are their own keysyms (U+0020..U+007E, U+00A0..U+00FF);
// any other character c is 0x01000000 + c.
#ifndef LEXIVO_PLATFORM_KEYSYMS_H_
#define LEXIVO_PLATFORM_KEYSYMS_H_

#include <cstdint>

namespace lexivo::keysym {

inline constexpr uint32_t kBackSpace = 0xff08;
inline constexpr uint32_t kTab = 0xff09;
inline constexpr uint32_t kClear = 0xff0b;
inline constexpr uint32_t kReturn = 0xff0d;
inline constexpr uint32_t kPause = 0xff13;
inline constexpr uint32_t kScrollLock = 0xff14;
inline constexpr uint32_t kEscape = 0xff1b;
inline constexpr uint32_t kHome = 0xff50;
inline constexpr uint32_t kLeft = 0xff51;
inline constexpr uint32_t kUp = 0xff52;
inline constexpr uint32_t kRight = 0xff53;
inline constexpr uint32_t kDown = 0xff54;
inline constexpr uint32_t kPageUp = 0xff55;    // Prior
inline constexpr uint32_t kPageDown = 0xff56;  // Next
inline constexpr uint32_t kEnd = 0xff57;
inline constexpr uint32_t kPrint = 0xff61;
inline constexpr uint32_t kInsert = 0xff63;
inline constexpr uint32_t kMenu = 0xff67;
inline constexpr uint32_t kNumLock = 0xff7f;
inline constexpr uint32_t kKpEnter = 0xff8d;
inline constexpr uint32_t kKpInsert = 0xff9e;
inline constexpr uint32_t kKpMultiply = 0xffaa;
inline constexpr uint32_t kKpAdd = 0xffab;
inline constexpr uint32_t kKpSubtract = 0xffad;
inline constexpr uint32_t kKpDecimal = 0xffae;
inline constexpr uint32_t kKpDivide = 0xffaf;
inline constexpr uint32_t kKp0 = 0xffb0;  // ... kKp0 + 9
inline constexpr uint32_t kF1 = 0xffbe;   // ... kF1 + 23 (F24)
inline constexpr uint32_t kShiftL = 0xffe1;
inline constexpr uint32_t kShiftR = 0xffe2;
inline constexpr uint32_t kControlL = 0xffe3;
inline constexpr uint32_t kControlR = 0xffe4;
inline constexpr uint32_t kCapsLock = 0xffe5;
inline constexpr uint32_t kAltL = 0xffe9;
inline constexpr uint32_t kAltR = 0xffea;
inline constexpr uint32_t kSuperL = 0xffeb;
inline constexpr uint32_t kSuperR = 0xffec;
inline constexpr uint32_t kIsoLevel3Shift = 0xfe03;  // AltGr
inline constexpr uint32_t kDelete = 0xffff;
inline constexpr uint32_t kSpace = 0x20;

// The keysym of a character: Latin-1 printables are their own, others 0x01000000 + c.
// Control characters have none here (0).
constexpr uint32_t ForChar(char32_t c) {
  if ((c >= 0x20 && c <= 0x7e) || (c >= 0xa0 && c <= 0xff)) return static_cast<uint32_t>(c);
  if (c < 0x100 || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) return 0;
  return 0x01000000u + static_cast<uint32_t>(c);
}

}  // namespace lexivo::keysym

#endif  // LEXIVO_PLATFORM_KEYSYMS_H_
