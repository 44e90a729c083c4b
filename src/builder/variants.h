// The US/British spelling pairs behind AddSpellingVariants (build_stages.h), exposed for
// the stage's tests. Pure; thread-safe.
#ifndef LEXIVO_BUILDER_VARIANTS_H_
#define LEXIVO_BUILDER_VARIANTS_H_

#include <map>
#include <set>
#include <string>

namespace lexivo {

// Pairs each US-only spelling (of ASCII letters) with the British-only spelling that one
// or two of the builder's respelling rules (-or/-our, -er/-re, -ize/-ise, -l/-ll,
// -og/-ogue, -ense/-ence, e/ae, e/oe, ...) turn it into. Returns US word -> British word,
// ordered by US word (UTF-16 ordinal); US words without a partner are left out.
std::map<std::u16string, std::u16string> PairSpellings(const std::set<std::u16string>& us_only,
                                                        const std::set<std::u16string>& uk_only);

}  // namespace lexivo

#endif  // LEXIVO_BUILDER_VARIANTS_H_
