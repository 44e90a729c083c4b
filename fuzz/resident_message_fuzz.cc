// A frame another process sends the desktop-lookup resident: any bytes. Decoding never
// fails but by refusing; a message it takes has a word of at most kMaxResidentText units
// that never ends in half a surrogate pair, and encodes to a frame that decodes to the
// same message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "desktop/resident_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view frame(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto message = lexivo::DecodeResidentMessage(frame, &error);
  if (!message) {
    if (error.empty()) std::abort();
    return 0;
  }
  const std::u16string& text = message->Text;
  if (text.size() > lexivo::kMaxResidentText) std::abort();
  if (text.size() == lexivo::kMaxResidentText && text.back() >= 0xD800 && text.back() <= 0xDBFF) std::abort();
  if (message->Kind == lexivo::TResidentMessageKind::Unknown) return 0;
  const std::string again = lexivo::EncodeResidentMessage(*message);
  if (again.find('\n') != std::string::npos) std::abort();
  if (lexivo::DecodeResidentMessage(again) != message) std::abort();
  return 0;
}
