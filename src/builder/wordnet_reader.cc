// ReadWordNet: WordNet 3.0's data.* files give the synsets (words, gloss, pointers); its
// index.* files list each lemma's synsets in sense order, which becomes the order of a
// headword's senses. The Debian package carries no index.sense, and the index files'
// order is the same sense-number order.
#include "builder/wordnet_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <unordered_map>

#include "builder/build_stages.h"
#include "builder/pointer_map.h"
#include "builder/source_file.h"
#include "builder/usage_domains.h"
#include "engine/synset.h"
#include "util/text.h"

namespace lexivo {

namespace {

// One WordNet part of speech: the suffix of its data and index files, the word type its synsets
// get, and the ss_type letter its lines must carry.
struct TPosFile {
  const char* Name;  // data.<Name>, index.<Name>
  TWordType Pos;
  char Letter;  // ss_type of its synsets (adjective files also hold "s")
};

// A file's position here is TRawSynset::File and the order in which Run reads the files, so
// synsets are appended noun, verb, adjective, adverb.
constexpr std::array<TPosFile, 4> kPosFiles = {{
    {"noun", TWordType::Noun, 'n'},
    {"verb", TWordType::Verb, 'v'},
    {"adj", TWordType::Adj, 'a'},
    {"adv", TWordType::Adv, 'r'},
}};

// Synsets are named by part of speech and offset; satellites share the adjectives' file.
int PosNumber(char letter) {
  // 's' maps to the same number as 'a', so satellite synsets and pointers to them use the key of
  // the adjective file; -1 marks a letter that callers reject.
  switch (letter) {
    case 'n':
      return 0;
    case 'v':
      return 1;
    case 'a':
    case 's':
      return 2;
    case 'r':
      return 3;
    default:
      return -1;
  }
}

// The part-of-speech number goes in the high 32 bits and the offset in the low ones, so equal
// offsets in different files never collide: noun 1740 gives 0x6CC, verb 1740 gives 0x1000006CC.
uint64_t SynsetKey(int pos_number, uint32_t offset) { return (static_cast<uint64_t>(pos_number) << 32) | offset; }

// Blank-separated fields of one line.
class TFields {
 public:
  TFields(std::string_view line, const std::string& path, size_t line_number)
      : line_(line), path_(path), line_number_(line_number) {}

  // Skips blanks, then returns up to the next blank without consuming it; a field missing at the
  // end of the line fails with "missing <what>".
  std::string_view Next(const char* what) {
    while (pos_ < line_.size() && line_[pos_] == ' ') ++pos_;
    size_t end = line_.find(' ', pos_);
    if (end == std::string_view::npos) end = line_.size();
    if (end == pos_) Fail(std::string("missing ") + what);
    std::string_view f = line_.substr(pos_, end - pos_);
    pos_ = end;
    return f;
  }

  uint32_t Number(const char* what, int base, uint32_t max) {
    std::string_view f = Next(what);
    uint32_t v = 0;
    // The whole field must parse in the given base and be at most max, so "12x", a negative value
    // or an overflow all fail; in base 16, "0a" gives 10.
    auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), v, base);
    if (ec != std::errc() || end != f.data() + f.size() || v > max)
      Fail(std::string("bad ") + what + " \"" + std::string(f) + "\"");
    return v;
  }

  // Everything after the current field, without the blank that separates it.
  std::string_view Rest() const {
    // Drops exactly one separating blank, so the gloss keeps the rest as written; min() guards the
    // end of the line.
    size_t p = pos_;
    if (p < line_.size() && line_[p] == ' ') ++p;
    return line_.substr(std::min(p, line_.size()));
  }

  [[noreturn]] void Fail(const std::string& what) const {
    ThrowSourceError(path_, static_cast<int64_t>(line_number_), what);
  }

 private:
  std::string_view line_;
  const std::string& path_;
  size_t line_number_;
  size_t pos_ = 0;
};

// A pointer as read, before its offset is resolved to a synset index; Source and Target are
// 1-based word numbers, and 0 stands for the whole synset.
struct TRawPointer {
  std::string Symbol;
  int PosNumber = 0;
  uint32_t Offset = 0;
  uint8_t Source = 0;
  uint8_t Target = 0;
};

// Kept beside each synset until ResolvePointers, because a pointer may name a synset that appears
// later in the same file or in another one.
struct TRawSynset {
  std::vector<TRawPointer> Pointers;
  size_t Line = 0;
  int File = 0;  // index into kPosFiles
};

// True for the two-space license lines at the head of every WordNet file.
bool IsHeaderLine(std::string_view line) { return line.empty() || line[0] == ' '; }

std::string TrimBlanks(std::string_view s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return "";
  size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

// Trims blanks and trailing ";" (a gloss may end with one).
std::string TrimPart(std::string_view s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return "";
  // Example: " a dog; " gives "a dog"; " ;" gives "", because no character other than ";" and
  // blanks remains.
  size_t e = s.find_last_not_of("; ");
  if (e == std::string_view::npos || e < b) return "";
  return std::string(s.substr(b, e - b + 1));
}

class TWordNetReader {
 public:
  TWordNetReader(TLexicon& lex, const TBuildOptions& options, const TBuildProgress& progress)
      : lex_(lex), options_(options), progress_(progress) {}

  // All four data files are read first so that progress can be reported against their total size.
  // Pointers are resolved only once every synset exists, the index files then fix sense order,
  // unindexed senses follow, and derived words come last because they need both links and senses.
  // Returns the number of synsets added.
  int64_t Run() {
    std::array<std::string, 4> texts;
    int64_t total = 0;
    for (size_t f = 0; f < kPosFiles.size(); ++f) {
      texts[f] = ReadSourceFile(DataPath(f));
      total += static_cast<int64_t>(texts[f].size());
    }
    // The lexicon may already hold synsets, so raw_[r] belongs to synset first_ + r.
    first_ = static_cast<int>(lex_.Synsets.size());
    int64_t done = 0;
    for (size_t f = 0; f < kPosFiles.size(); ++f) {
      ReadData(static_cast<int>(f), texts[f], done, total);
      done += static_cast<int64_t>(texts[f].size());
      // Frees each file's text once it is parsed.
      texts[f].clear();
      texts[f].shrink_to_fit();
    }
    ResolvePointers();
    raw_.clear();
    for (size_t f = 0; f < kPosFiles.size(); ++f) ReadIndex(static_cast<int>(f));
    AddUnindexedSenses();
    AddDerivedWords();
    if (progress_) progress_("WordNet", total, total);
    return static_cast<int64_t>(lex_.Synsets.size()) - first_;
  }

 private:
  std::string DataPath(size_t f) const { return options_.WordNetDir + "/data." + kPosFiles[f].Name; }
  std::string IndexPath(size_t f) const { return options_.WordNetDir + "/index." + kPosFiles[f].Name; }

  void ReadData(int file, std::string_view text, int64_t done, int64_t total) {
    const TPosFile& pf = kPosFiles[static_cast<size_t>(file)];
    const std::string path = DataPath(static_cast<size_t>(file));
    const std::vector<std::string_view> lines = SourceLines(text);
    size_t next_report = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      // The line views point into text, so this is the line's byte offset in the file.
      const size_t position = static_cast<size_t>(lines[i].data() - text.data());
      if (progress_ && position >= next_report) {
        progress_("WordNet", done + static_cast<int64_t>(position), total);
        // Reports at most about once per MiB of input, as a position within the total of all
        // files.
        next_report = position + (1u << 20);
      }
      if (IsHeaderLine(lines[i])) continue;
      // i + 1 is the 1-based line number used in error messages.
      ReadSynsetLine(file, pf, path, lines[i], i + 1);
    }
  }

  void ReadSynsetLine(int file, const TPosFile& pf, const std::string& path, std::string_view line, size_t n) {
    TFields f(line, path, n);
    uint32_t offset = f.Number("synset offset", 10, 99999999);
    // The lexicographer file number is read only to check it.
    f.Number("lexicographer file number", 10, 99);
    std::string_view ss_type = f.Next("synset type");
    const bool satellite = pf.Letter == 'a' && ss_type == "s";
    if (ss_type.size() != 1 || (ss_type[0] != pf.Letter && !satellite))
      f.Fail("synset type \"" + std::string(ss_type) + "\" in data." + pf.Name);
    // The word count is hexadecimal, as are lex_id and the source/target field below.
    uint32_t word_count = f.Number("word count", 16, 255);
    if (word_count == 0) f.Fail("synset without words");

    TBuildSynset s;
    s.Pos = pf.Pos;
    // The id is the part-of-speech name plus the line's first eight characters.
    s.SourceId = std::string(pf.Name) + " " + std::string(line.substr(0, 8));
    for (uint32_t i = 0; i < word_count; ++i) {
      std::string word = WordNetWord(f.Next("word"));
      if (word.empty()) f.Fail("empty word");
      s.Words.push_back({Utf8ToUtf16(word), 0});
      f.Number("lex_id", 16, 15);
    }

    TRawSynset raw;
    raw.Line = n;
    raw.File = file;
    uint32_t pointer_count = f.Number("pointer count", 10, 999);
    for (uint32_t i = 0; i < pointer_count; ++i) {
      TRawPointer p;
      p.Symbol = std::string(f.Next("pointer symbol"));
      p.Offset = f.Number("pointer offset", 10, 99999999);
      std::string_view pos = f.Next("pointer part of speech");
      p.PosNumber = pos.size() == 1 ? PosNumber(pos[0]) : -1;
      if (p.PosNumber < 0) f.Fail("pointer part of speech \"" + std::string(pos) + "\"");
      // Four hex digits: the high byte is the source word and the low byte the target word, so
      // "0103" is word 1 to word 3 and "0000" links whole synsets.
      uint32_t st = f.Number("pointer source/target", 16, 0xFFFF);
      p.Source = static_cast<uint8_t>(st >> 8);
      p.Target = static_cast<uint8_t>(st & 0xFF);
      // Only the source can be checked here; the target is checked in ResolvePointers, once its
      // synset is known.
      if (p.Source > word_count)
        f.Fail("pointer source word " + std::to_string(p.Source) + " of " + std::to_string(word_count));
      raw.Pointers.push_back(std::move(p));
    }
    if (pf.Pos == TWordType::Verb) {
      uint32_t frames = f.Number("frame count", 10, 99);
      for (uint32_t i = 0; i < frames; ++i) {
        if (f.Next("frame") != "+") f.Fail("frame without \"+\"");
        f.Number("frame number", 10, 99);
        f.Number("frame word number", 16, 255);
      }
    }
    if (f.Next("gloss bar") != "|") f.Fail("expected \"|\" before the gloss");

    std::string definition;
    std::vector<std::string> examples;
    SplitGloss(f.Rest(), definition, examples);
    s.Definition = Utf8ToUtf16(definition);
    for (const std::string& e : examples) s.Examples.push_back(Utf8ToUtf16(e));

    // The value is the index the synset is about to take; a second line with the same offset in
    // one file is an error.
    if (!index_.emplace(SynsetKey(PosNumber(pf.Letter), offset), static_cast<int>(lex_.Synsets.size())).second)
      f.Fail("synset offset " + std::to_string(offset) + " given twice");
    lex_.Synsets.push_back(std::move(s));
    raw_.push_back(std::move(raw));
  }

  int Find(int pos_number, uint32_t offset) const {
    auto it = index_.find(SynsetKey(pos_number, offset));
    return it == index_.end() ? -1 : it->second;
  }

  void ResolvePointers() {
    for (size_t r = 0; r < raw_.size(); ++r) {
      const TRawSynset& raw = raw_[r];
      // raw_ runs parallel to the synsets added from first_ on.
      const int self = first_ + static_cast<int>(r);
      const std::string path = DataPath(static_cast<size_t>(raw.File));
      for (const TRawPointer& p : raw.Pointers) {
        std::optional<TSynType> kind = LinkKindOfPointer(p.Symbol);
        if (!kind)
          ThrowSourceError(path, static_cast<int64_t>(raw.Line), "unknown pointer symbol \"" + p.Symbol + "\"");
        int target = Find(p.PosNumber, p.Offset);
        if (target < 0)
          ThrowSourceError(path, static_cast<int64_t>(raw.Line),
                           "pointer to missing synset " + std::to_string(p.Offset));
        const TBuildSynset& t = lex_.Synsets[static_cast<size_t>(target)];
        // Target 0 means the whole synset, so only numbers above the word count fail.
        if (p.Target > t.Words.size())
          ThrowSourceError(path, static_cast<int64_t>(raw.Line),
                           "pointer target word " + std::to_string(p.Target) + " of " + std::to_string(t.Words.size()));
        // Domain labels are applied before the word-number check below, so they still take effect
        // when the link itself is dropped; the domain is named by the target's first word.
        if (IsUsageDomainPointer(p.Symbol)) ApplyDomainUsage(self, p.Source, UsageOfDomain(t.Words[0].Word));
        // The link code holds word numbers up to 27 only; such a link cannot be stored.
        if (p.Source > kMaxWordNumber || p.Target > kMaxWordNumber) {
          lex_.Limits.Count("link word number above 27 (link left out)");
          continue;
        }
        // The link stores the resolved synset index, not the file offset.
        lex_.Synsets[static_cast<size_t>(self)].Links.push_back({*kind, target, p.Source, p.Target});
      }
    }
  }

  // A domain pointer of the whole synset labels all its words; a lexical one only its
  // source word.
  void ApplyDomainUsage(int synset, uint8_t source, TWordUsages usage) {
    if (usage == 0) return;
    std::vector<TTaggedWord>& words = lex_.Synsets[static_cast<size_t>(synset)].Words;
    if (source == 0) {
      for (TTaggedWord& w : words) w.Usage |= usage;
    } else {
      // Source was checked against the word count at parse time, so source - 1 is in range.
      words[source - 1u].Usage |= usage;
    }
  }

  // Each lemma line lists its synsets in sense order, and AddSense appends them in that order.
  void ReadIndex(int file) {
    const TPosFile& pf = kPosFiles[static_cast<size_t>(file)];
    const std::string path = IndexPath(static_cast<size_t>(file));
    const std::string text = ReadSourceFile(path);
    const std::vector<std::string_view> lines = SourceLines(text);
    for (size_t n = 0; n < lines.size(); ++n) {
      std::string_view line = lines[n];
      if (IsHeaderLine(line)) continue;
      TFields f(line, path, n + 1);
      std::u16string lemma = Utf8ToUtf16(WordNetWord(f.Next("lemma")));
      std::string_view pos = f.Next("part of speech");
      if (pos.size() != 1 || pos[0] != pf.Letter) f.Fail("part of speech \"" + std::string(pos) + "\"");
      uint32_t synsets = f.Number("synset count", 10, 9999);
      uint32_t pointer_symbols = f.Number("pointer count", 10, 999);
      // The pointer symbols and both sense counts are read only to reach the offsets.
      for (uint32_t i = 0; i < pointer_symbols; ++i) f.Next("pointer symbol");
      f.Number("sense count", 10, 9999);
      f.Number("tagged sense count", 10, 9999);
      for (uint32_t i = 0; i < synsets; ++i) {
        uint32_t offset = f.Number("synset offset", 10, 99999999);
        int s = Find(PosNumber(pf.Letter), offset);
        if (s < 0) f.Fail("synset " + std::to_string(offset) + " is not in data." + pf.Name);
        bool held = false;
        for (const TTaggedWord& w : lex_.Synsets[static_cast<size_t>(s)].Words) {
          // Only the synset's word is lowercased, so "Paris" matches the lemma "paris"; every
          // matching word gets the sense under its own spelling.
          if (LowerCase(w.Word) != lemma) continue;
          held = true;
          AddSense(w.Word, s);
        }
        if (!held) f.Fail("synset " + std::to_string(offset) + " does not hold \"" + U8(lemma) + "\"");
      }
    }
  }

  void AddSense(const std::u16string& word, int synset) {
    std::vector<int>& senses = lex_.Headword(word).Senses;
    // A synset is never added twice, so the first addition fixes its position.
    if (std::find(senses.begin(), senses.end(), synset) == senses.end()) senses.push_back(synset);
  }

  // A word that the index files do not list under its synset still gets that sense,
  // after the listed ones of its part of speech.
  void AddUnindexedSenses() {
    // Senses missing from the index are appended after the listed ones.
    for (size_t s = static_cast<size_t>(first_); s < lex_.Synsets.size(); ++s)
      for (const TTaggedWord& w : lex_.Synsets[s].Words) AddSense(w.Word, static_cast<int>(s));
    for (auto& [word, h] : lex_.Headwords)
      std::stable_sort(h.Senses.begin(), h.Senses.end(), [this](int a, int b) {
        return lex_.Synsets[static_cast<size_t>(a)].Pos < lex_.Synsets[static_cast<size_t>(b)].Pos;
      });
  }

  // The see-also lines of a headword: the words its senses' derivation and pertainym
  // pointers name, in sense order, each with the parts of speech it is reached under.
  void AddDerivedWords() {
    for (auto& [word, h] : lex_.Headwords) {
      std::vector<std::u16string> order;
      std::unordered_map<std::u16string, std::pair<TWordTypeSet, TWordUsages>> found;
      for (int s : h.Senses) {
        const TBuildSynset& synset = lex_.Synsets[static_cast<size_t>(s)];
        for (const TBuildLink& l : synset.Links) {
          // Only word-to-word Derived links are used; a whole-synset link names no word.
          if (l.Kind != TSynType::Derived || l.From == 0 || l.To == 0) continue;
          if (synset.Words[l.From - 1u].Word != word) continue;
          const TBuildSynset& target = lex_.Synsets[static_cast<size_t>(l.Target)];
          const TTaggedWord& related = target.Words[l.To - 1u];
          if (related.Word == word) continue;
          // The first sighting fixes a related word's place and usage; later ones only add parts
          // of speech.
          auto [it, added] = found.try_emplace(related.Word, 0, related.Usage);
          if (added) order.push_back(related.Word);
          it->second.first |= WordTypeBit(target.Pos);
        }
      }
      for (const std::u16string& r : order) {
        // A line is the word, a colon, and the WordTypeLetters entry of each part of speech it was
        // reached under, in TWordType order.
        std::u16string line = r + u':';
        for (int t = 0; t < kWordTypeCount; ++t)
          if (HasWordType(found[r].first, static_cast<TWordType>(t))) line += WordTypeLetters[static_cast<size_t>(t)];
        h.SeeAlso.push_back({line, TSeeAlsoWordKind::SeeAlsoLink, found[r].second});
      }
    }
  }

  TLexicon& lex_;
  const TBuildOptions& options_;
  const TBuildProgress& progress_;
  int first_ = 0;
  std::unordered_map<uint64_t, int> index_;
  std::vector<TRawSynset> raw_;
};

}  // namespace

std::string WordNetWord(std::string_view raw) {
  // Only the first matching marker is removed, and only when something comes before it:
  // "galore(ip)" gives "galore", while "(p)" alone is kept.
  for (std::string_view marker : {"(a)", "(p)", "(ip)"}) {
    if (raw.size() > marker.size() && raw.ends_with(marker)) {
      raw.remove_suffix(marker.size());
      break;
    }
  }
  std::string word(raw);
  // Example: "ice_cream" gives "ice cream".
  std::replace(word.begin(), word.end(), '_', ' ');
  return word;
}

void SplitGloss(std::string_view gloss, std::string& definition, std::vector<std::string>& examples) {
  definition.clear();
  examples.clear();
  // The first quotation that opens a part: at the start or after ";" and blanks.
  size_t start = std::string_view::npos;
  for (size_t p = gloss.find('"'); p != std::string_view::npos; p = gloss.find('"', p + 1)) {
    size_t before = gloss.find_last_not_of(' ', p == 0 ? std::string_view::npos : p - 1);
    // A quote opens the examples only at the start or after ";" and blanks, so a quoted word
    // inside the definition, as in `so called "x"`, stays in the definition.
    if (p == 0 || before == std::string_view::npos || gloss[before] == ';') {
      start = p;
      break;
    }
  }
  // min() turns npos into the whole gloss.
  definition = TrimPart(gloss.substr(0, std::min(start, gloss.size())));
  if (start == std::string_view::npos) return;

  // Cut the rest into parts: at ";" outside quotation marks or next to one, and at ",",
  // ":" or a blank between a closing and an opening quote. WordNet's quotes are not
  // always paired, so a cut starts the count afresh.
  std::string_view rest = gloss.substr(start);
  auto prev_char = [&](size_t i) { return i > 0 ? rest[i - 1] : '\0'; };
  auto next_solid = [&](size_t i) {
    size_t n = rest.find_first_not_of(' ', i + 1);
    return n == std::string_view::npos ? '\0' : rest[n];
  };
  auto prev_solid = [&](size_t i) {
    size_t p = i == 0 ? std::string_view::npos : rest.find_last_not_of(' ', i - 1);
    return p == std::string_view::npos ? '\0' : rest[p];
  };
  std::vector<std::string_view> parts;
  size_t from = 0;
  bool quoted = false;
  for (size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    bool cut = false;
    if (c == ';') {
      // Inside quotes a ";" still cuts when it stands next to a quote, which handles quotes that
      // are not paired.
      cut = !quoted || prev_solid(i) == '"' || next_solid(i) == '"';
    } else if (c == ',' || c == ':' || c == ' ') {
      // Cuts `"a", "b"` at the comma; i > from + 1 keeps a quote that opened this part from being
      // taken for a closing one.
      cut = prev_char(i) == '"' && next_solid(i) == '"' && i > from + 1;
    } else if (c == '"') {
      quoted = !quoted;
    }
    if (!cut) continue;
    parts.push_back(rest.substr(from, i - from));
    from = i + 1;
    quoted = false;
  }
  parts.push_back(rest.substr(from));

  for (std::string_view part : parts) {
    std::string p = TrimPart(part);
    if (p.empty()) continue;
    // A part that is no quotation (nor the end of one that lost its opening quote) is a
    // note on the definition.
    if (p[0] != '"' && p.back() != '"') {
      definition += definition.empty() ? p : "; " + p;
      continue;
    }
    p.erase(0, std::min(p.size(), p.find_first_not_of("\" ")));
    std::string attribution;
    // Text after the last quote, without its leading dashes and blanks, becomes an attribution:
    // `"all is well" -- the author` gives "all is well - the author".
    size_t close = p.rfind('"');
    if (close != std::string::npos) {
      std::string_view after = std::string_view(p).substr(close + 1);
      size_t b = after.find_first_not_of("- ");
      if (b != std::string_view::npos) attribution = TrimBlanks(after.substr(b));
      p.resize(close);
    }
    p = TrimBlanks(p);
    if (p.empty()) continue;
    if (!attribution.empty()) p += " - " + attribution;
    examples.push_back(std::move(p));
  }
}

int64_t ReadWordNet(TLexicon& lex, const TBuildOptions& options, const TBuildProgress& progress) {
  // Returns the number of synsets this call added.
  return TWordNetReader(lex, options, progress).Run();
}

}  // namespace lexivo
