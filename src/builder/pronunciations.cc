// The pronunciation stage: reads CMU, asks espeak-ng for the words that may need it, and
// stores each headword's code.
//
// espeak-ng is loaded at run time, and only by a build that uses it: linked in, it would
// bring its audio and display libraries into every lookup's start-up.

#include "builder/pronunciations.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "builder/pron_codes.h"
#include "builder/source_file.h"
#include "lexical/errors.h"
#include "platform/linux/espeak_library.h"
#include "util/text.h"

namespace lexivo {
namespace {

constexpr size_t kMaxPhraseWords = 3;
constexpr size_t kMaxPronBytes = 255;  // ShortAnsi

// The process's espeak-ng engine, set up for phoneme output. One at a time.
class TEspeak {
 public:
  TEspeak() : FApi(Load()) {
    if (FApi.Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT) < 0)
      throw ELxError("espeak-ng: cannot start (is espeak-ng-data installed?)");
  }
  ~TEspeak() { FApi.Terminate(); }
  TEspeak(const TEspeak&) = delete;
  TEspeak& operator=(const TEspeak&) = delete;

  // Debian 12's espeak-ng finds "en-gb" by its language, not by name; try both.
  void SetVoice(const char* language) {
    espeak_VOICE voice{};
    voice.languages = language;
    if (FApi.SetVoiceByProperties(&voice) != EE_OK && FApi.SetVoiceByName(language) != EE_OK)
      throw ELxError(std::string("espeak-ng: no voice for ") + language);
  }

  // The mnemonics of `word` (UTF-8), phonemes separated by "_", words by blanks.
  std::string Phonemes(const std::string& word) {
    constexpr int kMode = espeakPHONEMES_SHOW | ('_' << 8);
    constexpr int kMaxClauses = 16;  // a word is one clause; the bound only guards the loop
    std::string out;
    const void* text = word.c_str();
    for (int clause = 0; text && clause < kMaxClauses; ++clause) {
      const char* ph = FApi.TextToPhonemes(&text, espeakCHARS_UTF8, kMode);
      if (!ph) break;
      if (!out.empty()) out.push_back(' ');
      out += ph;
    }
    return out;
  }

 private:
  // The library, with the way out when it is missing.
  static const TEspeakLibrary& Load() {
    try {
      return LoadEspeakLibrary();
    } catch (const ELxError& e) {
      throw ELxError(std::string(e.what()) + ": install espeak-ng or build with --no-espeak");
    }
  }

  const TEspeakLibrary& FApi;
};

// A headword split into words and the separators between them ("hot dog", "well-known").
struct TPhrase {
  std::vector<std::u16string> Words;
  std::u16string Separators;
};

bool IsLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7);
}

bool SplitPhrase(const std::u16string& headword, TPhrase& phrase) {
  phrase = {};
  std::u16string word;
  for (char16_t c : headword) {
    if (c == u' ' || c == u'-') {
      if (word.empty()) return false;
      phrase.Words.push_back(std::move(word));
      word.clear();
      phrase.Separators.push_back(c);
    } else if (IsLetter(c)) {
      word.push_back(c);
    } else {
      return false;
    }
  }
  if (word.empty()) return false;
  phrase.Words.push_back(std::move(word));
  return phrase.Words.size() <= kMaxPhraseWords;
}

struct TCmuIndex {
  std::unordered_map<std::string, std::vector<TCmuEntry>> Entries;  // by lower-case word
  const std::vector<TCmuEntry>* Find(const std::u16string& word) const {
    auto it = Entries.find(U8(LowerCase(word)));
    return it == Entries.end() ? nullptr : &it->second;
  }
};

TCmuIndex ReadCmu(const std::string& path) {
  const std::string text = ReadSourceFile(path);
  TCmuIndex index;
  int64_t line_no = 0;
  TCmuEntry entry;
  for (std::string_view line : SourceLines(text)) {
    ++line_no;
    if (ParseCmuLine(line, entry, path, line_no))
      index.Entries[U8(LowerCase(Utf8ToUtf16(entry.Word)))].push_back(entry);
  }
  if (index.Entries.empty()) throw ELxError(path + ": no entries");
  return index;
}

bool CmuTagPos(std::string_view tag, TWordType& pos) {
  if (tag == "n") pos = TWordType::Noun;
  else if (tag == "v") pos = TWordType::Verb;
  else if (tag == "j") pos = TWordType::Adj;
  else if (tag == "dt") pos = TWordType::Other;
  else return false;
  return true;
}

// CMU's codes of one word by part of speech: `General` for untagged entries, `ByPos` for
// those tagged noun, verb, adjective or determiner, in file order.
struct TCmuWord {
  std::vector<std::u16string> General;
  std::vector<std::pair<TWordType, std::vector<std::u16string>>> ByPos;

  explicit TCmuWord(const std::vector<TCmuEntry>& entries) {
    std::vector<std::u16string> other;  // tags we do not use ("v_p": the past tense of lead)
    for (const TCmuEntry& e : entries) {
      TWordType pos;
      std::vector<std::u16string>* list = &other;
      if (e.Pos == "nil") {
        list = &General;
      } else if (CmuTagPos(e.Pos, pos)) {
        auto it = std::find_if(ByPos.begin(), ByPos.end(), [&](const auto& p) { return p.first == pos; });
        if (it == ByPos.end()) it = ByPos.insert(ByPos.end(), {pos, {}});
        list = &it->second;
      }
      if (std::find(list->begin(), list->end(), e.Code) == list->end()) list->push_back(e.Code);
    }
    if (General.empty() && ByPos.empty()) General = other;
  }
  const std::vector<std::u16string>& For(TWordType pos) const {
    for (const auto& [p, codes] : ByPos)
      if (p == pos) return codes;
    return General.empty() ? ByPos.front().second : General;
  }
  const std::vector<std::u16string>& Any() const { return General.empty() ? ByPos.front().second : General; }
};

struct TEspeakCodes {
  std::u16string US, GB;
};

// The stored text of a word's alternatives: "na1:na2", or "na1:na2|gb1:gb2" when any
// alternative has a British form.
std::u16string Render(const std::vector<TVarietyPron>& alternatives) {
  std::u16string na, gb;
  bool british = false;
  for (const TVarietyPron& p : alternatives) {
    if (!na.empty()) {
      na.push_back(u':');
      gb.push_back(u':');
    }
    na += p.NAmer;
    gb += p.Brit.empty() ? p.NAmer : p.Brit;
    british = british || !p.Brit.empty();
  }
  return british ? na + u'|' + gb : na;
}

class TPronouncer {
 public:
  TPronouncer(const TCmuIndex& cmu, const std::unordered_map<std::u16string, TEspeakCodes>& espeak)
      : FCmu(cmu), FEspeak(espeak) {}

  TVarietyPron Merge(const std::u16string& na, const std::u16string& word) const {
    auto it = FEspeak.find(LowerCase(word));
    if (it == FEspeak.end()) return {na, {}};
    return MergeVarieties(na, it->second.US, it->second.GB);
  }

  std::u16string EspeakUS(const std::u16string& word) const {
    auto it = FEspeak.find(LowerCase(word));
    return it == FEspeak.end() ? std::u16string() : it->second.US;
  }

  std::u16string RenderCodes(const std::vector<std::u16string>& codes, const std::u16string& word) const {
    std::vector<TVarietyPron> alternatives;
    for (const std::u16string& c : codes) alternatives.push_back(Merge(c, word));
    return Render(alternatives);
  }

  // The pronunciation of a phrase's word regardless of part of speech; empty when unknown.
  TVarietyPron Word(const std::u16string& word) const {
    const std::vector<TCmuEntry>* entries = FCmu.Find(word);
    std::u16string na = entries ? TCmuWord(*entries).Any().front() : EspeakUS(word);
    if (na.empty()) return {};
    return Merge(na, word);
  }

 private:
  const TCmuIndex& FCmu;
  const std::unordered_map<std::u16string, TEspeakCodes>& FEspeak;
};

bool FitsShortAnsi(const std::u16string& pron) {
  return FitsCp1252(pron) && Utf16ToCp1252(pron).size() <= kMaxPronBytes;
}

// Stores `pron` for the record (`pos` absent) or as the override of `pos`; counts and
// drops a text the record cannot hold.
bool StorePron(TLexicon& lex, TBuildHeadword& h, const std::u16string& pron, const TWordType* pos) {
  if (!FitsShortAnsi(pron)) {
    lex.Limits.Count("pronunciation over 255 bytes (dropped)");
    return false;
  }
  if (!pos) {
    h.Pron = pron;
    return true;
  }
  auto it = std::find_if(h.Overrides.begin(), h.Overrides.end(), [&](const TBuildOverride& o) { return o.Pos == *pos; });
  if (it == h.Overrides.end()) it = h.Overrides.insert(h.Overrides.end(), TBuildOverride{*pos, {}, 0});
  it->Pron = pron;
  return true;
}

// A single word: CMU's entries by part of speech, or espeak's. The record holds the
// pronunciation of the part of speech with the most senses; other parts of speech that
// CMU pronounces differently get an override.
bool PronounceWord(TLexicon& lex, TBuildHeadword& h, const TPronouncer& pronouncer, const TCmuIndex& cmu) {
  const std::vector<TCmuEntry>* entries = cmu.Find(h.Word);
  if (!entries) {
    const std::u16string us = pronouncer.EspeakUS(h.Word);
    return !us.empty() && StorePron(lex, h, pronouncer.RenderCodes({us}, h.Word), nullptr);
  }
  const TCmuWord word(*entries);
  std::vector<std::pair<TWordType, int>> counts;  // in order of first sense
  for (int s : h.Senses) {
    const TWordType pos = lex.Synsets[s].Pos;
    auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == pos; });
    if (it == counts.end()) counts.emplace_back(pos, 1);
    else ++it->second;
  }
  if (counts.empty()) return StorePron(lex, h, pronouncer.RenderCodes(word.Any(), h.Word), nullptr);
  const auto main = std::max_element(counts.begin(), counts.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  const std::vector<std::u16string>& record = word.For(main->first);
  bool stored = StorePron(lex, h, pronouncer.RenderCodes(record, h.Word), nullptr);
  for (const auto& [pos, n] : counts) {
    const std::vector<std::u16string>& codes = word.For(pos);
    if (codes != record) stored = StorePron(lex, h, pronouncer.RenderCodes(codes, h.Word), &pos) || stored;
  }
  return stored;
}

// Inside a phrase the little words are said weakly ("capital of Spain": uv, not úv),
// the same in every variety; dictionaries give them in their strong, stressed form.
constexpr std::pair<std::u16string_view, std::u16string_view> kWeakForms[] = {
    {u"a", u"u"},     {u"an", u"un"},   {u"and", u"und"}, {u"as", u"uz"},     {u"at", u"ut"},
    {u"for", u"fu5"}, {u"from", u"frum"}, {u"of", u"uv"}, {u"or", u"u5"},     {u"than", u"Dun"},
    {u"the", u"Du"},  {u"to", u"tu"},
};

bool PronouncePhrase(TLexicon& lex, TBuildHeadword& h, const TPhrase& phrase, const TPronouncer& pronouncer) {
  std::u16string na, gb;
  bool british = false;
  for (size_t i = 0; i < phrase.Words.size(); ++i) {
    const std::u16string lower = LowerCase(phrase.Words[i]);
    const auto weak = std::find_if(std::begin(kWeakForms), std::end(kWeakForms),
                                   [&](const auto& w) { return w.first == lower; });
    const TVarietyPron p = weak != std::end(kWeakForms) ? TVarietyPron{std::u16string(weak->second), {}}
                                                        : pronouncer.Word(phrase.Words[i]);
    if (p.NAmer.empty()) return false;
    if (i > 0) {
      na.push_back(phrase.Separators[i - 1]);
      gb.push_back(phrase.Separators[i - 1]);
    }
    na += p.NAmer;
    gb += p.Brit.empty() ? p.NAmer : p.Brit;
    british = british || !p.Brit.empty();
  }
  return StorePron(lex, h, british ? na + u'|' + gb : na, nullptr);
}

// espeak's US and British codes of every word that may need them.
std::unordered_map<std::u16string, TEspeakCodes> RunEspeak(const std::set<std::u16string>& words,
                                                           const TBuildProgress& progress) {
  std::unordered_map<std::u16string, TEspeakCodes> codes;
  TEspeak espeak;
  const int64_t total = static_cast<int64_t>(words.size()) * 2;
  int64_t done = 0;
  for (int voice = 0; voice < 2; ++voice) {
    espeak.SetVoice(voice == 0 ? "en-us" : "en-gb");
    for (const std::u16string& w : words) {
      const std::string phonemes = espeak.Phonemes(U8(w));
      std::u16string code;
      for (const std::string& part : SplitAt(phonemes, ' ')) {
        if (part.empty()) continue;
        const std::u16string c = EspeakToCode(part);
        if (c.empty()) {
          code.clear();
          break;
        }
        if (!code.empty()) code.push_back(u' ');
        code += c;
      }
      (voice == 0 ? codes[w].US : codes[w].GB) = std::move(code);
      if (progress && ++done % 5000 == 0) progress("pronunciations (espeak-ng)", done, total);
    }
  }
  return codes;
}

}  // namespace

int64_t AddPronunciations(TLexicon& lex, const TBuildOptions& options, const TBuildProgress& progress) {
  const TCmuIndex cmu = ReadCmu(options.CmuDict);

  std::vector<std::pair<TBuildHeadword*, TPhrase>> pending;
  std::set<std::u16string> words;
  for (auto& [key, h] : lex.Headwords) {
    TPhrase phrase;
    if (!SplitPhrase(h.Word, phrase)) continue;
    for (const std::u16string& w : phrase.Words) words.insert(LowerCase(w));
    pending.emplace_back(&h, std::move(phrase));
  }
  std::unordered_map<std::u16string, TEspeakCodes> espeak;
  if (options.UseEspeak) espeak = RunEspeak(words, progress);

  const TPronouncer pronouncer(cmu, espeak);
  int64_t given = 0, done = 0;
  for (auto& [h, phrase] : pending) {
    const bool ok = phrase.Words.size() == 1 ? PronounceWord(lex, *h, pronouncer, cmu)
                                             : PronouncePhrase(lex, *h, phrase, pronouncer);
    if (ok) ++given;
    if (progress && ++done % 10000 == 0) progress("pronunciations", done, static_cast<int64_t>(pending.size()));
  }
  return given;
}

}  // namespace lexivo
