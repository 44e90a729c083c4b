// TStartLookupData: what one desktop lookup captured in another program. The word to look
// up, the raw text, a little context either side, where it came from and how, and what a
// later replacement in the source needs. Every lookup starts with Clear; the capture fills
// the fields; the dictionary window reads the word and contexts, and the replacement reads
// the method, source, offsets and CanReplace.
//
// Captured text comes from other programs and may hold anything: control characters,
// unpaired surrogates, megabytes of selection, offsets outside the text. None of it is
// trusted: each setter checks its input and sets no word rather than a wrong one.
//
// Lengths and offsets count UTF-16 units; "alphanumeric" is a letter or decimal digit by
// Unicode general category (L* or Nd), judged on whole code points.
#ifndef LEXIVO_DESKTOP_START_LOOKUP_DATA_H_
#define LEXIVO_DESKTOP_START_LOOKUP_DATA_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/desktop_types.h"

namespace lexivo {

// A top-level window of another program, identified well enough to tell whether it is
// still the same one later: an id alone may be reused.
struct TSourceWindow {
  uintptr_t Window = 0;  // X window id, 0 = none
  int32_t Pid = 0;       // 0 = unknown
  std::string WmClass;   // the class part of WM_CLASS, uncut

  bool operator==(const TSourceWindow&) const = default;
};

// The longest web address taken as a word, in UTF-16 units.
inline constexpr size_t kMaxWebAddress = 2048;
// Captured text shorter than this (UTF-16 units) can be a word.
inline constexpr size_t kMaxWordText = 50;

class TStartLookupData {
 public:
  std::u16string InPutWord;       // the raw text captured
  std::u16string LexivoShowWord;  // the word to look up; empty = no word
  std::u16string WordLeft;        // up to three words of context before the word
  std::u16string WordRight;       // ... and after it
  std::u16string LeadChars;       // characters cut off before the word when it was trimmed
  std::u16string TailChars;       // ... and after it
  std::u16string Sentence;        // WordLeft + word + WordRight

  TSourceWindow Source;        // the window the lookup came from; Clear leaves it
  uintptr_t WindowAtPoint = 0; // the window under the pointer or with the focus
  TScreenPoint CapturePoint;   // where the capture looked (the diagnostic caption's point)

  bool HasSel = false;          // the captured text was a selection
  bool WantSplits = false;      // the text may hold several words; the window may split it
  int64_t OffsetIndex = -1;     // document offset where the context begins, -1 = none
  bool KeyboardLookup = false;  // the capture came from the hot key
  bool WebLookup = false;       // the user asked for a web lookup

  // The capture method that gave the word ("AT-SPI", "AT-SPI caret", "PRIMARY",
  // "Clipboard", "Browser"), for the diagnostic caption and the trace.
  std::string Method;
  // The accessible object holding the word and the word's start offset in it, as the
  // accessibility helper hands them out (opaque here); -1 = none.
  std::string AccessibleRef;
  int64_t AccessibleOffset = -1;

  std::u16string ReplaceText;  // the word the user chose to put back into the source

  // Forgets the capture: every field above but Source goes back to its initial value.
  void Clear();

  // Sets the word from captured text `text` and tells whether it gave one. InPutWord keeps
  // `text` as it came. Trimmed of blanks (characters up to U+0020), a text that starts
  // like a web address ("www.", "http:", "https:", "ftp:", "file:", any case) gives a word
  // only when it is an http or https address on one line of at most kMaxWebAddress units
  // without blanks or control characters ("www." gets "https://" in front). Any other
  // text must be shorter than kMaxWordText and hold no carriage return or backspace; the
  // non-alphanumeric characters at both ends are cut off (into LeadChars and TailChars,
  // taken around the word's first occurrence in `text`), and what remains is the word when
  // it is not empty and holds no control character.
  bool SetWord(std::u16string_view text);

  // Cuts the word at a point out of a longer text: `text` starts at document offset
  // `text_start`, the point is at document offset `point`. The point may sit just after
  // a word (on a blank or a punctuation mark) and still hits it. The contexts run from
  // the word to the fourth space, apostrophe or hyphen, or to any other character that
  // is not alphanumeric; OffsetIndex is the document offset where the left context
  // starts. A point outside the text, or one on no word, gives no word and changes
  // nothing. Offsets come from other programs and may be anything.
  bool ExtractWordAt(std::u16string_view text, int64_t text_start, int64_t point);

  // Whether the word may be replaced in place in the source. Set through SetCanReplace,
  // which refuses while LeadChars or TailChars hold a control character: putting them
  // back would paste a line break (a command run in a terminal) or worse.
  bool CanReplace() const { return can_replace_; }
  void SetCanReplace(bool can);

 private:
  bool can_replace_ = false;
};

// Whether `word` is a web address as SetWord sets one (http:// or https://, any case).
bool IsWebAddress(std::u16string_view word);

// Whether the code point is a letter or a decimal digit.
bool IsAlphanumeric(char32_t c);

}  // namespace lexivo

#endif  // LEXIVO_DESKTOP_START_LOOKUP_DATA_H_
