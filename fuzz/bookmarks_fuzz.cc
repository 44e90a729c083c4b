// Reads arbitrary bytes as the bookmarks file, which anything may have written: with or
// without a byte-order mark (UTF-8, UTF-16 of either order), any line ends, malformed
// UTF-8. Reading never fails; a list saved and read back is saved again to the same
// bytes and read to the same list, so that no bookmark changes or goes on a later save.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "window/bookmarks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<lexivo::TBookmark> first = lexivo::DecodeBookmarks(bytes);
  const std::string saved = lexivo::EncodeBookmarks(first);
  const std::vector<lexivo::TBookmark> read = lexivo::DecodeBookmarks(saved);
  if (lexivo::EncodeBookmarks(read) != saved) std::abort();
  if (lexivo::DecodeBookmarks(lexivo::EncodeBookmarks(read)) != read) std::abort();
  return 0;
}
