#include "morph/spelling_translator.h"

#include <algorithm>
#include <cstring>

#include "lexical/index_key.h"
#include "util/text.h"

namespace lexivo {

namespace {

// Words of running text are runs of Latin-1 letters and digits; apostrophes, hyphens and
// every character above U+00FF separate them.
bool IsWordChar(char16_t c) { return c <= 0xFF && IndexFoldTable[c] != 0; }

}  // namespace

TSpellingTranslator::TSpellingTranslator(TSharedText pairs_utf8) : FText(std::move(pairs_utf8)) {
  // One pass that finds the usable lines and whether they are already in order; the
  // stored list runs to tens of kilobytes and is read at every start of a lookup.
  const std::string_view text = FText;
  const char* const base = text.data();
  const size_t n = text.size();
  bool sorted = true;
  std::string_view last_us;
  size_t i = 0;
  while (i < n) {
    const void* lf = std::memchr(base + i, '\n', n - i);
    size_t end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - base) : n;
    // A CR ends a line too; CR LF ends one line, not two.
    if (const void* cr = std::memchr(base + i, '\r', end - i)) end = static_cast<size_t>(static_cast<const char*>(cr) - base);
    const std::string_view line = text.substr(i, end - i);
    const size_t start = i;
    i = end + (end + 1 < n && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view us = line.substr(0, eq);
    const std::string_view uk = line.substr(eq + 1);
    if (us.empty() || uk.empty() || uk == ";") continue;
    if (sorted && !FLines.empty() && us < last_us) sorted = false;
    last_us = us;
    FLines.push_back(static_cast<uint32_t>(start));
  }
  // The builder stores the list sorted; another list is sorted here.
  auto by_us = [this](uint32_t a, uint32_t b) { return US(a) < US(b); };
  if (!sorted) std::stable_sort(FLines.begin(), FLines.end(), by_us);
}

std::string_view TSpellingTranslator::US(uint32_t line) const {
  const std::string_view text = std::string_view(FText).substr(line);
  return text.substr(0, text.find('='));
}

std::string_view TSpellingTranslator::Find(std::string_view word) const {
  auto it = std::lower_bound(FLines.begin(), FLines.end(), word,
                             [this](uint32_t line, std::string_view w) { return US(line) < w; });
  if (it == FLines.end() || US(*it) != word) return {};
  const std::string_view rest = std::string_view(FText).substr(*it + word.size() + 1);
  return rest.substr(0, rest.find_first_of("\r\n"));
}

std::u16string TSpellingTranslator::Translate(std::u16string_view s, TWordUsage lang,
                                              bool tag) const {
  if (FLines.empty() || lang == TWordUsage::EngUS) return std::u16string(s);
  return Walk(s, lang, [tag](std::u16string& out, std::u16string_view us, std::u16string_view other) {
    if (tag && other != us)
      out.append(u"{{").append(other).append(u"|").append(us).append(u"}}");
    else
      out.append(other);
  });
}

std::u16string TSpellingTranslator::Respell(std::u16string_view s, TWordUsage lang, const TChoice& choose) const {
  if (FLines.empty()) return std::u16string(s);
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
    const std::string_view uk = Find(Utf16ToUtf8(word));
    std::string_view british;  // empty: the word stays
    if (!uk.empty()) {
      if (uk.front() != ';') {
        british = uk;
      } else if (lang != TWordUsage::EngCA) {
        british = uk.substr(1);
      }
    }
    const std::u16string replacement = british.empty() ? std::u16string(word) : Utf8ToUtf16(british);
    emit(out, word, std::u16string_view(replacement));
    i = end;
  }
  return out;
}

}  // namespace lexivo
