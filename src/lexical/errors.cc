/*
 * Raises ELxError carrying the corrupt-file prefix that all reader errors share.
 */
#include "lexical/errors.h"

namespace lexivo {

void ThrowCorrupt(const std::string& what) { throw ELxError("Corrupt database file: " + what); }

}  // namespace lexivo
