// The addresses that HTML pages use to talk back to the dictionary window. A page never
// navigates by itself: every link it follows is read here and turned into one request
// to the window (look a word up, show a pronunciation, play a recorded sound, follow a
// numbered link of an add-on dictionary), or refused.
//
// Pure functions; thread-safe.
#ifndef LEXIVO_WINDOW_INTERNAL_LINK_H_
#define LEXIVO_WINDOW_INTERNAL_LINK_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lexivo {

enum class TLinkKind : uint8_t {
  Word,           // look `Text` up; `Number` is the link id after it in "[...]" when present
  Pronunciation,  // "pron:": show the pronunciation hint for `Text`
  LinkNumber,     // "lnk:": the add-on dictionary's link `Number`
  SoundFile,      // "soundfile:": the recorded sound at offset `Number`
  Refused,        // a number that is no number or does not fit: nothing happens
};

struct TInternalLink {
  TLinkKind Kind = TLinkKind::Refused;
  std::u16string Text;
  std::optional<int64_t> Number;
  bool operator==(const TInternalLink&) const = default;
};

// Reads a link address a page asked to follow (as the view reports it, UTF-8 with
// %-escapes). "about:blank" is the word "about".
TInternalLink ParseInternalLink(std::string_view address);

// Whether a web page may follow `address` inside its view: http and https only. Every
// other address (file:, javascript:, data:, ...) is neither followed nor opened.
bool IsWebPageAddress(std::string_view address);

}  // namespace lexivo

#endif  // LEXIVO_WINDOW_INTERNAL_LINK_H_
