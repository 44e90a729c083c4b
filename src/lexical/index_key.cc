#include "lexical/index_key.h"

#include "util/icu_functions.h"
#include "util/text.h"

namespace lexivo {

namespace {

constexpr std::array<char16_t, 256> BuildIndexFoldTable() {
  std::array<char16_t, 256> t{};
  auto fill = [&t](int from, int to, char16_t v) {
    for (int c = from; c <= to; ++c) t[c] = v;
  };
  for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<char16_t>(c);
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<char16_t>(c);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<char16_t>(c - 0x20);
  t[0xB2] = u'2';
  t[0xB3] = u'3';
  t[0xB5] = 0xB5;
  fill(0xC0, 0xC5, u'A');
  fill(0xE0, 0xE5, u'A');
  t[0xC7] = t[0xE7] = u'C';
  fill(0xC8, 0xCB, u'E');
  fill(0xE8, 0xEB, u'E');
  fill(0xCC, 0xCF, u'I');
  fill(0xEC, 0xEF, u'I');
  t[0xD0] = u'D';
  t[0xD1] = t[0xF1] = u'N';
  fill(0xD2, 0xD6, u'O');
  fill(0xF2, 0xF6, u'O');
  t[0xD8] = t[0xF8] = u'O';
  fill(0xD9, 0xDC, u'U');
  fill(0xF9, 0xFC, u'U');
  t[0xDD] = t[0xFD] = t[0xFF] = t[0x9F] = u'Y';
  t[0xDE] = 0xDE;
  t[0xFE] = 0xFE;
  // Windows-1252 positions of Š š Ž ž Ÿ. Indexed by UTF-16 code unit they only meet C1
  // controls; the letters themselves reach S, Z and Y through transliteration.
  t[0x8A] = t[0x9A] = u'S';
  t[0x8E] = t[0x9E] = u'Z';
  return t;
}

// The key text of each code unit up to U+00FF, upper-casing included, so the common
// path is one table look-up per character. Æ and ß expand to two letters; "[" is
// handled by the caller.
struct TLatin1Key {
  char16_t first = 0;
  char16_t second = 0;
};

constexpr std::array<TLatin1Key, 256> BuildLatin1Keys(const std::array<char16_t, 256>& fold) {
  std::array<TLatin1Key, 256> t{};
  for (int c = 0; c < 256; ++c) {
    int up = c;
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) up = c - 0x20;
    if (up == 0xC6) {
      t[c] = {u'A', u'E'};
    } else if (up == 0xDF) {
      t[c] = {u'S', u'S'};
    } else {
      // ÿ upper-cases to Ÿ (U+0178), whose transliteration Y is also what the fold
      // table gives for ÿ.
      t[c] = {fold[up], 0};
    }
  }
  return t;
}

constexpr std::array<TLatin1Key, 256> kLatin1Keys = BuildLatin1Keys(BuildIndexFoldTable());

void AppendLatin1(char16_t c, std::u16string& key) {
  const TLatin1Key& k = kLatin1Keys[c];
  if (k.first) key.push_back(k.first);
  if (k.second) key.push_back(k.second);
}

// Characters above U+00FF: the ligatures and spacing the key knows by name, then the
// best-fit ASCII spelling, folded like any other text; a character without one stays.
void AppendWide(char16_t c, std::u16string& key) {
  if ((c >= 0x2000 && c <= 0x2011) || c == 0x202F) return;
  const char16_t* named = nullptr;
  switch (c) {
    case 0x0152: named = u"OE"; break;
    case 0x1D6B: named = u"UE"; break;
    case 0xFB00: named = u"FF"; break;
    case 0xFB01: named = u"FI"; break;
    case 0xFB02: named = u"FL"; break;
    case 0xFB03: named = u"FFI"; break;
    case 0xFB04: named = u"FFL"; break;
    case 0xFB05: named = u"FT"; break;
    case 0xFB06: named = u"ST"; break;
    case 0xE70E: named = u"TT"; break;
    default: break;
  }
  if (named) {
    key.append(named);
    return;
  }
  std::u16string ascii;
  if (!BestFitAscii(c, ascii)) {
    key.push_back(c);
    return;
  }
  // Every character of the spelling is folded, a lone one and each of several alike,
  // so that "…" drops out like "..." and keys never hold lower case or punctuation
  // that a second pass would change.
  for (char16_t a : ascii) {
    if (char16_t f = IndexFoldTable[a]) key.push_back(f);
  }
}

// Canonical composition, so that a base letter followed by combining accents folds
// like the precomposed letter. Input that ICU cannot normalise is walked as it is.
std::u16string Compose(std::u16string text) {
  const TIcuFunctions* icu = IcuFunctions();
  if (icu == nullptr) return text;
  UErrorCode err = U_ZERO_ERROR;
  const UNormalizer2* nfc = icu->NfcInstance(&err);
  if (U_FAILURE(err)) return text;
  const auto len = static_cast<int32_t>(text.size());
  if (icu->IsNormalized(nfc, text.data(), len, &err) || U_FAILURE(err)) return text;
  err = U_ZERO_ERROR;
  const int32_t needed = icu->Normalize(nfc, text.data(), len, nullptr, 0, &err);
  if (err != U_BUFFER_OVERFLOW_ERROR) return text;
  std::u16string out(static_cast<size_t>(needed), u'\0');
  err = U_ZERO_ERROR;
  icu->Normalize(nfc, text.data(), len, out.data(), needed, &err);
  if (U_FAILURE(err)) return text;
  return out;
}

bool HasNonBlank(std::u16string_view word) {
  for (char16_t c : word) {
    if (!IsBlank(c)) return true;
  }
  return false;
}

}  // namespace

constinit const std::array<char16_t, 256> IndexFoldTable = BuildIndexFoldTable();

std::u16string MakeIndexKey(std::u16string_view word) {
  std::u16string key;
  key.reserve(word.size());
  bool wide = false;
  for (char16_t c : word) {
    if (c > 0xFF) {
      wide = true;
      break;
    }
    if (c == u'[') break;
    AppendLatin1(c, key);
  }
  if (wide) {
    key.clear();
    for (char16_t c : Compose(UpperCase(word))) {
      if (c == u'[') break;
      if (c <= 0xFF) {
        AppendLatin1(c, key);
      } else {
        AppendWide(c, key);
      }
    }
  }
  if (key.empty() && HasNonBlank(word)) return std::u16string(word);
  return key;
}

bool IsIndexLetterOrDigit(char16_t c) { return c > 0xFF || IndexFoldTable[c] != 0; }

}  // namespace lexivo
