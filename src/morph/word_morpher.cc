/*
 * Inflects English words and reverses inflections using eight length-prefixed blocks read from a
 * stream. These are irregular-form lists by word type, adjective stems that take -er/-est, verbs
 * that double a final consonant everywhere or in British use only, the spelling pairs and a
 * homonym text. Forward methods (Pluralize, ChangeVerb, ChangeAdj, reached through AlterRoot) try
 * the root's irregular line first and fall back on rules. Reverse methods (GetNounRoot,
 * GetVerbRoot, GetAdjRoot) propose candidate roots and, when checking, keep those the lists or
 * forward rules reproduce. Lookups go through TListIndex objects cached per list; FPreferBritish
 * decides British-only doubling, and the spelling translator is built on first use and dropped
 * when the pairs change.
 */
#include "morph/word_morpher.h"

#include <string.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "lexical/index_key.h"
#include "morph/list_index.h"
#include "morph/spelling_translator.h"
#include "util/text.h"

namespace lexivo {

namespace {

constexpr size_t kNpos = std::string::npos;
// Cap on LetterKey's length; characters past it are cut.
constexpr size_t kMaxLetterKey = 258;
// Length cap for the text GetIrregForms returns.
constexpr size_t kMaxFormsText = 200;

// The character at `i`, or 0 when `i` lies outside `s`: a position outside a word never
// matches a letter.
char16_t At(std::u16string_view s, size_t i) { return i < s.size() ? s[i] : 0; }

// Lower case only, and y never counts as a vowel.
bool IsVowel(char16_t c) { return c == u'a' || c == u'e' || c == u'i' || c == u'o' || c == u'u'; }
bool IsLowerAsciiLetter(char16_t c) { return c >= u'a' && c <= u'z'; }

// `s` without its last `n` characters (empty when it has no more).
std::u16string Head(std::u16string_view s, size_t n) {
  // For example, Head("cries", 3) is "cr" and Head("a", 3) is empty.
  return std::u16string(s.substr(0, s.size() > n ? s.size() - n : 0));
}

std::u16string Cat(std::u16string_view a, std::u16string_view b) {
  std::u16string r(a);
  r.append(b);
  return r;
}

// Letters and digits of the fold table, "[" and "]", with a to z upper-cased; at most 258
// characters. Characters above U+00FF count as letters.
std::u16string LetterKey(std::u16string_view word) {
  std::u16string key;
  for (char16_t c : word) {
    if (key.size() >= kMaxLetterKey) break;
    // The 0xFF test comes first, so the fold table is only indexed with Latin-1 values; "fulfil"
    // gives "FULFIL".
    bool keep = c > 0xFF || IndexFoldTable[c] != 0 || c == u'[' || c == u']';
    if (!keep) continue;
    key.push_back(IsLowerAsciiLetter(c) ? static_cast<char16_t>(c - u'a' + u'A') : c);
  }
  return key;
}

// Position of the first `needle` in `text` at or after `from`; kNpos when there is none.
// The lists run to tens of kilobytes and every pattern looked for in them begins with ","
// or LF, which come every few bytes: memmem skips ahead over the text where a search that
// stops at each occurrence of the first byte would not.
size_t FindIn(std::string_view text, std::string_view needle, size_t from = 0) {
  if (from > text.size()) return kNpos;
  if (needle.empty()) return from;
  const void* hit = ::memmem(text.data() + from, text.size() - from, needle.data(), needle.size());
  return hit == nullptr ? kNpos : static_cast<size_t>(static_cast<const char*>(hit) - text.data());
}

// A word the line-structured lists cannot hold: it would match separators instead of a
// whole field.
bool UnfitForList(std::string_view w) { return w.empty() || w.find_first_of(",\n") != kNpos; }

// True when `entry` is a line of a one-word-a-line list (LF before and after every line).
// `list` is indexed by whole lines.
bool IsListed(const TListIndex& list, std::u16string_view entry) {
  std::string e = Utf16ToUtf8(entry);
  if (UnfitForList(e)) return false;
  const std::string_view text = list.List();
  // An index hit counts only when at least one byte, the line's LF, follows the entry; an entry
  // running to the list's end without an LF is not listed.
  for (uint32_t start : list.Lines(e))
    if (start + e.size() < text.size()) return true;  // the line ends with its LF
  return false;
}

// The line of an irregular list whose first field is `root`: the whole line and the forms
// after the root's comma. A line runs to its LF or to the end of the list; text before the
// list's first LF is not a line.
struct TListLine {
  std::string_view Whole;
  std::string_view Forms;
};

// `index` is indexed by first fields (up to ",").
std::optional<TListLine> FindLine(const TListIndex& index, std::u16string_view root) {
  std::string r = Utf16ToUtf8(root);
  if (UnfitForList(r)) return std::nullopt;
  const std::string_view list = index.List();
  // The first line, in list order, whose first field is `root` and has a comma after it.
  size_t begin = kNpos;
  for (uint32_t start : index.Lines(r)) {
    // A start is taken only when a comma directly follows the root there, so the match is a whole
    // first field with forms after it.
    if (start + r.size() < list.size() && list[start + r.size()] == ',') {
      begin = start;
      break;
    }
  }
  if (begin == kNpos) return std::nullopt;
  size_t end = list.find('\n', begin);
  if (end == kNpos) end = list.size();
  size_t forms = begin + r.size() + 1;
  // For the line "child,children", Whole is that line and Forms is "children".
  return TListLine{list.substr(begin, end - begin), list.substr(forms, end - forms)};
}

// Field `n` (1-based) of the forms; empty when the line has fewer fields.
std::u16string Field(std::string_view forms, size_t n) {
  std::vector<std::string> fields = SplitAt(forms, ',');
  // Fields are 1-based: for Forms "ran,run,running", field 2 is "run"; an n of 0 or past the last
  // field gives empty.
  return n >= 1 && n <= fields.size() ? Utf8ToUtf16(fields[n - 1]) : std::u16string();
}

// Adds to `roots` the first field of every line that holds `form` as a whole form (each root
// once) and returns the field number of the last occurrence, 0 when there is none. Forms of
// fewer than two characters are not looked for.
int FindRoots(std::string_view list, std::u16string_view form, std::vector<std::u16string>& roots) {
  if (form.size() < 2) return 0;
  std::string pattern(1, ',');
  pattern += Utf16ToUtf8(form);
  if (UnfitForList(pattern.substr(1))) return 0;
  std::vector<std::u16string> found;
  int field = 0;
  // Each hit of ",form" is checked: it must end at a comma, an LF or the list's end so that it is
  // a whole field. Hits before the first LF are skipped, since that text is not a line.
  for (size_t pos = FindIn(list, pattern); pos != kNpos; pos = FindIn(list, pattern, pos + 1)) {
    size_t after = pos + pattern.size();
    if (after < list.size() && list[after] != ',' && list[after] != '\n') continue;
    size_t lf = list.rfind('\n', pos);
    if (lf == kNpos) continue;
    size_t begin = lf + 1;
    // The root is the line's first field; that comma always exists, because the hit itself is a
    // comma at or after begin.
    std::string_view root = list.substr(begin, list.find(',', begin) - begin);
    if (root.empty()) continue;
    // The field number counts the commas from the line start up to the hit, so a form right after
    // the root is field 1.
    field = static_cast<int>(std::count(list.begin() + begin, list.begin() + pos + 1, ','));
    std::u16string r = Utf8ToUtf16(root);
    if (std::find(found.begin(), found.end(), r) == found.end()) found.push_back(std::move(r));
  }
  roots.insert(roots.end(), found.begin(), found.end());
  return field;
}

// True when `text` contains `needle` followed by a comma or the end of `text`.
bool HasFormAtFieldEnd(std::string_view text, std::string_view needle) {
  if (needle.empty()) return false;
  for (size_t pos = text.find(needle); pos != kNpos; pos = text.find(needle, pos + 1)) {
    size_t after = pos + needle.size();
    if (after == text.size() || text[after] == ',') return true;
  }
  return false;
}

bool IsVerbEnding(TDerivedForm f) {
  return f == TDerivedForm::ThirdPerson || f == TDerivedForm::Past ||
         f == TDerivedForm::PastParticiple || f == TDerivedForm::Ing;
}

bool IsAdjEnding(TDerivedForm f) {
  return f == TDerivedForm::Comparitive || f == TDerivedForm::Superlative;
}

// Maps a FindRoots field to the verb form held there: 1 and 5 past, 2 participle, 3 and 6 -ing, 4
// and 7 third person. Any other number, including 0, gives Past.
TDerivedForm VerbFormOfField(int field) {
  switch (field) {
    case 2: return TDerivedForm::PastParticiple;
    case 3: case 6: return TDerivedForm::Ing;
    case 4: case 7: return TDerivedForm::ThirdPerson;
    default: return TDerivedForm::Past;
  }
}

// The regular plural, judged on the last two bytes of the UTF-8 word.
std::u16string RegularPlural(std::u16string_view s) {
  // Works on UTF-8 bytes, so a word ending in a non-ASCII letter takes plain "s". Examples: box
  // becomes boxes, church becomes churches, city becomes cities, day becomes days.
  std::string b = Utf16ToUtf8(s);
  char last = b.empty() ? '\0' : b.back();
  char prev = b.size() >= 2 ? b[b.size() - 2] : '\0';
  if (last == 's' || last == 'x' || last == 'z' || (last == 'h' && (prev == 'c' || prev == 's'))) {
    b += "es";
  } else if (last == 'y' && !IsVowel(static_cast<unsigned char>(prev))) {
    b.back() = 'i';
    b += "es";
  } else {
    b += "s";
  }
  return Utf8ToUtf16(b);
}

}  // namespace

TWordMorpher::TWordMorpher() = default;

const TListIndex& TWordMorpher::Index(const TSharedText& list, char separator) const {
  // An index keeps its list alive, so a list at the same address is the same list.
  for (const auto& index : FIndexes)
    if (index->List().View().data() == list.View().data() && index->List().size() == list.size() &&
        index->Separator() == separator)
      return *index;
  // The lists are few; an index of a list since replaced is dropped.
  std::erase_if(FIndexes, [&](const auto& index) {
    // An index survives only while its list is still one of these six members.
    const TSharedText* lists[] = {&Irregulars[0], &Irregulars[1], &Irregulars[2], &AdjEnds, &DoubleLetterVerbs,
                                  &DoubleLetterVerbsUK};
    return std::none_of(std::begin(lists), std::end(lists), [&](const TSharedText* l) {
      return l->View().data() == index->List().View().data() && l->size() == index->List().size();
    });
  });
  // A list not seen before gets a new index, built once and reused by every later call with the
  // same list and separator.
  FIndexes.push_back(std::make_shared<const TListIndex>(list, separator));
  return *FIndexes.back();
}

void TWordMorpher::LoadFromStream(TByteReader& s, std::shared_ptr<const void> owner) {
  TSharedText lists[8];
  for (TSharedText& list : lists) {
    // Eight blocks are read, each an int32 length followed by that many bytes, in the order
    // SaveToStream writes them.
    const int32_t n = s.ReadI32();
    if (n < 0) s.Fail("negative length " + std::to_string(n));
    const std::string_view bytes = s.ReadBytes(static_cast<size_t>(n));
    // With an owner, the text views the reader's bytes and holds the owner to keep them alive;
    // without one the bytes are copied.
    list = owner ? TSharedText(bytes, owner) : TSharedText(std::string(bytes));
  }
  for (int i = 0; i < 3; ++i) Irregulars[i] = std::move(lists[i]);
  AdjEnds = std::move(lists[3]);
  DoubleLetterVerbs = std::move(lists[4]);
  DoubleLetterVerbsUK = std::move(lists[5]);
  // Goes through SetEnglishTranslations, so any translator built from the old pairs is dropped.
  SetEnglishTranslations(std::move(lists[6]));
  Homonyms = std::move(lists[7]);
  ClearTranslator();
}

void TWordMorpher::SaveToStream(TByteWriter& s) const {
  for (const TSharedText& list : Irregulars) s.WriteLongBytes(list);
  s.WriteLongBytes(AdjEnds);
  s.WriteLongBytes(DoubleLetterVerbs);
  s.WriteLongBytes(DoubleLetterVerbsUK);
  s.WriteLongBytes(EnglishTranslations());
  s.WriteLongBytes(Homonyms);
}

void TWordMorpher::SetDefEnglish() {
  // Linux has no language identifier to ask; the user's locale stands in for it, read from
  // the variables in the order the C library consults them for messages.
  const char* locale = nullptr;
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v != nullptr && *v != '\0') {
      locale = v;
      break;
    }
  }
  // An unset environment, or any locale not starting with "en_US" (including "C"), prefers British
  // spellings.
  FPreferBritish = locale == nullptr || !std::string_view(locale).starts_with("en_US");
}

std::u16string TWordMorpher::Pluralize(std::u16string_view s, std::u16string* alt, bool compounds) const {
  // alt is cleared before the call and again when no plural is found, so it never holds a form
  // without a main plural.
  if (alt != nullptr) alt->clear();
  std::u16string plural = PluralOf(s, alt, compounds);
  if (plural.empty() && alt != nullptr) alt->clear();
  return plural;
}

std::u16string TWordMorpher::PluralOf(std::u16string_view s, std::u16string* alt, bool compounds) const {
  const TListIndex& nouns = Index(Irregulars[static_cast<int>(TWordType::Noun)], ',');
  // With compounds on, the words before the last are carried over as they are.
  std::u16string prefix;
  // Example with compounds: "attorney general" sets alt to "attorneys general", carries "attorney
  // " in the prefix and returns "attorney generals"; only the first pass fills alt.
  for (bool first_pass = true;; first_pass = false) {
    if (s.empty()) return {};
    if (auto line = FindLine(nouns, s)) {
      std::u16string plural = Field(line->Forms, 1);
      return plural.empty() ? plural : Cat(prefix, plural);
    }
    // A one-character word takes plain "s": "x" becomes "xs".
    if (s.size() == 1) return Cat(prefix, Cat(s, u"s"));
    size_t space = s.find(u' ');
    if (space != kNpos) {
      std::u16string_view head = s.substr(0, space);
      std::u16string_view after = s.substr(space + 1);
      bool linked = after.starts_with(u"of ") || after.starts_with(u"de ") || after.starts_with(u"in ");
      // A lower-case head followed by "of", "de" or "in" is the part that inflects: "man of war"
      // becomes "men of war". An empty head plural gives no plural.
      if (linked && LowerCase(head) == head) {
        std::u16string head_plural = PluralOf(head, nullptr, compounds);
        return head_plural.empty() ? head_plural : Cat(prefix, Cat(head_plural, s.substr(space)));
      }
      // Without compounds, any other multi-word text has no plural.
      if (!compounds) return {};
      if (alt != nullptr && first_pass) {
        std::u16string head_plural = PluralOf(head, nullptr, compounds);
        if (!head_plural.empty()) *alt = Cat(head_plural, s.substr(space));
      }
      prefix.append(s.substr(0, space + 1));
      s = after;
      continue;
    }
    // Without compounds, a word whose first character is not a to z but whose second is, such as
    // "Paris", gets no plural.
    if (!compounds && !IsLowerAsciiLetter(At(s, 0)) && IsLowerAsciiLetter(At(s, 1))) return {};
    return Cat(prefix, RegularPlural(s));
  }
}

std::u16string TWordMorpher::RegularVerb(std::u16string_view s, TDerivedForm ending) const {
  size_t space = s.find(u' ');
  // For a phrase only the first word inflects, through ChangeVerb so irregulars apply: "give up"
  // becomes "gave up".
  if (space != kNpos) {
    std::u16string head = ChangeVerb(s.substr(0, space), ending);
    return head.empty() ? head : Cat(head, s.substr(space));
  }
  const size_t n = s.size();
  if (n == 0) return {};
  const char16_t last = s[n - 1];
  const char16_t prev = n >= 2 ? s[n - 2] : 0;
  switch (ending) {
    case TDerivedForm::Ing:
      // For -ing, a final e drops unless an e precedes it, and ie becomes y: make gives making,
      // die gives dying, see gives seeing.
      if (last == u'e' && prev != u'e') {
        return prev == u'i' ? Cat(Head(s, 2), u"ying") : Cat(Head(s, 1), u"ing");
      }
      return Cat(s, u"ing");
    case TDerivedForm::Past:
    case TDerivedForm::PastParticiple:
      // A y after a consonant becomes ied (cry gives cried), a y after a vowel takes ed (play
      // gives played), and a final e takes d.
      if (last == u'y') return IsVowel(prev) ? Cat(s, u"ed") : Cat(Head(s, 1), u"ied");
      return Cat(s, last == u'e' ? u"d" : u"ed");
    case TDerivedForm::ThirdPerson:
      if (last == u'y') return IsVowel(prev) ? Cat(s, u"s") : Cat(Head(s, 1), u"ies");
      // Third person takes es after o (but not oo), s, x, z, ch and sh: go gives goes, fix gives
      // fixes, boo gives boos.
      if ((last == u'o' && prev != u'o') || last == u's' || last == u'x' || last == u'z' ||
          (last == u'h' && (prev == u'c' || prev == u's'))) {
        return Cat(s, u"es");
      }
      return Cat(s, u"s");
    default:
      return {};
  }
}

std::u16string TWordMorpher::ChangeVerb(std::u16string_view s, TDerivedForm ending) const {
  if (!IsVerbEnding(ending) || s.size() < 2) return {};
  if (auto line = FindLine(Index(Irregulars[static_cast<int>(TWordType::Verb)], ','), s)) {
    // Irregular fields are 1 past, 2 participle, 3 -ing and 4 third person. An empty field falls
    // back to the regular rule, or for the participle to the past.
    std::u16string past = Field(line->Forms, 1);
    if (past.empty()) past = RegularVerb(s, TDerivedForm::Past);
    std::u16string form;
    switch (ending) {
      case TDerivedForm::Past: return past;
      case TDerivedForm::PastParticiple:
        form = Field(line->Forms, 2);
        return form.empty() ? past : form;
      case TDerivedForm::Ing: form = Field(line->Forms, 3); break;
      default: form = Field(line->Forms, 4); break;
    }
    return form.empty() ? RegularVerb(s, ending) : form;
  }
  std::u16string key = LetterKey(s);
  // The British-only list counts only when British spellings are preferred; otherwise such a verb
  // takes the regular forms.
  if (IsListed(Index(DoubleLetterVerbs, '\n'), key) || (FPreferBritish && IsListed(Index(DoubleLetterVerbsUK, '\n'), key))) {
    const char16_t last = s.back();
    std::u16string doubled = Cat(s, std::u16string(1, last));
    switch (ending) {
      case TDerivedForm::ThirdPerson:
        // Third person doubles only after s or z (gas gives gasses); other doubling verbs just add
        // s.
        return (last == u's' || last == u'z') ? Cat(doubled, u"es") : Cat(s, u"s");
      case TDerivedForm::Ing: return Cat(doubled, u"ing");
      default: return Cat(doubled, u"ed");
    }
  }
  return RegularVerb(s, ending);
}

std::u16string TWordMorpher::ChangeAdj(std::u16string_view s, TDerivedForm ending) const {
  if (!IsAdjEnding(ending) || s.size() < 2) return {};
  const bool comparative = ending == TDerivedForm::Comparitive;
  if (auto line = FindLine(Index(Irregulars[static_cast<int>(TWordType::Adj)], ','), s)) {
    // Irregular fields are 1 comparative and 2 superlative; a missing field gives empty.
    return Field(line->Forms, comparative ? 1 : 2);
  }
  std::string b = Utf16ToUtf8(s);
  const char last = b.back();
  const char prev = b[b.size() - 2];
  if (last == 'e') {
    b += comparative ? "r" : "st";
  } else if (last == 'y' && !IsVowel(static_cast<unsigned char>(prev))) {
    b.back() = 'i';
    b += comparative ? "er" : "est";
  } else {
    b += comparative ? "er" : "est";
  }
  std::u16string candidate = Utf8ToUtf16(b);
  // The -er/-est form stands only if its stem, as written before the suffix and upper-cased, is in
  // AdjEnds: "happier" needs "HAPPI" and "larger" needs "LARG".
  if (IsListed(Index(AdjEnds, '\n'), UpperCase(Head(candidate, comparative ? 2 : 3)))) return candidate;
  // Otherwise the form is "most X" or "more X"; for un- words of six or more characters the
  // comparative is "less" plus the word without "un" (unhappy gives less happy).
  if (!comparative) return Cat(u"most ", s);
  if (s.size() >= 6 && s.starts_with(u"un")) return Cat(u"less ", s.substr(2));
  return Cat(u"more ", s);
}

std::u16string TWordMorpher::AlterRoot(std::u16string_view s, TDerivedForm derivation, bool plural_compounds) const {
  if (derivation == TDerivedForm::Plural) return Pluralize(s, nullptr, plural_compounds);
  if (IsVerbEnding(derivation)) return ChangeVerb(s, derivation);
  if (IsAdjEnding(derivation)) return ChangeAdj(s, derivation);
  // Any other derivation returns the word unchanged.
  return std::u16string(s);
}

void TWordMorpher::MapRoots(std::vector<std::u16string>& words, TDerivedForm ending) const {
  for (std::u16string& w : words) {
    std::u16string form = AlterRoot(w, ending);
    if (form.empty()) {
      // A root with no form keeps its place marked by a trailing "*", so the list keeps its length
      // and order.
      w.push_back(u'*');
    } else {
      w = std::move(form);
    }
  }
}

void TWordMorpher::MapRoots(std::vector<TTaggedWord>& words, TDerivedForm ending) const {
  for (TTaggedWord& w : words) {
    std::u16string form = AlterRoot(w.Word, ending);
    if (form.empty()) {
      w.Word.push_back(u'*');
    } else {
      w.Word = std::move(form);
    }
  }
}

void TWordMorpher::GetDerivedForms(std::u16string_view s, TWordType t,
                                   std::vector<std::pair<std::u16string, TDerivedForm>>& out,
                                   bool plural_compounds) const {
  // Empty forms are skipped. Verbs give -ing, third person and past, in that order, and no
  // participle.
  auto add = [&](TDerivedForm f) {
    std::u16string form = AlterRoot(s, f, plural_compounds);
    if (!form.empty()) out.emplace_back(std::move(form), f);
  };
  switch (t) {
    case TWordType::Noun:
      add(TDerivedForm::Plural);
      break;
    case TWordType::Adj:
      add(TDerivedForm::Comparitive);
      add(TDerivedForm::Superlative);
      break;
    case TWordType::Verb:
      add(TDerivedForm::Ing);
      add(TDerivedForm::ThirdPerson);
      add(TDerivedForm::Past);
      break;
    default:
      break;
  }
}

std::u16string TWordMorpher::GetIrregForms(std::u16string_view s, TWordType t) const {
  if (t != TWordType::Noun && t != TWordType::Verb && t != TWordType::Adj) return {};
  if (auto line = FindLine(Index(Irregulars[static_cast<int>(t)], ','), s)) {
    // "be" is answered with a fixed list, but only when it has an irregular line.
    if (s == u"be") return u"am, are, is, was, were, been, being";
    std::u16string text;
    std::vector<std::string> fields = SplitAt(line->Forms, ',');
    for (size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].empty()) continue;
      // From the fifth field on, forms are joined with ", also ".
      if (!text.empty()) text.append(i >= 4 ? u", also " : u", ");
      text.append(Utf8ToUtf16(fields[i]));
      if (text.size() >= kMaxFormsText) break;
    }
    // Joining stops once the text reaches the cap, and any excess is trimmed back, one unit
    // shorter if the cut would split a surrogate pair.
    if (text.size() > kMaxFormsText) {
      size_t cut = kMaxFormsText;
      if (text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF) --cut;  // keep surrogate pairs whole
      text.resize(cut);
    }
    return text;
  }
  if (t == TWordType::Adj) {
    std::u16string stem(s);
    // For an empty word, size() - 1 wraps past the end and At returns 0. The stem is taken as
    // written before the suffix (final e dropped, consonant plus y turned to i) and is answered
    // only when AdjEnds lists it.
    if (At(stem, stem.size() - 1) == u'e') {
      stem.pop_back();
    } else if (stem.size() >= 2 && stem.back() == u'y' && !IsVowel(stem[stem.size() - 2])) {
      stem.back() = u'i';
    }
    if (!IsListed(Index(AdjEnds, '\n'), UpperCase(stem))) return {};
    return Cat(stem, u"er, ") + Cat(stem, u"est");
  }
  if (t == TWordType::Verb) {
    std::u16string key = LetterKey(s);
    bool everywhere = IsListed(Index(DoubleLetterVerbs, '\n'), key);
    bool british_only = !everywhere && IsListed(Index(DoubleLetterVerbsUK, '\n'), key);
    if (!everywhere && !british_only) return {};
    std::u16string lower = LowerCase(s);
    const char16_t last = lower.back();
    // With a final s or z an -es form leads: "gas" gives "gasses, gassed, gassing".
    auto forms = [last](std::u16string_view stem) {
      std::u16string text;
      if (last == u's' || last == u'z') text = Cat(stem, u"es, ");
      return text + Cat(stem, u"ed, ") + Cat(stem, u"ing");
    };
    std::u16string doubled = forms(Cat(lower, std::u16string(1, last)));
    if (everywhere) return doubled;
    std::u16string plain = forms(lower);
    // A British-only doubler shows both spellings with the preferred one first: "doubled, or [US]
    // plain" or "plain, or [UK] doubled".
    return FPreferBritish ? doubled + u", or [US] " + plain : plain + u", or [UK] " + doubled;
  }
  return {};
}

bool TWordMorpher::IsDoublingVerb(std::u16string_view verb) const {
  std::u16string key = LetterKey(verb);
  // Either list counts here, whatever spelling is preferred.
  return IsListed(Index(DoubleLetterVerbs, '\n'), key) || IsListed(Index(DoubleLetterVerbsUK, '\n'), key);
}

void TWordMorpher::OfferNoun(std::u16string c, std::u16string_view s, std::u16string_view in,
                             std::vector<std::u16string>& roots, bool check_valid) const {
  if (c.empty()) return;
  if (check_valid) {
    if (auto line = FindLine(Index(Irregulars[static_cast<int>(TWordType::Noun)], ','), c)) {
      // The regular plural stands beside the listed ones (gases beside gasses, cries beside
      // the noun's "crying").
      if (line->Whole.find(Utf16ToUtf8(s)) != kNpos || RegularPlural(c) == s) roots.push_back(std::move(c));
      return;
    }
  }
  // A capitalised input, or one whose first character UpperChar leaves unchanged, also offers the
  // candidate capitalised, ahead of the lower-case one.
  if (!in.empty() && UpperChar(in[0]) == in[0]) {
    std::u16string capital = c;
    capital[0] = UpperChar(capital[0]);
    if (capital != c) roots.push_back(std::move(capital));
  }
  roots.push_back(std::move(c));
}

int TWordMorpher::GetNounRoot(std::u16string_view in, std::vector<std::u16string>& roots,
                              bool check_valid) const {
  const size_t start = roots.size();
  const std::string_view nouns = Irregulars[static_cast<int>(TWordType::Noun)];
  const std::u16string s = LowerCase(in);
  // The irregular list is searched lower-cased first, then as typed. Any hit returns 1, however
  // many roots it added.
  FindRoots(nouns, s, roots);
  if (roots.size() == start && s != in) FindRoots(nouns, in, roots);
  if (roots.size() > start) return 1;

  const size_t n = s.size();
  if (n > 4) {
    // Rules run on the lower-cased word and may offer several candidates. ies becomes y unless an
    // e precedes it (cities gives city), es after a sibilant drops (boxes gives box), and words
    // with a space try the first word's checked roots plus the rest.
    if (s.ends_with(u"ies") && At(s, n - 4) != u'e') OfferNoun(Cat(Head(s, 3), u"y"), s, in, roots, check_valid);
    if (s.ends_with(u"es")) {
      char16_t c = At(s, n - 3);
      char16_t before = At(s, n - 4);
      if (c == u's' || c == u'x' || c == u'z' || (c == u'h' && (before == u'c' || before == u's'))) {
        OfferNoun(Head(s, 2), s, in, roots, check_valid);
      }
    }
    size_t space = s.find(u' ');
    if (space != kNpos) {
      std::vector<std::u16string> head_roots;
      GetNounRoot(std::u16string_view(s).substr(0, space), head_roots, true);
      for (const std::u16string& r : head_roots) {
        OfferNoun(Cat(r, std::u16string_view(s).substr(space)), s, in, roots, check_valid);
      }
    }
  }
  if (s.ends_with(u"s")) {
    char16_t c = At(s, n - 2);
    char16_t before = At(s, n - 3);
    bool sibilant = c == u's' || c == u'x' || c == u'z' || (c == u'h' && (before == u'c' || before == u's'));
    bool consonant_y = c == u'y' && before != 0 && !IsVowel(before);
    // A final s is dropped unless it follows a sibilant or a consonant plus y.
    if (!sibilant && !consonant_y) OfferNoun(Head(s, 1), s, in, roots, check_valid);
  }
  // Compounds of "man" (firemen) and measures in "-ful" whose first part takes the plural
  // (spoonsful, boxesful).
  if (n > 3 && s.ends_with(u"men")) OfferNoun(Cat(Head(s, 3), u"man"), s, in, roots, check_valid);
  if (n > 4 && s.ends_with(u"ful") && s.find(u' ') == kNpos) {
    std::vector<std::u16string> head_roots;
    // In "spoonsful" the part before "ful" yields "spoon", which is offered as "spoonful" without
    // checking; only lower-case roots take part.
    GetNounRoot(Head(s, 3), head_roots, check_valid);
    for (const std::u16string& r : head_roots)
      if (LowerCase(r) == r) OfferNoun(Cat(r, u"ful"), s, in, roots, false);
  }
  // Returns the number of candidates added; roots may already hold the caller's entries.
  return static_cast<int>(roots.size() - start);
}

void TWordMorpher::OfferVerb(std::u16string c, std::u16string_view s, TDerivedForm form,
                             bool non_doubling, std::vector<std::u16string>& roots,
                             bool check_valid) const {
  if (c.empty()) return;
  if (!check_valid) {
    roots.push_back(std::move(c));
    return;
  }
  // A candidate formed without doubling is dropped if it is an everywhere-doubling verb, since its
  // forms would have doubled.
  if (non_doubling && IsListed(Index(DoubleLetterVerbs, '\n'), UpperCase(c))) return;
  // Otherwise it is kept if ChangeVerb reproduces the input in the current form, if it is a
  // British-only doubler (so both spellings pass), or if its irregular line holds the input ending
  // a field.
  bool valid = ChangeVerb(c, form) == s || IsListed(Index(DoubleLetterVerbsUK, '\n'), LetterKey(c));
  if (!valid) {
    auto line = FindLine(Index(Irregulars[static_cast<int>(TWordType::Verb)], ','), c);
    valid = line && HasFormAtFieldEnd(line->Forms, Utf16ToUtf8(s));
  }
  if (valid) roots.push_back(std::move(c));
}

int TWordMorpher::GetVerbRoot(std::u16string_view in, std::vector<std::u16string>& roots,
                              TDerivedForm& form, bool check_valid) const {
  if (in == u"am" || in == u"are") {
    roots.push_back(u"be");
    form = TDerivedForm::Root;
    return 1;
  }
  const size_t start = roots.size();
  const std::u16string s = LowerCase(in);
  int field = FindRoots(Irregulars[static_cast<int>(TWordType::Verb)], s, roots);
  if (roots.size() > start) {
    // The form comes from the field of the last irregular hit.
    form = VerbFormOfField(field);
    return static_cast<int>(roots.size() - start);
  }

  form = TDerivedForm::ThirdPerson;
  const size_t n = s.size();
  // The lambda reads form by reference, so each branch sets form before offering, and OfferVerb
  // validates against it.
  auto offer = [&](std::u16string c, bool non_doubling = false) {
    OfferVerb(std::move(c), s, form, non_doubling, roots, check_valid);
  };
  if (n > 2) {
    if (s.ends_with(u"ies") || s.ends_with(u"ied")) {
      if (s.back() == u'd') form = TDerivedForm::Past;
      // "cries" offers "cry" and "crie"; "dies" offers "die" through the second offer. ied also
      // sets Past.
      offer(Cat(Head(s, 3), u"y"));
      offer(Head(s, 1));
    } else if (s.ends_with(u"es") || s.ends_with(u"ed")) {
      if (s.back() == u'd') form = TDerivedForm::Past;
      // A doubled consonant before es/ed on a doubling verb gives the undoubled stem: stopped
      // gives stop. Under US preference, fulfil, distil and instil keep both l's: fulfilled gives
      // fulfill.
      if (n >= 4 && s[n - 3] == s[n - 4] && IsDoublingVerb(Head(s, 3))) {
        std::u16string key = LetterKey(Head(s, 3));
        bool keeps_double_l = key == u"FULFIL" || key == u"DISTIL" || key == u"INSTIL";
        offer(Head(s, !FPreferBritish && keeps_double_l ? 2 : 3));
      } else {
        // Otherwise both d/s and ed/es are dropped (baked gives bake, played gives play); the
        // second candidate is rejected for everywhere-doublers.
        offer(Head(s, 1));
        offer(Head(s, 2), true);
      }
    } else if (s.ends_with(u"ing")) {
      form = TDerivedForm::Ing;
      if (n >= 5 && s[n - 4] == s[n - 5] && IsDoublingVerb(Head(s, 4))) {
        // A doubled stem before ing on a doubling verb is added without validation: stopping gives
        // stop.
        roots.push_back(Head(s, 4));
      } else if (n >= 4) {
        char16_t c = s[n - 4];
        // "making" offers "make" and "mak"; the e root is not tried after e, i or y.
        if (c != u'e' && c != u'i' && c != u'y') offer(Cat(Head(s, 3), u"e"));
        offer(Head(s, 3), true);
        if (n >= 5 && c == u'y') offer(Cat(Head(s, 4), u"ie"));  // tying -> tie
      }
    } else if (s.ends_with(u"s")) {
      offer(Head(s, 1));
    }
  }

  // For a phrase, the head's roots (taken from the input as typed) get the rest appended as an
  // index key; the head's form overwrites any form set above.
  size_t space = in.find(u' ');
  if (space != kNpos) {
    std::vector<std::u16string> head_roots;
    GetVerbRoot(in.substr(0, space), head_roots, form, check_valid);
    std::u16string particle = MakeIndexKey(in.substr(space));
    for (const std::u16string& r : head_roots) roots.push_back(Cat(r, particle));
  }
  return static_cast<int>(roots.size() - start);
}

void TWordMorpher::OfferAdj(std::u16string c, std::u16string_view s,
                            std::vector<std::u16string>& roots, bool check_valid) const {
  if (c.empty()) return;
  if (check_valid) {
    auto line = FindLine(Index(Irregulars[static_cast<int>(TWordType::Adj)], ','), c);
    // When checking, a candidate whose irregular line does not contain the input is rejected,
    // since its listed comparison forms differ from this one.
    if (line && line->Whole.find(Utf16ToUtf8(s)) == kNpos) return;
  }
  roots.push_back(std::move(c));
}

int TWordMorpher::GetAdjRoot(std::u16string_view in, std::vector<std::u16string>& roots,
                             TDerivedForm& form, bool check_valid) const {
  const size_t start = roots.size();
  const std::u16string s = LowerCase(in);
  int field = FindRoots(Irregulars[static_cast<int>(TWordType::Adj)], s, roots);
  if (roots.size() > start) {
    // Irregular fields 1 and 3 are comparative and the others superlative; any hit returns 1.
    form = field == 1 || field == 3 ? TDerivedForm::Comparitive : TDerivedForm::Superlative;
    return 1;
  }

  if (s.size() > 3) {
    // Suffix rules run when not checking, or only when AdjEnds lists the stem before er or est.
    bool go_on = !check_valid ||
                 (s.ends_with(u"er") && IsListed(Index(AdjEnds, '\n'), UpperCase(Head(s, 2)))) ||
                 (s.ends_with(u"est") && IsListed(Index(AdjEnds, '\n'), UpperCase(Head(s, 3))));
    if (go_on) {
      if (s.size() >= 5 && s.ends_with(u"iest")) {
        form = TDerivedForm::Superlative;
        OfferAdj(Cat(Head(s, 4), u"y"), s, roots, check_valid);
      } else if (s.ends_with(u"ier")) {
        form = TDerivedForm::Comparitive;
        OfferAdj(Cat(Head(s, 3), u"y"), s, roots, check_valid);
      }
      if (s.ends_with(u"est")) {
        form = TDerivedForm::Superlative;
        // Both est and st are stripped ("largest" offers "larg" and "large"), likewise er and r;
        // iest and ier first offer the y root.
        OfferAdj(Head(s, 3), s, roots, check_valid);
        OfferAdj(Head(s, 2), s, roots, check_valid);
      } else if (s.ends_with(u"er")) {
        form = TDerivedForm::Comparitive;
        OfferAdj(Head(s, 2), s, roots, check_valid);
        OfferAdj(Head(s, 1), s, roots, check_valid);
      }
    }
  }

  // "more X", "less X" and "most X", with the degree word exactly four characters and
  // case-sensitive, offer the LetterKey of the rest, prefixed by "un" for "less".
  if (in.find(u' ') == 4) {
    std::u16string_view degree = in.substr(0, 4);
    std::u16string key = LetterKey(in.substr(5));
    if (!key.empty()) {
      if (degree == u"more") {
        form = TDerivedForm::Comparitive;
        OfferAdj(key, s, roots, check_valid);
      } else if (degree == u"less") {
        form = TDerivedForm::Comparitive;
        OfferAdj(Cat(u"un", key), s, roots, check_valid);
      } else if (degree == u"most") {
        form = TDerivedForm::Superlative;
        OfferAdj(key, s, roots, check_valid);
      }
    }
  }
  return static_cast<int>(roots.size() - start);
}

std::u16string TWordMorpher::TranslateEnglish(std::u16string_view s, TWordUsage lang, bool tag) {
  // With no pairs, or for US English, the text comes back unchanged. Otherwise the translator is
  // built on first use and kept until it is cleared or the pairs change.
  if (EnglishTranslations().empty() || lang == TWordUsage::EngUS) return std::u16string(s);
  if (!FTranslator) FTranslator = std::make_shared<const TSpellingTranslator>(FEnglishTranslations);
  return FTranslator->Translate(s, lang, tag);
}

std::u16string TWordMorpher::RespellEnglish(
    std::u16string_view s, TWordUsage lang,
    const std::function<std::u16string_view(std::u16string_view, std::u16string_view)>& choose) {
  // Unlike TranslateEnglish, US is not skipped: choose picks the spelling of every pair, for US
  // readers too.
  if (EnglishTranslations().empty()) return std::u16string(s);
  if (!FTranslator) FTranslator = std::make_shared<const TSpellingTranslator>(FEnglishTranslations);
  return FTranslator->Respell(s, lang, choose);
}

void TWordMorpher::ClearTranslator() { FTranslator.reset(); }

void TWordMorpher::SetEnglishTranslations(TSharedText pairs) {
  FEnglishTranslations = std::move(pairs);
  // Resetting the translator forces a rebuild from the new pairs on the next translation.
  FTranslator.reset();
}

}  // namespace lexivo
