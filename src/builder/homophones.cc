// Homophones: single-word headwords (not abbreviations) whose North American
// pronunciation codes are equal, gathered into the stored Homonyms list
// ",,aye,eye,I,,bare,bear,,". Every pronunciation
// of a word counts (its alternatives and its per part-of-speech forms), so "lead" joins
// both "led" and "lede" when CMU has them. Spellings that differ only in case (Bill, bill)
// are one member, written in lower case when the headwords have that spelling. A group
// whose words all share senses with one another (aesthetic, esthetic) holds spellings of
// one word, not words that sound alike, and is left out.

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "builder/build_stages.h"
#include "suggest/sound_key.h"
#include "util/text.h"

namespace lexivo {
namespace {

// The North American codes of a stored pronunciation: the part before "|", split at ":".
std::vector<std::u16string> NorthAmericanCodes(const std::u16string& pron) {
  if (pron.empty()) return {};
  return SplitAt(std::u16string_view(pron).substr(0, pron.find(u'|')), u':');
}

// A single word that is not an abbreviation: abbreviations (AARP, ACC) are read out by
// their letters or in ways CMU guesses, and would make groups of chance likenesses.
bool IsPlainWord(const std::u16string& w) {
  if (w.empty() || w.find_first_of(u" ,-") != std::u16string::npos) return false;
  return std::count_if(w.begin(), w.end(), [](char16_t c) { return LowerChar(c) != c; }) < 2;
}

bool ShareSense(const TBuildHeadword& a, const TBuildHeadword& b) {
  for (int s : a.Senses)
    if (std::find(b.Senses.begin(), b.Senses.end(), s) != b.Senses.end()) return true;
  return false;
}

// True when the spellings fall into at least two sets of words that share no sense.
bool DifferentWords(const TLexicon& lex, const std::set<std::u16string>& spellings) {
  std::vector<const TBuildHeadword*> words;
  for (const std::u16string& w : spellings) words.push_back(&lex.Headwords.at(w));
  std::vector<bool> reached(words.size(), false);
  std::vector<size_t> stack = {0};
  reached[0] = true;
  while (!stack.empty()) {
    const size_t i = stack.back();
    stack.pop_back();
    for (size_t j = 0; j < words.size(); ++j)
      if (!reached[j] && ShareSense(*words[i], *words[j])) {
        reached[j] = true;
        stack.push_back(j);
      }
  }
  return std::find(reached.begin(), reached.end(), false) != reached.end();
}

}  // namespace

int64_t AddHomophones(TLexicon& lex) {
  std::map<std::u16string, std::set<std::u16string>> by_code;
  for (const auto& [word, h] : lex.Headwords) {
    if (!IsPlainWord(word)) continue;
    std::vector<std::u16string> codes = NorthAmericanCodes(h.Pron);
    for (const TBuildOverride& o : h.Overrides)
      for (std::u16string& c : NorthAmericanCodes(o.Pron)) codes.push_back(std::move(c));
    for (const std::u16string& c : codes)
      if (!c.empty()) by_code[c].insert(word);
  }

  std::set<std::vector<std::u16string>> groups;  // sorted: the list comes out the same every time
  for (const auto& [code, spellings] : by_code) {
    std::map<std::u16string, std::u16string> members;  // lower case -> the spelling shown
    for (const std::u16string& w : spellings) {
      const std::u16string lower = LowerCase(w);
      auto it = members.find(lower);
      if (it == members.end()) members.emplace(lower, w);
      else if (w == lower) it->second = w;
    }
    if (members.size() < 2 || !DifferentWords(lex, spellings)) continue;
    std::vector<std::u16string> group;
    for (const auto& [lower, shown] : members) group.push_back(shown);
    groups.insert(std::move(group));
  }

  std::u16string list;
  for (const std::vector<std::u16string>& group : groups) {
    list += u",,";
    for (size_t i = 0; i < group.size(); ++i) list += (i ? u"," : u"") + group[i];
  }
  if (!list.empty()) list += u",,";
  lex.Morpher.Homonyms = U8(list);
  return static_cast<int64_t>(groups.size());
}

// Words a writer may spell by ear: plain words of the lists up to size 70.
int64_t AddSoundGroups(TLexicon& lex) {
  constexpr int kLargestFiledLevel = 8;  // SCOWL size 70
  int64_t filed = 0;
  lex.SoundGroups.clear();
  for (const auto& [word, h] : lex.Headwords) {
    if (h.Level == 0 || h.Level > kLargestFiledLevel || !IsPlainWord(word)) continue;
    if (!std::all_of(word.begin(), word.end(), [](char16_t c) { return (c | 0x20) >= u'a' && (c | 0x20) <= u'z'; }))
      continue;
    // A word's own spelling meets most slips without help; its sounds are what a
    // spelling by ear aims at. A word without a pronunciation is filed by its spelling.
    std::set<std::string> keys;
    for (const std::u16string& c : NorthAmericanCodes(h.Pron)) keys.insert(SoundKeyOfPronunciation(c));
    for (const TBuildOverride& o : h.Overrides)
      for (const std::u16string& c : NorthAmericanCodes(o.Pron)) keys.insert(SoundKeyOfPronunciation(c));
    if (keys.empty()) keys.insert(SoundKeyOfSpelling(word));
    for (const std::string& k : keys)
      if (!k.empty()) lex.SoundGroups[k].push_back(word);
    ++filed;
  }
  return filed;
}

}  // namespace lexivo
