// Which of WordNet's region and usage domains become usage labels.
//
// A synset whose region pointer names "United Kingdom" is British usage; one whose usage
// pointer names "colloquialism" is informal. Domains not in the table (France,
// trademark, plural, ...) say nothing about how English uses a word and set no label.
// Constant data; thread-safe.
#ifndef LEXIVO_BUILDER_USAGE_DOMAINS_H_
#define LEXIVO_BUILDER_USAGE_DOMAINS_H_

#include <string_view>

#include "lexical/lexical_types.h"

namespace lexivo {

// The usage labels implied by a domain synset, named by its first word as the lexicon
// stores it ("United Kingdom", "slang"); 0 for a domain that implies none.
TWordUsages UsageOfDomain(std::u16string_view domain);

}  // namespace lexivo

#endif  // LEXIVO_BUILDER_USAGE_DOMAINS_H_
