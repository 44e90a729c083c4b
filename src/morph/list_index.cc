#include "morph/list_index.h"

#include <algorithm>
#include <cstring>

namespace lexivo {

namespace {

// The position of the first `c` in text[from, end), or `end`.
size_t Find(std::string_view text, char c, size_t from, size_t end) {
  if (from >= end) return end;
  const void* hit = std::memchr(text.data() + from, c, end - from);
  return hit ? static_cast<size_t>(static_cast<const char*>(hit) - text.data()) : end;
}

}  // namespace

TListIndex::TListIndex(TSharedText list, char separator) : FList(std::move(list)), FSeparator(separator) {
  const std::string_view text = FList;
  const size_t n = text.size();
  bool sorted = true;
  std::string_view last;
  // One pass finds the lines and whether they are in order already.
  for (size_t lf = Find(text, '\n', 0, n); lf < n;) {
    const size_t start = lf + 1;
    const size_t end = Find(text, '\n', start, n);
    const size_t key_end = separator == '\n' ? end : Find(text, separator, start, end);
    const std::string_view key = text.substr(start, key_end - start);
    lf = end;
    if (key.empty()) continue;  // never looked for (an empty line, the end after the last LF)
    if (!FStarts.empty() && key < last) sorted = false;
    last = key;
    FStarts.push_back(static_cast<uint32_t>(start));
  }
  if (!sorted)
    std::stable_sort(FStarts.begin(), FStarts.end(), [this](uint32_t a, uint32_t b) { return KeyAt(a) < KeyAt(b); });
}

std::string_view TListIndex::KeyAt(uint32_t start) const {
  const std::string_view text = FList;
  const size_t end = Find(text, '\n', start, text.size());
  const size_t key_end = FSeparator == '\n' ? end : Find(text, FSeparator, start, end);
  return text.substr(start, key_end - start);
}

std::span<const uint32_t> TListIndex::Lines(std::string_view key) const {
  const auto first = std::lower_bound(FStarts.begin(), FStarts.end(), key,
                                      [this](uint32_t line, std::string_view k) { return KeyAt(line) < k; });
  auto last = first;
  while (last != FStarts.end() && KeyAt(*last) == key) ++last;
  return {first, last};
}

}  // namespace lexivo
