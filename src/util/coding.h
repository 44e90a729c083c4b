// Little-endian integers in byte buffers: the one place that spells out their byte order.
// The callers check bounds; these functions read or write exactly the bytes named.
// Pure functions; thread-safe.
#ifndef LEXIVO_UTIL_CODING_H_
#define LEXIVO_UTIL_CODING_H_

#include <cstdint>

namespace lexivo {

inline uint16_t DecodeLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

inline uint32_t DecodeLe24(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
}

inline uint32_t DecodeLe32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

inline void EncodeLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

inline void EncodeLe24(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline void EncodeLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace lexivo

#endif  // LEXIVO_UTIL_CODING_H_
