/*
 * Finds words that sound alike in two ways. GetSoundsLike reads the index words around a typed
 * word. It keeps those whose index key differs from the typed word's but whose metaphone code or
 * spelling key is the same. SoundsLikeInfo searches the comma-joined homophone text with
 * FindGroups, which cuts each matching group out with SplitMembers. It then strikes group members
 * from the confused words.
 */
#include "suggest/sounds_like.h"

#include <algorithm>

#include "lexical/index_key.h"
#include "engine/index_lookup.h"
#include "suggest/metaphone.h"
#include "suggest/spelling_key.h"
#include "util/text.h"

namespace lexivo {

namespace {

constexpr int kSoundsLikeAboveBelow = 500;

std::vector<std::u16string> SplitMembers(std::string_view text) {
  std::vector<std::u16string> out;
  size_t i = 0;
  // Empty pieces from doubled or edge commas are skipped. The loop ends when i passes the end
  // after the last piece; empty text gives none.
  while (i <= text.size()) {
    size_t j = text.find(',', i);
    if (j == std::string_view::npos) j = text.size();
    if (j > i) out.push_back(Utf8ToUtf16(text.substr(i, j - i)));
    i = j + 1;
  }
  return out;
}

// The groups holding `word` (UTF-8), each as its other members; empty when none.
std::vector<std::vector<std::u16string>> FindGroups(std::string_view h, const std::string& word) {
  std::vector<std::vector<std::u16string>> groups;
  const std::string needle = "," + word + ",";
  size_t from = 0;
  while (true) {
    const size_t pos = h.find(needle, from);
    if (pos == std::string_view::npos) break;
    // The needle's first comma may be the second comma of the opening ",,", and its last comma the
    // first of the closing one. For ",,bare,bear,," and "bear": pos = 6, open = 0, close = 11,
    // leaving "bare".
    const size_t open = h.rfind(",,", pos);
    const size_t close = h.find(",,", pos + needle.size() - 1);
    // Without both marks the search stops, so no group is built from a broken tail.
    if (open == std::string_view::npos || close == std::string_view::npos) break;
    std::vector<std::u16string> members;
    if (open + 2 <= pos) members = SplitMembers(h.substr(open + 2, pos - (open + 2)));
    const size_t after = pos + needle.size();
    if (close > after)
      for (std::u16string& m : SplitMembers(h.substr(after, close - after))) members.push_back(std::move(m));
    if (!members.empty()) groups.push_back(std::move(members));
    // Resuming at the closing ",," second comma lets it also open the next group's first needle.
    from = close + 1;
  }
  return groups;
}

}  // namespace

std::vector<std::u16string> GetSoundsLike(TLxDatabase& db, const TUsageFilter& filter, std::u16string_view word) {
  std::vector<std::u16string> out;
  TDataFileOpen open(db);
  db.InitDatabase();
  std::vector<TTaggedWord> near;
  if (db.IndexLookup().GetClosestWords(near, kSoundsLikeAboveBelow, word, false) < 0) return out;
  const std::u16string k = MakeIndexKey(word);
  const std::u16string s = SpellingKey(k);
  const std::u16string x = MetaphoneCode(k);
  out.reserve(near.size() / 2);
  for (const TTaggedWord& w : near) {
    // The length checks run before any key is computed. The upper bound uses the typed word's
    // length: for "rknrl" (5), words up to 11 characters pass.
    if (w.Word.size() < x.size() || w.Word.size() > word.size() + 6) continue;
    const std::u16string kw = MakeIndexKey(w.Word);
    // Comparing index keys drops every spelling of the typed word, such as "hello" for "HEL-LO".
    if (kw == k || !filter.WordVisible(w.Usage)) continue;
    if (MetaphoneCode(kw) == x || SpellingKey(kw) == s) out.push_back(w.Word);
  }
  return out;
}

TSoundsLikeInfo SoundsLikeInfo(const std::string& homonyms, std::u16string_view word,
                               const std::vector<std::u16string>& confused) {
  TSoundsLikeInfo info;
  const std::u16string trimmed = Trim(word);
  // A lone comma, with or without spaces around it, returns empty info, without even the confused
  // words.
  if (trimmed == u",") return info;
  info.Confused = confused;
  if (!word.empty() && word.find(u',') == std::u16string_view::npos) {
    info.Groups = FindGroups(homonyms, Utf16ToUtf8(word));
    if (info.Groups.empty()) {
      const std::u16string lower = LowerCase(word);
      if (lower != word) info.Groups = FindGroups(homonyms, Utf16ToUtf8(lower));
    }
  }
  // Erase-remove strikes every copy of each group member from Confused.
  for (const auto& group : info.Groups)
    for (const std::u16string& m : group)
      info.Confused.erase(std::remove(info.Confused.begin(), info.Confused.end(), m), info.Confused.end());
  return info;
}

}  // namespace lexivo
