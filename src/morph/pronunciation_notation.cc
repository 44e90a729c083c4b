// The stored code has one character per sound. Most characters map to a fixed symbol and
// an example word in which the sound is marked with "<" ">" (the marks are removed from
// the key shown). A few depend on the variety: "5" is an r that only rhotic accents
// sound, "1" a "yoo" that North America says "oo", "F" the vowel of "air", "H" the
// vowel of "power" and "o" the vowel of "law", which British respelling writes "or".
// Where a rule speaks of the end of the code it means the end of each alternative, so
// that "ka5:k35" shows the final r of both.

#include "morph/pronunciation_notation.h"

#include <vector>

#include "util/text.h"

namespace lexivo {
namespace {

enum class TVarietyGroup { British, NorthAmerican, Neutral };

TVarietyGroup GroupOf(TWordUsage variety) {
  switch (variety) {
    case TWordUsage::EngUK:
    case TWordUsage::EngAU:
    case TWordUsage::EngNZ:
      return TVarietyGroup::British;
    case TWordUsage::EngUS:
    case TWordUsage::EngCA:
      return TVarietyGroup::NorthAmerican;
    default:
      return TVarietyGroup::Neutral;
  }
}

struct TSymbol {
  char16_t Code;
  std::u16string_view Symbol;
  std::u16string_view KeyWord;  // empty: the sound needs no example
};

constexpr TSymbol kSymbols[] = {
    {u'2', u"ee", u"sl<ee>p"},
    {u'3', u"aa", u"<a>rm"},
    {u'4', u"oo", u"f<oo>d"},
    {u'6', u"\u00F3w", u"c<o>ld"},
    {u'7', u"eh", u"<ai>r"},
    {u'A', u"ey", u"d<ay>"},
    {u'C', u"ch", u""},
    {u'D', u"dh", u"<th>at"},
    {u'E', u"eu", u"coiff<eu>r"},
    {u'F', u"ehr", u"<air>"},
    {u'I', u"I", u"<eye>"},
    {u'J', u"\u00FBr", u"t<our>"},
    {u'K', u"I(-u)r", u"f<ire>"},
    {u'L', u"o\u00D1", u"croiss<an>t"},
    {u'M', u"a\u00D1", u"mel<an>ge"},
    {u'N', u"ng", u"si<ng>"},
    {u'O', u"ow", u"<ow>n"},
    {u'P', u"or", u"f<or>"},
    {u'R', u"ur", u"t<ur>n"},
    {u'S', u"sh", u""},
    {u'T', u"th", u""},
    {u'U', u"eer", u"h<ere>"},
    {u'W', u"aw", u"n<ow>"},
    {u'X', u"xh", u"ba<ch>"},
    {u'Y', u"oy", u"b<oy>"},
    {u'Z', u"zh", u"mea<s>ure"},
    {u'`', u",", u""},
    {u'a', u"a", u"f<a>t"},
    {u'e', u"e", u"<e>gg"},
    {u'i', u"i", u"s<i>t"},
    {u'u', u"u", u"<a>gree"},
    {u'\u00E3', u"\u00E3", u"p<a>st"},
    {u'\u00F3', u"\u00F3", u"<o>n"},
    {u'\u00FA', u"\u00FA", u"<u>p"},
    {u'\u00FB', u"\u00FB", u"p<u>t"},
};

constexpr std::u16string_view kPowerKey = u"p<ower>";
constexpr size_t kKeyWrap = 40;

// True when position `i` of `code` is the last of its alternative.
bool EndsForm(std::u16string_view code, size_t i) {
  return i + 1 >= code.size() || code[i + 1] == u':' || code[i + 1] == u'|';
}

// The code with the variety's substitutions made: the "yoo" sound, the British "air"
// with its optional final r, and the North American "a" of "past".
std::u16string Substitute(std::u16string_view code, TVarietyGroup group) {
  std::u16string out;
  out.reserve(code.size() + 8);
  for (size_t i = 0; i < code.size(); ++i) {
    const char16_t c = code[i];
    switch (group) {
      case TVarietyGroup::British:
        if (c == u'1') out += u"y4";
        else if (c == u'F') out += EndsForm(code, i) ? u"7(r)" : u"7";
        else out += c;
        break;
      case TVarietyGroup::NorthAmerican:
        out += c == u'1' ? u'4' : c == u'\u00E3' ? u'a' : c;
        break;
      case TVarietyGroup::Neutral:
        if (c == u'1') out += u"(y)4";
        else out += c;
        break;
    }
  }
  return out;
}

bool NoSpaceAfter(char16_t c) {
  return IsBlank(c) || c == u'\'' || c == u'(' || c == u',' || c == u'[' || c == u']' || c == u'`';
}

// Builds the respelling, the spaced-out text and the key in one walk over the code.
class TRenderer {
 public:
  void Emit(std::u16string_view symbol, std::u16string_view key_word, char16_t next) {
    Pron += symbol;
    Spaced += symbol;
    if (!NoSpaceAfter(Spaced.back()) && next != u')') Spaced += u' ';
    if (key_word.empty()) return;
    for (std::u16string_view used : FUsed)
      if (used == key_word) return;
    FUsed.push_back(key_word);
    if (Key.size() > FWrap) {
      Key += u'\n';
      FWrap += kKeyWrap;
    }
    Key += u'/';
    Key += symbol;
    Key += u"/ ";
    Key += key_word;
    Key += u' ';
  }

  std::u16string Pron, Spaced, Key;

 private:
  std::vector<std::u16string_view> FUsed;
  size_t FWrap = kKeyWrap;
};

}  // namespace

std::u16string SelectPronunciationVariant(std::u16string_view code, TWordUsage variety) {
  const size_t bar = code.find(u'|');
  if (bar == std::u16string_view::npos) return std::u16string(code);
  switch (GroupOf(variety)) {
    case TVarietyGroup::British:
      return std::u16string(code.substr(bar + 1));
    case TVarietyGroup::NorthAmerican:
      return std::u16string(code.substr(0, bar));
    case TVarietyGroup::Neutral:
      break;
  }
  return std::u16string(code);
}

TPronunciationText FormatPronunciation(std::u16string_view stored, TWordUsage variety, bool key_only) {
  const TVarietyGroup group = GroupOf(variety);
  const bool british = group == TVarietyGroup::British;
  const std::u16string code = Substitute(stored, group);
  TRenderer r;
  std::u16string_view suffix;
  for (size_t i = 0; i < code.size(); ++i) {
    const char16_t c = code[i];
    const char16_t next = i + 1 < code.size() ? code[i + 1] : u'\0';
    const bool last = EndsForm(code, i);
    switch (c) {
      case u'5':
        if (group == TVarietyGroup::NorthAmerican) r.Emit(u"r", {}, next);
        else if (!british || last) r.Emit(u"(r)", {}, next);
        break;
      case u'H':
        r.Emit(!british ? u"aw(-u)r" : last ? u"a\u00B7wu(r)" : u"a\u00B7wu", kPowerKey, next);
        break;
      case u'o':
        if (british && (last || next != u'r')) r.Emit(u"or", u"f<or>", next);
        else r.Emit(u"o", u"l<aw>", next);
        break;
      case u':':
        r.Pron += u" or ";
        r.Spaced += u'\n';
        break;
      case u'|':
        r.Pron += kNorthAmericanMark;
        r.Spaced += u"[N. Amer]\n";
        suffix = u" [Brit]";
        break;
      default: {
        const TSymbol* found = nullptr;
        for (const TSymbol& s : kSymbols)
          if (s.Code == c) {
            found = &s;
            break;
          }
        if (found) r.Emit(found->Symbol, found->KeyWord, next);
        else r.Emit(std::u16string_view(&code[i], 1), {}, next);
        break;
      }
    }
  }

  TPronunciationText text;
  text.Pron = std::move(r.Pron);
  text.Pron += suffix;
  std::erase_if(r.Key, [](char16_t c) { return c == u'<' || c == u'>'; });
  const std::u16string key = Trim(r.Key);
  if (key_only) {
    text.Hint = u"Key: " + key;
  } else {
    text.Hint = Trim(r.Spaced);
    text.Hint += suffix;
    if (!key.empty()) text.Hint += u"\n\nKey: " + key;
  }
  return text;
}

}  // namespace lexivo
