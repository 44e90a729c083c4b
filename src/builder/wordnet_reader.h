// Reading WordNet 3.0's database files (data.*, index.*) into the lexicon; ReadWordNet
// itself is declared with the other stages in build_stages.h. This header adds the
// pieces of it that stand on their own. Pure functions; thread-safe.
#ifndef LEXIVO_BUILDER_WORDNET_READER_H_
#define LEXIVO_BUILDER_WORDNET_READER_H_

#include <string>
#include <string_view>
#include <vector>

namespace lexivo {

// Splits a WordNet gloss into its definition and its examples. The definition is the
// text before the first quotation that opens a part (at the start, or after a ";").
// From there the gloss is cut into parts at each ";" outside quotation marks or next to
// one, and at ",", ":" or a blank between a closing and an opening quote. A part that
// opens or closes with a quote is an example, without its quotes; an attribution after
// the closing quote ("...triumph"--Thomas Paine) stays as " - Thomas Paine". Any other
// part is a note that joins the definition after "; ". Empty parts are left out, and
// parts lose their surrounding blanks and trailing ";".
void SplitGloss(std::string_view gloss, std::string& definition, std::vector<std::string>& examples);

// The lexicon's form of a word of a data.* file: "_" becomes a blank and an adjective
// marker "(a)", "(p)" or "(ip)" at the end is dropped ("out_of_reach(p)" -> "out of reach").
std::string WordNetWord(std::string_view raw);

}  // namespace lexivo

#endif  // LEXIVO_BUILDER_WORDNET_READER_H_
