/*
 * Decodes strict standard Base64 by looking each character up in a compile-time table and
 * gathering six bits per character into whole bytes.
 */
#include "util/base64.h"

#include <array>

namespace lexivo {

namespace {

constexpr int kNotBase64 = -1;

// Every byte outside the alphabet maps to kNotBase64, so one lookup both decodes and rejects.
constexpr std::array<int, 256> BuildDecodeTable() {
  std::array<int, 256> table{};
  table.fill(kNotBase64);
  constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
  }
  return table;
}

constexpr std::array<int, 256> kDecode = BuildDecodeTable();

}  // namespace

std::string Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) throw EBase64Error();
  // Padding: at most two "=" and only at the very end.
  std::size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  // Only trailing "=" are dropped; any other "=" fails the lookup, so "TW=u" and "T===" throw.
  const std::string_view digits = text.substr(0, text.size() - padding);

  std::string out;
  out.reserve(text.size() / 4 * 3);
  unsigned bits = 0;
  int bit_count = 0;
  for (const char c : digits) {
    const int value = kDecode[static_cast<unsigned char>(c)];
    if (value == kNotBase64) throw EBase64Error();
    bits = (bits << 6 | static_cast<unsigned>(value)) & 0xFFFFFF;
    bit_count += 6;
    if (bit_count >= 8) {
      bit_count -= 8;
      // For "TQ": T = 19 and Q = 16 make 12 bits, 1232; shifting off the 4 leftover bits emits 77,
      // "M".
      out.push_back(static_cast<char>(bits >> bit_count & 0xFF));
    }
  }
  return out;
}

}  // namespace lexivo
