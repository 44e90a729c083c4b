// Decodes arbitrary bytes as a synset's link code, bounded as the synset reader bounds it
// (a third of the bytes), then checks that coding the decoded links again and decoding
// that code gives the same links.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/data_compressor.h"
#include "lexical/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string syns, pts;
  try {
    lexivo::TDataCompressor::DecompSynsAndPts(std::span<const uint8_t>(data, size), syns, pts, size / 3);
  } catch (const lexivo::ELxError&) {
    return 0;
  }
  if (pts.size() != 2 * syns.size()) abort();

  std::string code = lexivo::TDataCompressor::CompressSynsAndPts(syns, pts);
  std::string syns2, pts2;
  lexivo::TDataCompressor::DecompSynsAndPts(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(code.data()), code.size()), syns2, pts2,
      syns.size());
  if (syns2 != syns || pts2 != pts) abort();
  return 0;
}
