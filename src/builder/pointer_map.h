// How WordNet's pointer symbols map onto the dictionary's twelve stored link kinds.
//
// WordNet has some thirty pointer symbols; the database stores a link kind 0..11. This
// one table decides the mapping, so the reader of WordNet and its tests agree. Constant
// data; thread-safe.
#ifndef LEXIVO_BUILDER_POINTER_MAP_H_
#define LEXIVO_BUILDER_POINTER_MAP_H_

#include <optional>
#include <string_view>

#include "lexical/lexical_types.h"

namespace lexivo {

// The link kind of WordNet pointer symbol `symbol` ("@", "~i", "%m", ";r", ...), or
// nothing for a symbol the table does not know.
std::optional<TSynType> LinkKindOfPointer(std::string_view symbol);

// True for the domain pointers whose target may name a region or usage domain
// (";r" region, ";u" usage); their targets can set usage labels on the source words.
bool IsUsageDomainPointer(std::string_view symbol);

}  // namespace lexivo

#endif  // LEXIVO_BUILDER_POINTER_MAP_H_
