#include "window/phrase_choice.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>

#include "lexical/index_key.h"
#include "util/text.h"

namespace lexivo {

namespace {

// Each side of the captured word contributes at most this many words.
constexpr size_t kContextWords = 5;

// Words that cannot end an offered phrase.
constexpr std::array<std::u16string_view, 13> kNoLastWord = {
    u"the", u"a", u"an", u"but", u"not", u"if", u"of", u"and", u"I", u"am", u"we", u"also", u"because"};
// Words (in lower case) that cannot begin an offered phrase of several words; the first
// five are what is left of a contraction cut at its apostrophe.
constexpr std::array<std::u16string_view, 13> kNoFirstWord = {
    u"ve", u"ll", u"d", u"t", u"s", u"an", u"and", u"but", u"then", u"if", u"of", u"i", u"am"};

bool IsSeparator(UChar32 c) { return c == u' ' || c == u'\'' || c == u'-'; }

// Letters and digits; combining marks count with the letter they follow, so that
// decomposed accents do not split a word.
bool IsWordChar(UChar32 c) { return u_isalnum(c) || (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0; }

bool IsContextChar(UChar32 c) { return IsWordChar(c) || IsSeparator(c); }

// The length of the longest suffix / prefix of `s` whose characters all pass `keep`.
template <typename Pred>
size_t SuffixRun(std::u16string_view s, Pred keep) {
  size_t i = s.size();
  while (i > 0) {
    size_t j = i;
    UChar32 c;
    U16_PREV(s.data(), 0, j, c);
    if (!keep(c)) break;
    i = j;
  }
  return s.size() - i;
}

template <typename Pred>
size_t PrefixRun(std::u16string_view s, Pred keep) {
  size_t i = 0;
  while (i < s.size()) {
    size_t j = i;
    UChar32 c;
    U16_NEXT(s.data(), j, s.size(), c);
    if (!keep(c)) break;
    i = j;
  }
  return i;
}

std::u16string_view TrimToWordChars(std::u16string_view s) {
  s.remove_prefix(PrefixRun(s, [](UChar32 c) { return !IsWordChar(c); }));
  s.remove_suffix(SuffixRun(s, [](UChar32 c) { return !IsWordChar(c); }));
  return s;
}

bool StartsWithSeparator(std::u16string_view s) { return !s.empty() && IsSeparator(s.front()); }
bool EndsWithSeparator(std::u16string_view s) { return !s.empty() && IsSeparator(s.back()); }

size_t CountSpaces(std::u16string_view s) { return static_cast<size_t>(std::count(s.begin(), s.end(), u' ')); }

// The position of the k-th space (k >= 1) counted from the start, or npos.
size_t NthSpace(std::u16string_view s, size_t k) {
  size_t pos = std::u16string_view::npos;
  for (size_t n = 0; n < k; ++n) {
    pos = s.find(u' ', pos == std::u16string_view::npos ? 0 : pos + 1);
    if (pos == std::u16string_view::npos) break;
  }
  return pos;
}

// The position of the k-th space (k >= 1) counted from the end, or npos.
size_t NthSpaceFromEnd(std::u16string_view s, size_t k) {
  size_t end = s.size();
  for (size_t n = 0; n < k; ++n) {
    if (end == 0) return std::u16string_view::npos;
    end = s.rfind(u' ', end - 1);
    if (end == std::u16string_view::npos) return end;
  }
  return end;
}

// The left context after its i-th space: i = 0 keeps it all, too few spaces leave
// nothing.
std::u16string_view LeftPart(std::u16string_view left, size_t i) {
  if (i == 0) return left;
  const size_t pos = NthSpace(left, i);
  return pos == std::u16string_view::npos ? std::u16string_view() : left.substr(pos + 1);
}

// The right context without its last j words.
std::u16string_view RightPart(std::u16string_view right, size_t j) {
  if (j == 0) return right;
  const size_t pos = NthSpaceFromEnd(right, j);
  return pos == std::u16string_view::npos ? std::u16string_view() : right.substr(0, pos);
}

// The words of a captured selection: blanks and commas separate them, double quotes
// group ("" inside quotes is one quote).
std::vector<std::u16string> SplitSelection(std::u16string_view s) {
  std::vector<std::u16string> words;
  size_t i = 0;
  while (i < s.size()) {
    if (IsBlank(s[i]) || s[i] == u',') {
      ++i;
      continue;
    }
    std::u16string word;
    if (s[i] == u'"') {
      for (++i; i < s.size(); ++i) {
        if (s[i] != u'"') {
          word += s[i];
        } else if (i + 1 < s.size() && s[i + 1] == u'"') {
          word += u'"';
          ++i;
        } else {
          ++i;
          break;
        }
      }
    } else {
      while (i < s.size() && !IsBlank(s[i]) && s[i] != u',') word += s[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

}  // namespace

bool OfferForm(std::u16string_view candidate, std::vector<std::u16string>& other_forms) {
  if (candidate.empty()) return false;
  const size_t last_space = candidate.rfind(u' ');
  const std::u16string_view last_word =
      last_space == std::u16string_view::npos ? std::u16string_view() : candidate.substr(last_space + 1);
  if (std::find(kNoLastWord.begin(), kNoLastWord.end(), last_word) != kNoLastWord.end()) return true;
  if (last_space != std::u16string_view::npos) {
    const std::u16string first_word = LowerCase(candidate.substr(0, candidate.find(u' ')));
    if (std::find(kNoFirstWord.begin(), kNoFirstWord.end(), first_word) != kNoFirstWord.end()) return true;
  }
  if (CountSpaces(candidate) > 3) return true;
  if (std::find(other_forms.begin(), other_forms.end(), candidate) != other_forms.end()) return false;
  if (other_forms.size() < kMaxOtherForms) other_forms.emplace_back(candidate);
  return true;
}

TPhraseChoice SetLeftRight(std::u16string_view input_word, std::u16string_view show_word, bool want_splits,
                           std::u16string_view word_right, std::u16string_view word_left,
                           const THasWord& has_word) {
  TPhraseChoice choice;
  if (!show_word.empty()) {
    // The context reaches as far as words and separators do.
    std::u16string_view left = word_left.substr(word_left.size() - SuffixRun(word_left, IsContextChar));
    if (left.starts_with(u' ')) left.remove_prefix(1);
    std::u16string_view right = word_right.substr(0, PrefixRun(word_right, IsContextChar));
    if (right.ends_with(u' ')) right.remove_suffix(1);
    // A neighbour glued to the captured text is part of another word.
    if (!input_word.empty()) {
      if (!EndsWithSeparator(left) && !StartsWithSeparator(input_word)) left = {};
      if (!StartsWithSeparator(right) && !EndsWithSeparator(input_word)) right = {};
    }
    // Only the nearest words matter; farther ones would cost lookups for nothing.
    const size_t left_cut = NthSpaceFromEnd(left, kContextWords + (left.ends_with(u' ') ? 1 : 0));
    if (left_cut != std::u16string_view::npos) left.remove_prefix(left_cut + 1);
    const size_t right_cut = NthSpace(right, kContextWords + (right.starts_with(u' ') ? 1 : 0));
    if (right_cut != std::u16string_view::npos) right = right.substr(0, right_cut);

    const bool plain = FitsCp1252(show_word);
    if (!left.empty() || !right.empty()) {
      const std::u16string show_key = MakeIndexKey(show_word);
      const size_t nl = CountSpaces(left) + (!left.empty() && !left.ends_with(u' ') ? 1 : 0);
      const size_t nr = CountSpaces(right) + (!right.empty() && !right.starts_with(u' ') ? 1 : 0);
      for (size_t i = 0; i <= nl; ++i) {
        for (size_t j = 0; j <= nr; ++j) {
          std::u16string joined(LeftPart(left, i));
          joined += input_word;
          joined += RightPart(right, j);
          const std::u16string_view candidate = TrimToWordChars(joined);
          if (OfferForm(candidate, choice.OtherForms) && plain && choice.Best.empty() && FitsCp1252(candidate) &&
              MakeIndexKey(candidate) != show_key && has_word(candidate))
            choice.Best = candidate;
        }
      }
    }
    if (want_splits && show_word.find(u' ') != std::u16string_view::npos)
      for (const std::u16string& word : SplitSelection(show_word)) OfferForm(word, choice.OtherForms);
  }
  choice.LookupWord = choice.Best.empty() ? std::u16string(show_word) : choice.Best;
  return choice;
}

}  // namespace lexivo
