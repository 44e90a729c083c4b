// The phrase choice around a word captured from another program: the captured word is
// often part of a longer dictionary entry ("apple" in "apple pie", "look" in "look
// up"), so before the window shows it, the combinations of the word with its
// neighbouring words are tried, widest first; the first one the dictionary holds is
// looked up instead, and the plausible combinations are offered in the window's
// drop-down menu.
//
// The context is cut to the five nearest words on each side before any dictionary
// test, so a long captured selection costs at most 36 tests, and the menu is capped,
// so a pasted page cannot flood it.
//
// Pure functions over strings; the dictionary test is a callback. Thread-safe when the
// callback is.
#ifndef LEXIVO_WINDOW_PHRASE_CHOICE_H_
#define LEXIVO_WINDOW_PHRASE_CHOICE_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lexivo {

// Whether the dictionary has an entry for the text (the window's HasWord). Called only
// for texts that Windows-1252 can hold.
using THasWord = std::function<bool(std::u16string_view text)>;

struct TPhraseChoice {
  // The widest combination that is an entry and differs from the show word in its index
  // key; empty when there is none. When set it also becomes the capture's input word.
  std::u16string Best;
  // What the window looks up: Best when set, else the show word unchanged.
  std::u16string LookupWord;
  // The combinations offered in the drop-down menu, in the order they were found; the
  // menu button is visible exactly when this is not empty.
  std::vector<std::u16string> OtherForms;
};

// The most combinations the menu offers.
inline constexpr size_t kMaxOtherForms = 50;

// Offers `candidate` in `other_forms` when it is plausible: not when its last word is
// a word that cannot end a phrase ("the", "of", "because", ...), nor when it has several
// words and the first cannot begin one ("and", "if", "ve", ...), nor when it has more
// than three spaces, nor when it is already there or the menu is full.
// Returns false when the candidate is empty or was offered already (it need not be
// tried again); true otherwise, also for a candidate that was not offered.
bool OfferForm(std::u16string_view candidate, std::vector<std::u16string>& other_forms);

// Chooses what to look up for a captured word.
//   input_word:  the captured text as cut from its context (separators may end it)
//   show_word:   the word the capture would show
//   want_splits: a selection of several words was captured; its words are offered too
//   word_right, word_left: the text after and before the captured word
// The context is first cleaned: it runs up to the nearest character that is neither a
// letter, a digit nor a separator (space, apostrophe, hyphen), and a neighbour glued to
// the captured word without a separator is no separate word. When show_word is outside
// Windows-1252 no dictionary test runs and it is looked up unchanged.
// REQUIRES: has_word can run (the caller keeps the database file open around this call).
TPhraseChoice SetLeftRight(std::u16string_view input_word, std::u16string_view show_word, bool want_splits,
                           std::u16string_view word_right, std::u16string_view word_left,
                           const THasWord& has_word);

}  // namespace lexivo

#endif  // LEXIVO_WINDOW_PHRASE_CHOICE_H_
