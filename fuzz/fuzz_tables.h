// Substitution tables for the fuzz targets, loaded once from their text form.
#ifndef LEXIVO_FUZZ_FUZZ_TABLES_H_
#define LEXIVO_FUZZ_FUZZ_TABLES_H_

#include "engine/data_compressor.h"

inline lexivo::TDataCompressor CompressorFromText(const char* text) {
  lexivo::TDataCompressor c;
  c.SetFromText(text);
  return c;
}

#endif  // LEXIVO_FUZZ_FUZZ_TABLES_H_
