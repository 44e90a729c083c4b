// Reads a substitution table from the start of the input and expands the rest with it.
// Any table the reader accepts must also carry every text without 0 bytes unchanged
// through Compress and Expand.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "lexical/byte_stream.h"
#include "engine/data_compressor.h"
#include "lexical/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lexivo::TDataCompressor c;
  lexivo::TByteReader reader(std::span<const uint8_t>(data, size), "fuzz input");
  try {
    c.ReadCompData(reader);
  } catch (const lexivo::ELxError&) {
    return 0;
  }
  std::string_view rest(reinterpret_cast<const char*>(data) + reader.Position(), reader.Remaining());
  if (c.Expand(rest).size() > 255 * rest.size()) abort();

  std::string_view plain = rest.substr(0, rest.find('\0'));
  std::string packed = c.Compress(plain);
  if (packed.find('\0') != std::string::npos || c.Expand(packed) != plain) abort();
  return 0;
}
