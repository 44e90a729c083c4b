/*
 * Encodes and decodes the resident's one-line JSON messages, and reads the sender's activation
 * token from the environment. Encoding maps each kind to its wire number or name. It adds "text"
 * and "return" only for the two kinds that carry a word, and "token" only when it passes IsToken.
 * Decoding parses the whole frame with nlohmann::json and checks the type of each known member. It
 * keeps "text" and "return" only for the word-carrying kinds, so the same member on another kind
 * is checked but dropped. Both directions pass the word through CutResidentText, so an encoded
 * word and a decoded one end at the same unit.
 */
#include "desktop/resident_message.h"

#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

#include "util/text.h"

namespace lexivo {

namespace {

using nlohmann::json;

// Activation tokens are short printable ASCII; anything else is not one.
constexpr size_t kMaxToken = 1024;

// Accepts only printable ASCII without the space (0x21 to 0x7E), at most kMaxToken bytes. An empty
// token passes.
bool IsToken(std::string_view token) {
  if (token.size() > kMaxToken) return false;
  // Where char is signed, a byte above 0x7F is negative and fails the first test.
  for (const char c : token)
    if (c < 0x21 || c > 0x7e) return false;
  return true;
}

// Fills `error` only when the caller passed one, and returns nullopt, so each refusal is a single
// return statement.
std::optional<TResidentMessage> Refuse(std::string* error, const std::string& why) {
  if (error) *error = why;
  return std::nullopt;
}

// Precondition: `msg` is a whole number or a string, which DecodeResidentMessage checks first;
// get_ref would throw on any other type. Names are compared case-sensitively, so "lexivoshownow"
// is Unknown. Both 1050 and "LexivoShowAtom" give ShowWord.
TResidentMessageKind KindOf(const json& msg) {
  if (msg.is_number_integer()) {
    switch (msg.get<int64_t>()) {
      case 1045: return TResidentMessageKind::Show;
      case 1047: return TResidentMessageKind::Keyboard;
      case 1050: return TResidentMessageKind::ShowWord;
      default: return TResidentMessageKind::Unknown;
    }
  }
  const std::string& name = msg.get_ref<const std::string&>();
  if (name == "LexivoShowNow") return TResidentMessageKind::ShowNow;
  if (name == "LexivoShow") return TResidentMessageKind::KeyboardWord;
  if (name == "LexivoShowAtom") return TResidentMessageKind::ShowWord;
  return TResidentMessageKind::Unknown;
}

// The only kinds whose "text" and "return" are written and kept.
bool HasWord(TResidentMessageKind kind) {
  return kind == TResidentMessageKind::ShowWord || kind == TResidentMessageKind::KeyboardWord;
}

}  // namespace

std::u16string CutResidentText(std::u16string_view text) {
  if (text.size() <= kMaxResidentText) return std::u16string(text);
  // Example: 99 'a', then a surrogate pair, then 'b' is 102 units. keep starts at 100; unit 99 is
  // the pair's high half, so 99 units are kept and the pair is dropped whole.
  size_t keep = kMaxResidentText;
  // The last unit kept would be the high half of a pair whose low half is cut off.
  if (text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF) --keep;
  return std::u16string(text.substr(0, keep));
}

std::string EncodeResidentMessage(const TResidentMessage& message) {
  json frame = json::object();
  switch (message.Kind) {
    case TResidentMessageKind::Show: frame["msg"] = 1045; break;
    case TResidentMessageKind::Keyboard: frame["msg"] = 1047; break;
    case TResidentMessageKind::ShowWord: frame["msg"] = 1050; break;
    case TResidentMessageKind::ShowNow: frame["msg"] = "LexivoShowNow"; break;
    case TResidentMessageKind::KeyboardWord: frame["msg"] = "LexivoShow"; break;
    // Unknown has no wire form. The empty result tells the caller that nothing can be sent.
    case TResidentMessageKind::Unknown: return "";
  }
  // "return" is written even when it is 0, so a word frame always has it.
  if (HasWord(message.Kind)) {
    frame["text"] = Utf16ToUtf8(CutResidentText(message.Text));
    frame["return"] = static_cast<uint64_t>(message.Return);
  }
  // A token that fails IsToken is dropped from the frame rather than failing the encode, so the
  // peer never refuses a frame because of it.
  if (!message.Token.empty() && IsToken(message.Token)) frame["token"] = message.Token;
  return frame.dump();
}

std::optional<TResidentMessage> DecodeResidentMessage(std::string_view frame, std::string* error) {
  // The limit counts the line break, which the caller has already removed, so 65535 bytes is the
  // longest frame accepted. The check comes before parsing, so an oversize frame is never parsed.
  if (frame.size() >= kMaxResidentFrame) return Refuse(error, "the message is too long");
  json value;
  try {
    // The parse takes the whole input, so trailing text or a second object on the same line is
    // refused here.
    value = json::parse(frame);
  } catch (const json::exception& e) {
    return Refuse(error, std::string("the message is not JSON: ") + e.what());
  }
  if (!value.is_object()) return Refuse(error, "the message is not a JSON object");
  const auto msg = value.find("msg");
  if (msg == value.end()) return Refuse(error, "the message has no \"msg\"");
  // A float such as 1045.0, a boolean, null or an array is refused here, which lets KindOf assume
  // one of the two types.
  if (!msg->is_number_integer() && !msg->is_string())
    return Refuse(error, "\"msg\" is neither a whole number nor a name");

  TResidentMessage message;
  message.Kind = KindOf(*msg);
  if (const auto text = value.find("text"); text != value.end()) {
    // A mistyped "text" is refused even on a kind that would ignore its value.
    if (!text->is_string()) return Refuse(error, "\"text\" is not a string");
    if (HasWord(message.Kind)) message.Text = CutResidentText(Utf8ToUtf16(text->get_ref<const std::string&>()));
  }
  if (const auto back = value.find("return"); back != value.end()) {
    // is_number_unsigned is false for negatives and fractions. The upper bound matters only where
    // uintptr_t is narrower than 64 bits.
    if (!back->is_number_unsigned() || back->get<uint64_t>() > std::numeric_limits<uintptr_t>::max())
      return Refuse(error, "\"return\" is not a window id");
    if (HasWord(message.Kind)) message.Return = static_cast<uintptr_t>(back->get<uint64_t>());
  }
  if (const auto token = value.find("token"); token != value.end()) {
    if (!token->is_string() || !IsToken(token->get_ref<const std::string&>()))
      return Refuse(error, "\"token\" is not an activation token");
    // Kept for every kind, Unknown included.
    message.Token = token->get<std::string>();
  }
  return message;
}

std::string ActivationTokenFromEnvironment() {
  // XDG_ACTIVATION_TOKEN is tried first. A variable that is unset, empty or fails IsToken falls
  // through to the next one.
  for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"})
    if (const char* value = std::getenv(name); value && *value && IsToken(value)) return value;
  return "";
}

}  // namespace lexivo
