// The messages other Lexivo processes send the desktop-lookup resident over its per-user
// socket: one JSON object a line, at most kMaxResidentFrame bytes with its line break.
//
//   {"msg":1045}                                  show the window without a word
//   {"msg":1050,"text":"word","return":XID}       show the window on a word
//   {"msg":"LexivoShowAtom","text":…,"return":…}  the same
//   {"msg":1047}                                  capture the active window's selection
//   {"msg":"LexivoShowNow"}                       show or capture, as the tray icon does
//   {"msg":"LexivoShow","text":"word"}            capture from the keyboard, with a word
//
// Any message may carry "token": the desktop's activation token of the sender
// ($XDG_ACTIVATION_TOKEN or $DESKTOP_STARTUP_ID), with which the resident may raise its
// window. A message comes from another process and is never trusted: decoding refuses
// anything oversize, not JSON, of the wrong types or not valid UTF-8, and a message it
// does not know is decoded as Unknown, which the resident ignores. A word is cut to
// kMaxResidentText UTF-16 units, never between the halves of a surrogate pair.
//
// Pure functions, safe on any thread.
#ifndef LEXIVO_DESKTOP_RESIDENT_MESSAGE_H_
#define LEXIVO_DESKTOP_RESIDENT_MESSAGE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lexivo {

// The longest frame, its line break included.
inline constexpr size_t kMaxResidentFrame = 64 * 1024;
// The longest word a message passes on, in UTF-16 units.
inline constexpr size_t kMaxResidentText = 100;

enum class TResidentMessageKind {
  Show,       // 1045
  ShowWord,   // 1050 and "LexivoShowAtom": Text, Return
  Keyboard,   // 1047
  ShowNow,    // "LexivoShowNow"
  KeyboardWord,  // "LexivoShow": Text, Return
  Unknown,    // a well-formed message of another kind (or a later version)
};

struct TResidentMessage {
  TResidentMessageKind Kind = TResidentMessageKind::Unknown;
  std::u16string Text;    // ShowWord, KeyboardWord; at most kMaxResidentText units
  uintptr_t Return = 0;   // ShowWord, KeyboardWord: the window to return to (a hint), 0 = none
  std::string Token;      // the sender's activation token; empty = none

  bool operator==(const TResidentMessage&) const = default;
};

// The frame of `message`, without its line break. Text is cut as decoding would cut it.
// Unknown cannot be encoded (returns "").
std::string EncodeResidentMessage(const TResidentMessage& message);

// Decodes one frame (its line break removed). nullopt for a frame that is too long, not
// a JSON object, not valid UTF-8, without "msg", or with a member of the wrong type;
// `error`, when given, then says why.
std::optional<TResidentMessage> DecodeResidentMessage(std::string_view frame, std::string* error = nullptr);

// `text` cut to at most kMaxResidentText units; when that would split a surrogate pair,
// one unit shorter.
std::u16string CutResidentText(std::u16string_view text);

// The activation token of this process's environment ($XDG_ACTIVATION_TOKEN, else
// $DESKTOP_STARTUP_ID), "" when neither is set.
std::string ActivationTokenFromEnvironment();

}  // namespace lexivo

#endif  // LEXIVO_DESKTOP_RESIDENT_MESSAGE_H_
