// The word a host program passes to the library, as the host lays it out in memory: 8-bit
// text (Windows-1252) or UTF-16, ended by a NUL or not ended at all within the length the
// library reads, and the chosen text copied back into a buffer of any size. The first
// byte chooses the form and the buffer's size. Nothing may read past the host's memory
// (the sanitizers see a read one unit past it), a word read is at most kMaxCallerWord
// units and never ends in half a surrogate pair, and a copy never writes past its buffer
// and succeeds exactly when the text and its NUL fit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "api/export_calls.h"

namespace {

using lexivo::kMaxCallerWord;

void Check(const lexivo::TCallerWord& word) {
  if (word.Text.size() > kMaxCallerWord) std::abort();
  if (!word.Text.empty() && word.Text.back() >= 0xD800 && word.Text.back() <= 0xDBFF &&
      word.Text.size() == kMaxCallerWord)
    std::abort();
  if (word.Minimized && !word.Text.empty()) std::abort();
}

// Copies the word back into a buffer of `capacity` units, in the host's memory alone.
// `exact`: every unit of the text is one unit of the copy.
template <typename TChar, typename TBuffer>
void CopyBack(const std::u16string& text, size_t capacity, bool exact) {
  std::vector<TChar> buffer(capacity, TChar('#'));
  const bool copied = lexivo::CopyResult(text, TBuffer{capacity ? buffer.data() : nullptr, capacity});
  if (exact && copied != (capacity > text.size())) std::abort();
  if (copied && std::char_traits<TChar>::find(buffer.data(), capacity, TChar(0)) == nullptr) std::abort();
}

// The host's memory: the bytes given as units of TChar, then a NUL when `ended`. A word
// not ended goes on to the library's limit, where the memory ends.
template <typename TChar>
std::vector<TChar> HostMemory(const uint8_t* data, size_t size, bool ended) {
  std::vector<TChar> text(size / sizeof(TChar));
  if (!text.empty()) std::memcpy(text.data(), data, text.size() * sizeof(TChar));
  if (ended)
    text.push_back(TChar(0));
  else if (text.size() < kMaxCallerWord)
    text.resize(kMaxCallerWord, TChar('x'));
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const bool wide = mode & 1;
  const bool ended = mode & 2;
  const size_t capacity = mode >> 2;  // 0 to 63 units
  ++data;
  --size;
  lexivo::TCallerWord word;
  if (wide) {
    const std::vector<char16_t> text = HostMemory<char16_t>(data, size, ended);
    word = lexivo::ReadCallerWord(text.data());
  } else {
    const std::vector<char> text = HostMemory<char>(data, size, ended);
    word = lexivo::ReadCallerWord(text.data());
  }
  Check(word);
  CopyBack<char, lexivo::TResultBuffer8>(word.Text, capacity, !wide);
  CopyBack<char16_t, lexivo::TResultBuffer16>(word.Text, capacity, true);
  return 0;
}
