/*
 * Reads and writes one synset record and keeps its parsed words, definition, label, examples and
 * links in TSynset's public fields. The record is a coded list of link kinds and word numbers,
 * then a 3-byte target per link, then substitution-compressed text ended by a 0 byte.
 * LoadFromStream decodes the links, then does one of three things with the text: keeps it
 * compressed, expands only the word list, or expands all of it for ParseText to split into words,
 * label, definition and examples. SaveToStream goes the other way through BuildText, which checks
 * that every field would parse back unchanged, and it writes to the caller's writer only once the
 * whole record has passed. SetKeyWord narrows Words and Links to the word the sense was reached
 * by. WordExamples filters and respells examples for one word and caches that list until the word
 * or language changes.
 */
#include "engine/synset.h"

#include <algorithm>
#include <optional>

#include "lexical/errors.h"
#include "lexical/index_key.h"
#include "morph/word_morpher.h"
#include "util/coding.h"
#include "util/text.h"

namespace lexivo {

namespace {

constexpr size_t npos = std::u16string_view::npos;

// True when `needle` occurs in `hay` (both upper-cased) with neither a letter nor a
// digit right before or after it. An empty needle never occurs.
bool ContainsWholeWord(std::u16string_view hay, std::u16string_view needle) {
  // With an empty needle, find would match at every position, so it is ruled out first.
  if (needle.empty()) return false;
  // Each search restarts one position past the previous hit, so overlapping hits are tried: in
  // "CARCAR CAR" the needle "CAR" fails at 0 and 3 (letters beside it) and succeeds at 7.
  for (size_t p = hay.find(needle); p != npos; p = hay.find(needle, p + 1)) {
    size_t end = p + needle.size();
    bool free_before = p == 0 || !IsIndexLetterOrDigit(hay[p - 1]);
    bool free_after = end >= hay.size() || !IsIndexLetterOrDigit(hay[end]);
    if (free_before && free_after) return true;
  }
  return false;
}

// Splits a tagged word at its first "^" into word and usage set.
TTaggedWord SplitTagged(std::u16string_view s) {
  // Only the first caret splits: "color^A^B" gives the word "color" and passes "A^B" to
  // LettersToUsages, whose result is masked to kAllUsagesMask; with no caret the usage set is 0.
  size_t caret = s.find(u'^');
  if (caret == npos) return {std::u16string(s), 0};
  return {std::u16string(s.substr(0, caret)), LettersToUsages(s.substr(caret + 1)) & kAllUsagesMask};
}

bool HasLineBreak(std::u16string_view s) { return s.find_first_of(u"\r\n") != npos; }

}  // namespace

void TSynset::Clear() {
  Definition.clear();
  Examples.clear();
  CustomTypeStr.clear();
  Words.clear();
  UnMappedWords.clear();
  FWordIds.clear();
  FKeyWord.clear();
  ReadDictData.clear();
  FKeyWordExamples.clear();
  FExamplesKeyWord.clear();
  // Resetting this makes the next WordExamples call rebuild even for the same word and language.
  FExamplesValid = false;
  WordLocale = 0;
  DerivedForm = TDerivedForm::Root;
}

int32_t TSynset::LoadFromStream(std::span<const uint8_t> buf, const TDataCompressor& comp) {
  Clear();
  Links.clear();
  // An empty span is refused before the decoder sees it.
  if (buf.empty()) ThrowCorrupt("synset record: no bytes");

  // Every link takes at least its 3-byte target, which bounds the kinds worth decoding.
  std::string syns, pts;
  // The code's length is not stored: the decoder gives it.
  const size_t code_len = TDataCompressor::DecompSynsAndPts(buf, syns, pts, buf.size() / 3);
  // Each link has one kind and two word numbers (from, to), so a consistent decode yields exactly
  // twice as many numbers as kinds.
  if (pts.size() != 2 * syns.size()) ThrowCorrupt("synset record: link word numbers do not match the links");
  size_t n = syns.size();
  size_t text_start = code_len + 3 * n;
  // Requiring text_start below the size leaves room for at least the terminating 0 byte.
  if (text_start >= buf.size()) ThrowCorrupt("synset record: links run past the end of the record");

  std::span<const uint8_t> tail = buf.subspan(text_start);
  // The text ends at the first 0 byte of the tail; anything after it belongs to whatever follows
  // the record.
  auto nul = std::find(tail.begin(), tail.end(), uint8_t{0});
  if (nul == tail.end()) ThrowCorrupt("synset record: text has no end");
  size_t text_len = static_cast<size_t>(nul - tail.begin());

  Links.resize(n);
  for (size_t i = 0; i < n; ++i) {
    TPointRec& l = Links[i];
    const uint8_t* p = buf.data() + code_len + 3 * i;
    // Entries are matched by index i: kind i, numbers 2i and 2i+1, and the target at code_len +
    // 3i.
    l.PointerType = static_cast<TSynType>(static_cast<uint8_t>(syns[i]));
    l.PointFrom = static_cast<uint8_t>(pts[2 * i]);
    l.PointTo = static_cast<uint8_t>(pts[2 * i + 1]);
    l.Point = static_cast<int32_t>(DecodeLe24(p));
  }

  std::string_view raw(reinterpret_cast<const char*>(tail.data()), text_len);
  // DontExpandTextData keeps the compressed bytes in ReadDictData and parses nothing, so
  // UnMappedWords stays empty. WordsOnly fills only the word lists. Otherwise the whole text is
  // expanded and parsed.
  if (DontExpandTextData) {
    ReadDictData.assign(raw);
  } else if (WordsOnly) {
    // The words end at the first ":"; a text without one has none.
    if (const std::optional<std::string> words = comp.ExpandUntil(raw, ':')) ParseWords(Utf8ToUtf16(*words));
  } else {
    ParseText(Utf8ToUtf16(comp.Expand(raw)));
  }
  // The size counts the terminating 0 byte: kCurTypeOf in the tests gives 5 bytes of code and
  // target, 17 of text and 1, so 23.
  return static_cast<int32_t>(text_start + text_len + 1);
}

void TSynset::ParseText(std::u16string_view text) {
  std::u16string_view words;
  std::u16string_view def = text;
  // Only the first ':' separates words from the rest, so "w:time: a duration" keeps "time: a
  // duration" as its definition; without any ':' the whole text is the definition and there are no
  // words.
  size_t colon = text.find(u':');
  if (colon != npos) {
    words = text.substr(0, colon);
    def = text.substr(colon + 1);
  }

  // A label is taken only when the definition opens with '{' and a '}' follows; "{no closing
  // brace" stays in the definition as it is.
  if (!def.empty() && def[0] == u'{') {
    size_t close = def.find(u'}');
    if (close != npos) {
      CustomTypeStr = def.substr(1, close - 1);
      def = def.substr(close + 1);
    }
  }

  // Everything after the first line feed is examples, cut into lines by SplitLines; the definition
  // keeps only the first line.
  size_t lf = def.find(u'\n');
  if (lf != npos) {
    Examples = SplitLines(def.substr(lf + 1));
    def = def.substr(0, lf);
  }
  Definition = def;

  ParseWords(words);
  // A record with nothing after its ':' shows its words joined instead: "colour^BA;color^A^B:"
  // gets the definition "colour, color".
  if (Definition.empty()) {
    for (size_t i = 0; i < Words.size(); ++i) {
      if (i > 0) Definition += u", ";
      Definition += Words[i].Word;
    }
  }
}

// Appends to Words without clearing it, so it relies on Clear having run first, as LoadFromStream
// does.
void TSynset::ParseWords(std::u16string_view words) {
  // An empty word list has no words; inside a list, empty pieces keep their places so
  // that the links' word numbers still point at the right words.
  if (!words.empty())
    for (const std::u16string& piece : SplitAt(words, u';')) Words.push_back(SplitTagged(piece));
  // UnMappedWords keeps the stored order for good; SetKeyWord later removes the key word from
  // Words only.
  UnMappedWords = Words;
}

// Rebuilds the text ParseText reads from UnMappedWords, so the key word and the stored order come
// back; each check refuses through w.Fail a value that would parse back differently.
std::string TSynset::BuildText(const TByteWriter& w) const {
  std::u16string text;
  for (size_t i = 0; i < UnMappedWords.size(); ++i) {
    const TTaggedWord& tw = UnMappedWords[i];
    if (tw.Word.empty()) w.Fail("empty word");
    if (tw.Word.find_first_of(u";:^") != npos) w.Fail("word \"" + Utf16ToUtf8(tw.Word) + "\" holds \";\", \":\" or \"^\"");
    if (i > 0) text += u';';
    text += tw.Word;
    // Usage 0 writes no caret, matching the 0 SplitTagged gives an untagged word.
    if (tw.Usage != 0) {
      text += u'^';
      text += UsagesToLetters(tw.Usage);
    }
  }
  // The ':' is written even with no words, so a ':' inside the definition is never taken as the
  // end of a word list.
  text += u':';

  if (!CustomTypeStr.empty()) {
    if (CustomTypeStr.find(u'}') != npos || HasLineBreak(CustomTypeStr)) w.Fail("custom label with \"}\" or a line break");
    text += u'{';
    text += CustomTypeStr;
    text += u'}';
  } else if (!Definition.empty() && Definition[0] == u'{') {
    w.Fail("definition opening with \"{\" would read as a custom label");
  }

  if (Definition.find(u'\n') != npos) w.Fail("definition with a line break");
  text += Definition;
  for (const std::u16string& ex : Examples) {
    // An empty example may not come back: the parsing test shows a trailing empty line is dropped
    // on reading.
    if (ex.empty()) w.Fail("empty example");
    if (HasLineBreak(ex)) w.Fail("example with a line break");
    text += u'\n';
    text += ex;
  }

  std::string utf8 = Utf16ToUtf8(text);
  // The record ends at its first 0 byte, so a 0 character would cut the text short on reading.
  if (utf8.find('\0') != std::string::npos) w.Fail("text holds a 0 character");
  return utf8;
}

int32_t TSynset::SaveToStream(TByteWriter& s, const TDataCompressor& comp) const {
  // Written aside first so that a refused record leaves `s` as it was.
  std::string name = UnMappedWords.empty() ? std::string("(no words)") : Utf16ToUtf8(UnMappedWords[0].Word);
  // Every refusal quotes this name, for example synset "dog".
  TByteWriter w("synset \"" + name + "\"");

  std::string kinds, numbers;
  for (const TPointRec& l : Links) {
    auto kind = static_cast<uint8_t>(l.PointerType);
    // Kinds from kStoredLinkKinds up and word numbers above kMaxWordNumber (27) have no stored
    // form; 27 itself is accepted.
    if (kind >= kStoredLinkKinds) w.Fail("link kind " + std::to_string(kind) + " cannot be stored");
    if (l.PointFrom > kMaxWordNumber || l.PointTo > kMaxWordNumber)
      w.Fail("link word number above " + std::to_string(kMaxWordNumber));
    kinds.push_back(static_cast<char>(kind));
    numbers.push_back(static_cast<char>(l.PointFrom));
    numbers.push_back(static_cast<char>(l.PointTo));
  }
  // All kinds and numbers are coded together ahead of the targets, the order LoadFromStream reads
  // them in.
  w.WriteBytes(TDataCompressor::CompressSynsAndPts(kinds, numbers));
  for (const TPointRec& l : Links) w.Write3Byte(l.Point);

  std::string stored;
  // Kept compressed text is written back byte for byte; an empty ReadDictData falls back to
  // rebuilding the text from the fields.
  if (DontExpandTextData && !ReadDictData.empty()) {
    stored = ReadDictData;
    if (stored.find('\0') != std::string::npos) w.Fail("kept text holds a 0 byte");
  } else {
    std::string utf8 = BuildText(w);
    stored = comp.Compress(utf8);
    // The compressed text must hold no 0 byte and must expand to exactly the built UTF-8, or it
    // would read back differently under this table.
    if (stored.find('\0') != std::string::npos || comp.Expand(stored) != utf8)
      w.Fail("the substitution table does not reproduce the text");
  }
  w.WriteBytes(stored);
  w.WriteByte(0);

  // The limit is inclusive: 4096 bytes pass and 4097 are refused.
  if (w.Position() > static_cast<size_t>(kMaxSynsetRecord))
    w.Fail("record of " + std::to_string(w.Position()) + " bytes exceeds " + std::to_string(kMaxSynsetRecord));
  s.WriteBytes(w.Data());
  return static_cast<int32_t>(w.Position());
}

void TSynset::SetKeyWord(std::u16string_view value) {
  // Positions come from the stored order, which Words no longer has once a key word is
  // out of it, so a second call still finds the right word and links.
  auto by_word = [&](const TTaggedWord& t) { return t.Word == value; };
  // The exact spelling wins over the index-key match: with words a, b, c, "b" is found directly
  // and "B" only through MakeIndexKey.
  auto it = std::find_if(UnMappedWords.begin(), UnMappedWords.end(), by_word);
  if (it == UnMappedWords.end()) {
    std::u16string key = MakeIndexKey(value);
    it = std::find_if(UnMappedWords.begin(), UnMappedWords.end(),
                      [&](const TTaggedWord& t) { return MakeIndexKey(t.Word) == key; });
  }
  // The throw comes before any change, so Words, Links and the key word are untouched when no word
  // matches.
  if (it == UnMappedWords.end()) throw ELxKeyWordError();

  // PointFrom numbers stored words from 1, so "b" at index 1 gives from = 2 and keeps the links
  // from 0 and 2.
  int from = static_cast<int>(it - UnMappedWords.begin()) + 1;
  FKeyWord = it->Word;
  WordLocale = it->Usage;
  // Words is searched by the stored spelling, not by value; on a second call the word is already
  // gone and nothing is erased.
  auto in_words = std::find_if(Words.begin(), Words.end(), [&](const TTaggedWord& t) { return t.Word == FKeyWord; });
  if (in_words != Words.end()) Words.erase(in_words);
  // Links from other words are dropped for good; links of the whole synset (PointFrom 0) stay.
  std::erase_if(Links, [&](const TPointRec& l) { return l.PointFrom != 0 && l.PointFrom != from; });
}

TSynTypeSet TSynset::GetPointerTypes() const {
  TSynTypeSet set = 0;
  // Duplicate kinds set the same bit, so each kind appears once in the set.
  for (const TPointRec& l : Links) set |= SynTypeBit(l.PointerType);
  return set;
}

bool TSynset::HasLink(int32_t target, TSynType t) const {
  return std::any_of(Links.begin(), Links.end(),
                     [&](const TPointRec& l) { return l.Point == target && l.PointerType == t; });
}

TPointRec& TSynset::AddLink() { return Links.emplace_back(); }

void TSynset::DeleteLink(int i) {
  if (i < 0 || i >= NumPs()) throw ELxError("Invalid link number " + std::to_string(i));
  Links.erase(Links.begin() + i);
}

std::u16string TSynset::GetWordTypeStr() const {
  if (!CustomTypeStr.empty()) return CustomTypeStr;
  return WordTypeNames[static_cast<int>(WordType)];
}

std::u16string TSynset::GetShortWordTypeStr() const {
  if (!CustomTypeStr.empty()) return CustomTypeStr;
  return ShortWordTypeNames[static_cast<int>(WordType)];
}

void TSynset::SetTypeStr(std::u16string_view st) { WordType = ParseWordType(st, CustomTypeStr); }

// Indexes always refer to UnMappedWords, so they stay valid after SetKeyWord shortens Words.
size_t TSynset::StoredWord(int i) const {
  if (i < 0 || static_cast<size_t>(i) >= UnMappedWords.size())
    throw ELxError("Invalid word number " + std::to_string(i));
  return static_cast<size_t>(i);
}

TWordUsages TSynset::WordUsages(int i) const { return UnMappedWords[StoredWord(i)].Usage; }

void TSynset::SetWordUsages(int i, TWordUsages usages) { UnMappedWords[StoredWord(i)].Usage = usages; }

int32_t TSynset::WordId(int i) const {
  size_t k = StoredWord(i);
  // FWordIds may be empty or shorter than the word list, and a missing entry reads as -1.
  return k < FWordIds.size() ? FWordIds[k] : -1;
}

void TSynset::SetWordId(int i, int32_t id) {
  size_t k = StoredWord(i);
  // Growing to the word count fills unset ids with -1, so setting word 1 leaves word 2 reading -1.
  FWordIds.resize(UnMappedWords.size(), -1);
  FWordIds[k] = id;
}

void TSynset::UseTaggedWordsToWords() {
  for (TTaggedWord& t : UnMappedWords) {
    // Only entries still carrying a caret are re-split, and their usage set is replaced; the
    // others keep theirs: {"colour^B", 0} becomes "colour" with kUK while {"color", kUS} stays.
    if (t.Word.find(u'^') != npos) t = SplitTagged(t.Word);
  }
  Words = UnMappedWords;
}

std::u16string RespellExample(std::u16string_view stored, TWordMorpher& morpher, TWordUsage language,
                              const std::vector<std::u16string>& upper_forms) {
  auto is_form = [&upper_forms](std::u16string_view w) {
    return std::find(upper_forms.begin(), upper_forms.end(), UpperCase(w)) != upper_forms.end();
  };
  // For a word with two spellings, one that is among the headword's forms wins, the non-US one
  // first when both are; otherwise EngUS gets the US spelling and every other language the other.
  return morpher.RespellEnglish(stored, language, [&](std::u16string_view us, std::u16string_view other) {
    if (is_form(other)) return other;
    if (is_form(us)) return us;
    return language == TWordUsage::EngUS ? us : other;
  });
}

const std::vector<std::u16string>& TSynset::WordExamples(std::u16string_view word, TWordMorpher& morpher,
                                                         TWordUsage language, bool force_redo) {
  // Replacing Examples alone does not invalidate the cache; only another word, another language or
  // force_redo does.
  if (FExamplesValid && !force_redo && word == FExamplesKeyWord && language == FExamplesLanguage)
    return FKeyWordExamples;

  // Clearing validity first means a call that fails partway leaves no list marked valid for the
  // new word.
  FExamplesValid = false;
  FKeyWordExamples.clear();
  FExamplesKeyWord = word;
  FExamplesLanguage = language;

  // The word and its inflections, which an example must show (unless it has "^" or the
  // sense has no other word).
  std::vector<std::u16string> upper_forms;
  // An empty word adds no forms, so only a caret or a single-word synset keeps an example.
  if (!word.empty()) {
    upper_forms.push_back(UpperCase(word));
    std::vector<std::pair<std::u16string, TDerivedForm>> forms;
    morpher.GetDerivedForms(word, WordType, forms, /*plural_compounds=*/true);
    for (const auto& f : forms) upper_forms.push_back(UpperCase(f.first));
  }
  // Counts stored words, so a synset with one word keeps every example whatever it says.
  const bool single_word = UnMappedWords.size() == 1;
  // A phrase with a space turns off the duplicate check below.
  const bool one_word = word.find(u' ') == npos;

  for (const std::u16string& stored : Examples) {
    std::u16string ex = RespellExample(stored, morpher, language, upper_forms);
    bool keep = single_word || ex.find(u'^') != npos;
    if (!keep) {
      // Whole-word matching rejects "sidecar" and "autocar" for "car", but "a sidecar is no car
      // word" still passes through its standalone "car".
      const std::u16string upper_ex = UpperCase(ex);
      keep = std::any_of(upper_forms.begin(), upper_forms.end(),
                         [&](const std::u16string& f) { return ContainsWholeWord(upper_ex, f); });
    }
    if (!keep) continue;
    // Examples that open alike say the same thing about a single word; keep the first.
    if (one_word && !FKeyWordExamples.empty() &&
        std::u16string_view(ex).substr(0, 8) == std::u16string_view(FKeyWordExamples.back()).substr(0, 8))
      continue;
    // The check just above compares only the first 8 code units with the last kept example: "the
    // car is red" and "the car is blue" share "the car ", so the second is dropped.
    FKeyWordExamples.push_back(std::move(ex));
  }

  // "Auto[mobile]" fills carets with "Auto"; with no '[', find gives npos and the whole word is
  // used.
  std::u16string_view shown = word.substr(0, word.find(u'['));
  for (std::u16string& ex : FKeyWordExamples) {
    // The next search starts after the inserted text, so a caret inside the shown word is not
    // replaced again.
    for (size_t p = ex.find(u'^'); p != npos; p = ex.find(u'^', p + shown.size())) ex.replace(p, 1, shown);
  }
  FExamplesValid = true;
  return FKeyWordExamples;
}

}  // namespace lexivo
