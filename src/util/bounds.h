// TBounds: a rectangle on the desktop (a window's frame, a screen, its work area) in
// device-independent pixels. A plain value.
#ifndef LEXIVO_UTIL_BOUNDS_H_
#define LEXIVO_UTIL_BOUNDS_H_

#include <cstdint>

namespace lexivo {

struct TBounds {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  bool operator==(const TBounds&) const = default;
};

}  // namespace lexivo

#endif  // LEXIVO_UTIL_BOUNDS_H_
