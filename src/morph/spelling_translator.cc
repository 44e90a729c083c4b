#include "morph/spelling_translator.h"

#include <algorithm>

#include "lexical/index_key.h"
#include "util/text.h"

namespace lexivo {

namespace {

// Words of running text are runs of Latin-1 letters and digits; apostrophes, hyphens and
// every character above U+00FF separate them.
bool IsWordChar(char16_t c) { return c <= 0xFF && IndexFoldTable[c] != 0; }

}  // namespace

TSpellingTranslator::TSpellingTranslator(std::string_view pairs_utf8)
    : FText(Utf8ToUtf16(pairs_utf8)) {
  const std::u16string_view text = FText;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find_first_of(u"\r\n", i);
    if (end == std::u16string_view::npos) end = text.size();
    const std::u16string_view line = text.substr(i, end - i);
    // CR LF ends one line, not two.
    i = end + (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n' ? 2 : 1);
    const size_t eq = line.find(u'=');
    if (eq == std::u16string_view::npos) continue;
    const TPair pair{line.substr(0, eq), line.substr(eq + 1)};
    if (pair.US.empty() || pair.UK.empty() || pair.UK == u";") continue;
    FPairs.push_back(pair);
  }
  // The builder stores the list sorted; another list is sorted here.
  auto by_us = [](const TPair& a, const TPair& b) { return a.US < b.US; };
  if (!std::is_sorted(FPairs.begin(), FPairs.end(), by_us)) std::stable_sort(FPairs.begin(), FPairs.end(), by_us);
}

const std::u16string_view* TSpellingTranslator::Find(std::u16string_view word) const {
  auto it = std::lower_bound(FPairs.begin(), FPairs.end(), word,
                             [](const TPair& p, std::u16string_view w) { return p.US < w; });
  if (it == FPairs.end() || it->US != word) return nullptr;
  return &it->UK;
}

std::u16string TSpellingTranslator::Translate(std::u16string_view s, TWordUsage lang,
                                              bool tag) const {
  if (FPairs.empty() || lang == TWordUsage::EngUS) return std::u16string(s);
  return Walk(s, lang, [tag](std::u16string& out, std::u16string_view us, std::u16string_view other) {
    if (tag && other != us)
      out.append(u"{{").append(other).append(u"|").append(us).append(u"}}");
    else
      out.append(other);
  });
}

std::u16string TSpellingTranslator::Respell(std::u16string_view s, TWordUsage lang, const TChoice& choose) const {
  if (FPairs.empty()) return std::u16string(s);
  // US readers are offered the British spelling, which `choose` may take.
  const TWordUsage offered = lang == TWordUsage::EngUS ? TWordUsage::EngUK : lang;
  return Walk(s, offered, [&choose](std::u16string& out, std::u16string_view us, std::u16string_view other) {
    out.append(other == us ? us : choose(us, other));
  });
}

template <typename Emit>
std::u16string TSpellingTranslator::Walk(std::u16string_view s, TWordUsage lang, const Emit& emit) const {
  std::u16string out;
  out.reserve(s.size());
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    size_t start = i;
    while (start < n && !IsWordChar(s[start])) ++start;
    out.append(s.substr(i, start - i));
    // The walk stops once the search for a word has reached the last character.
    if (start >= n || (start == n - 1 && start > 0)) {
      out.append(s.substr(start));
      break;
    }
    size_t end = start;
    while (end < n && IsWordChar(s[end])) ++end;
    std::u16string_view word = s.substr(start, end - start);
    const std::u16string_view* uk = Find(word);
    std::u16string_view replacement = word;
    if (uk != nullptr) {
      if (uk->front() != u';') {
        replacement = *uk;
      } else if (lang != TWordUsage::EngCA) {
        replacement = std::u16string_view(*uk).substr(1);
      }
    }
    emit(out, word, replacement);
    i = end;
  }
  return out;
}

}  // namespace lexivo
