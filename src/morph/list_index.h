// TListIndex: finds the lines of one of the morpher's stored lists by their key with a
// binary search instead of a scan of the whole list (tens of kilobytes, searched for
// every form of every word shown). A line is the text after an LF up to the next LF or
// the end; text before the first LF is not a line. A line's key runs to its first
// separator (or its end); lines with an empty key are left out. The builder stores the lines in key order; a list in another
// order is sorted here, so either way every line is found.
// Immutable after construction; it keeps its list alive.
#ifndef LEXIVO_MORPH_LIST_INDEX_H_
#define LEXIVO_MORPH_LIST_INDEX_H_

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "util/shared_text.h"

namespace lexivo {

class TListIndex {
 public:
  TListIndex(TSharedText list, char separator);

  const TSharedText& List() const { return FList; }
  char Separator() const { return FSeparator; }
  // The starts (offsets in the list) of the lines whose key is `key`, in list order.
  std::span<const uint32_t> Lines(std::string_view key) const;

 private:
  std::string_view KeyAt(uint32_t start) const;

  TSharedText FList;
  char FSeparator;
  std::vector<uint32_t> FStarts;  // line starts, by key (list order among equal keys)
};

}  // namespace lexivo

#endif  // LEXIVO_MORPH_LIST_INDEX_H_
