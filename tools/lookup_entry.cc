#include "lookup_entry.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "lexical/index_key.h"
#include "engine/root_words.h"
#include "engine/synset.h"
#include "morph/pronunciation_notation.h"
#include "morph/word_morpher.h"
#include "tool_status.h"
#include "util/text.h"

namespace lexivo {

namespace {

bool IsControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }
bool IsSpace(char16_t c) { return c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r'; }

size_t CharacterCount(std::u16string_view s) {
  // A surrogate pair is one character.
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char16_t c) { return c < 0xDC00 || c > 0xDFFF; }));
}

// The record of the root word a sense was reached by: the root word spelt like its
// key word, else one with the same index key.
TWordRootInfo* RootRecordOf(TWordLookup& result, const std::u16string& key_word) {
  for (int i = 0; i < result.RootCount(); ++i)
    if (result.RootWord(i) == key_word) return &result.RootInfo(i);
  const std::u16string key = MakeIndexKey(key_word);
  for (int i = 0; i < result.RootCount(); ++i)
    if (MakeIndexKey(result.RootWord(i)) == key) return &result.RootInfo(i);
  return nullptr;
}

// The words of `words` the filter shows; those it shows without a label lose their
// usage set, so that only other locales and strong registers are labelled.
void KeepVisible(std::vector<TTaggedWord>& words, const TUsageFilter& filter, size_t from = 0) {
  std::vector<TTaggedWord> kept(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(std::min(from, words.size())));
  for (size_t i = kept.size(); i < words.size(); ++i) {
    const auto item = filter.ListItemText(words[i].Word, words[i].Usage);
    if (!item) continue;
    kept.push_back(words[i]);
    if (item->size() == words[i].Word.size()) kept.back().Usage = 0;
  }
  words = std::move(kept);
}

// "US: color" for a headword used in `usage`'s locales whose spelling elsewhere is
// `equiv`: named by where it is used when that is plain, else "=".
std::u16string EquivalentText(TWordUsages usage, const std::u16string& equiv) {
  if (equiv.empty()) return {};
  const TWordUsages locales = usage & LocaleUsages & ~UsageBit(TWordUsage::EngCA);
  const TWordUsages uk = UsageBit(TWordUsage::EngUK), us = UsageBit(TWordUsage::EngUS);
  std::u16string prefix = u"=";
  if (locales == us)
    prefix = u"elsewhere: ";
  else if ((usage & LocaleUsages) == (uk | UsageBit(TWordUsage::EngCA)))
    prefix = u"US: ";
  else if ((usage & LocaleUsages) == uk)
    prefix = u"N. Amer: ";
  return prefix + equiv;
}

// The related words of the current sense for each kind it links by.
std::vector<TEntryRelation> Relations(TWordLookup& result, const TUsageFilter& filter) {
  std::vector<TEntryRelation> out;
  const TSynTypeSet kinds = result.RelatedTypes();
  for (int k = 0; k < kStoredLinkKinds; ++k) {
    const auto kind = static_cast<TSynType>(k);
    if (!HasSynType(kinds, kind)) continue;
    TEntryRelation relation{SynTypeNames[k], {}};
    for (const auto& target : result.RelatedSynSets(kind))
      for (const TTaggedWord& w : target->Words)
        if (std::none_of(relation.Words.begin(), relation.Words.end(),
                         [&w](const TTaggedWord& seen) { return seen.Word == w.Word; }))
          relation.Words.push_back(w);
    KeepVisible(relation.Words, filter);
    if (!relation.Words.empty()) out.push_back(std::move(relation));
  }
  return out;
}

// Whether `bytes` are well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF).
bool ValidUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    size_t len = 0;
    uint32_t c = 0;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
      c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      c = b & 0x07;
    } else {
      return false;
    }
    if (i + len > bytes.size()) return false;
    for (size_t k = 1; k < len; ++k) {
      const auto t = static_cast<unsigned char>(bytes[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      c = (c << 6) | (t & 0x3F);
    }
    if ((len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

std::string Hex4(char16_t c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(c));
  return buf;
}

}  // namespace

std::u16string NormaliseQuery(std::string_view utf8) {
  // Bytes that are not UTF-8 most likely come from a terminal or file in the Western
  // code page ("caf\xE9"): read them so rather than as replacement characters.
  const std::u16string typed = ValidUtf8(utf8) ? Utf8ToUtf16(utf8) : Cp1252ToUtf16(utf8);
  // Blanks and line ends around the word are dropped; any other control character,
  // and a blank control character inside the word, is refused below.
  auto hidden = std::find_if(typed.begin(), typed.end(), [](char16_t c) { return IsControl(c) && !IsSpace(c); });
  if (hidden != typed.end()) throw EUsageError("word contains a control character (U+" + Hex4(*hidden) + ")");
  std::u16string query = Trim(typed);
  if (query.empty()) throw EUsageError(utf8.empty() ? "empty word" : "blank word");
  const size_t length = CharacterCount(query);
  if (length > kMaxQueryLength)
    throw EUsageError("word too long: " + std::to_string(length) + " characters (at most " +
                      std::to_string(kMaxQueryLength) + ")");
  auto bad = std::find_if(query.begin(), query.end(), IsControl);
  if (bad != query.end()) throw EUsageError("word contains a control character (U+" + Hex4(*bad) + ")");
  return query;
}

TNearestWords NearestWords(TLxDatabase& db, std::u16string_view word, int above_below, const TUsageFilter& filter) {
  TNearestWords out;
  {
    TDataFileOpen open(db);
    db.InitDatabase();
  }
  std::vector<TTaggedWord> around;
  const int pos = db.IndexLookup().GetClosestWords(around, above_below, word, false);
  if (pos < 0 || around.empty()) return out;
  const int begin = std::max(0, pos - above_below);
  const int end = std::min(static_cast<int>(around.size()), pos + above_below + 1);
  for (int i = begin; i < end; ++i) {
    if (i == pos) out.Position = static_cast<int>(out.Words.size());
    TTaggedWord& w = around[static_cast<size_t>(i)];
    if (filter.WordVisible(w.Usage)) out.Words.push_back(std::move(w.Word));
  }
  if (pos >= end) out.Position = static_cast<int>(out.Words.size());
  return out;
}

std::u16string PronunciationLineOf(std::u16string_view pron, TWordType t) {
  const char16_t letter = WordTypeLetters[static_cast<size_t>(t)];
  std::u16string first_plain;
  for (const std::u16string& line : SplitLines(pron)) {
    if (line.size() >= 2 && line[0] == u'[') {
      if (line[1] == letter) return Trim(line.size() > 3 ? line.substr(3) : std::u16string());
    } else if (first_plain.empty()) {
      first_plain = Trim(line);
    }
  }
  return first_plain;
}

TEntry LookupEntry(TLxDatabase& db, std::u16string_view query, int nearest_count, const TUsageFilter& filter) {
  const TWordUsage english = filter.EnglishLanguage();
  TEntry entry;
  entry.Query = query;
  db.SetLookupWord(query);
  TWordLookup& result = db.WordLookup();
  entry.Found = result.Count() > 0;
  if (!entry.Found) {
    if (nearest_count > 0) {
      // A window of nearest_count words with the query's place in the middle.
      TNearestWords near = NearestWords(db, query, nearest_count, filter);
      const int size = static_cast<int>(near.Words.size());
      const int begin = std::clamp(near.Position - nearest_count / 2, 0, std::max(0, size - nearest_count));
      const int end = std::min(size, begin + nearest_count);
      entry.Nearest.assign(near.Words.begin() + begin, near.Words.begin() + end);
    }
    return entry;
  }

  TDataFileOpen open(db);  // one open for all the related senses read below
  // Of a related sense the entry shows only its words: the rest of it is not read.
  const bool words_only = result.RelatedWordsOnly;
  result.RelatedWordsOnly = true;
  for (int i = 0; i < result.Count(); ++i) {
    TSynset& synset = result.SynSet(i);
    TEntrySense sense;
    sense.Pos = synset.GetWordTypeStr();
    sense.Headword = synset.KeyWord();
    sense.Words.push_back({synset.KeyWord(), synset.WordLocale});
    sense.Words.insert(sense.Words.end(), synset.Words.begin(), synset.Words.end());
    KeepVisible(sense.Words, filter, 1);
    sense.Definition =
        english == TWordUsage::EngUS ? synset.Definition : db.Morpher().TranslateEnglish(synset.Definition, english);
    sense.Examples = synset.WordExamples(synset.KeyWord(), db.Morpher(), english, false);
    sense.Usage = synset.WordLocale;
    if (TWordRootInfo* root = RootRecordOf(result, synset.KeyWord())) {
      const TWordRootTypeInfo* info = root->InfoOfType(synset.WordType, false);
      sense.Usage |= info->FWordUsage;
      sense.Equivalent = EquivalentText(info->FWordUsage, info->FEquiv);
      const std::u16string line = PronunciationLineOf(info->FPron, synset.WordType);
      if (!line.empty())
        sense.Pronunciation = FormatPronunciation(SelectPronunciationVariant(line, english), english, false).Pron;
    }
    result.SetSenseNumber(i);
    sense.Relations = Relations(result, filter);
    entry.Senses.push_back(std::move(sense));
  }
  result.SetSenseNumber(-1);
  result.RelatedWordsOnly = words_only;
  entry.Pronunciation = entry.Senses.front().Pronunciation;
  return entry;
}

}  // namespace lexivo
