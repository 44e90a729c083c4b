// Chooses the database's substitution table from the texts it will compress.
//
// Codes are the byte values that never occur in the texts (never 0 or "/"), so no text
// byte ever needs escaping; each stands for one frequent string of 2 to 12 bytes found
// greedily over a fixed sample of the texts, re-counted after each batch of choices on
// the sample as the table so far compresses it. Expansions hold no line break (so the
// table's text form can show them) and no code byte (so the table round-trips).
// Deterministic: the same texts give the same table. Pure; thread-safe.
#ifndef LEXIVO_BUILDER_COMPRESSION_TABLE_H_
#define LEXIVO_BUILDER_COMPRESSION_TABLE_H_

#include <string>
#include <vector>

#include "engine/data_compressor.h"

namespace lexivo {

// Replaces the table of `comp` with one chosen for `texts` (UTF-8, no 0 bytes). Returns
// the number of substitutions; 0 (an empty table) when no byte value is free or nothing
// is worth a code.
int ChooseSubstitutionTable(const std::vector<std::string>& texts, TDataCompressor& comp);

}  // namespace lexivo

#endif  // LEXIVO_BUILDER_COMPRESSION_TABLE_H_
