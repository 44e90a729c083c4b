/*
 * Fits a build lexicon to the database format and writes it through TLxDatabaseWriter.
 * TAssembler::Write runs its stages in a fixed order. First the synset texts and headwords are
 * checked and trimmed, because the substitution table is chosen from the texts those produce. Then
 * the synsets are added, each sized by compressing it with that table, and the headwords follow.
 * Last come the word sounds, compressed with the same table, and the trailer. Every trim is
 * counted in lex.Limits under a fixed message. Input the format cannot hold throws through
 * SourceFault instead. SynsetText supplies the text used both to choose the table and to bound
 * record sizes.
 */
#include "builder/database_assembly.h"

#include <algorithm>
#include <array>
#include <map>

#include "builder/compression_table.h"
#include "lexical/errors.h"
#include "lexical/index_key.h"
#include "engine/synset.h"
#include "suggest/word_sounds.h"
#include "util/text.h"

namespace lexivo {

namespace {

constexpr size_t kMaxShortText = 255;
constexpr size_t kMaxSeeAlsoText = 65535;
constexpr size_t kMaxRecordCount = 255;
// U+02C6, written in place of "^" in examples.
constexpr char16_t kCaretStandIn = u'\u02C6';

// Anything below U+0020, so tab, CR and LF count as control characters.
bool HasControl(std::u16string_view s) {
  return std::any_of(s.begin(), s.end(), [](char16_t c) { return c < u' '; });
}

size_t Utf8Size(std::u16string_view s) { return Utf16ToUtf8(s).size(); }

// Line breaks become blanks; returns whether there were any.
bool FlattenLines(std::u16string& s) {
  bool changed = false;
  for (char16_t& c : s) {
    if (c == u'\r' || c == u'\n') {
      c = u' ';
      changed = true;
    }
  }
  return changed;
}

// A synset with an empty SourceId is named "(unnamed)" in the message.
[[noreturn]] void SourceFault(const TBuildSynset& s, const std::string& what) {
  throw ELxError("synset " + (s.SourceId.empty() ? std::string("(unnamed)") : s.SourceId) + ": " + what);
}

class TAssembler {
 public:
  TAssembler(TLexicon& lex, const TBuildProgress& progress) : lex_(lex), progress_(progress) {}

  // The order is required: Texts must see the fitted records, FittedSynset sizes records with the
  // chosen table, and WriteWordSounds compresses with it.
  TLxDatabaseWriter::TSummary Write(const std::string& path) {
    Report("Checking records", 0, 0);
    FitSynsetTexts();
    FitHeadwords();
    Report("Choosing the substitution table", 0, 0);
    ChooseSubstitutionTable(Texts(), writer_.Compressor());
    Report("Writing", 0, 0);
    // Synsets are added in lex_.Synsets order, which is the order link Targets and headword Senses
    // index into.
    for (size_t i = 0; i < lex_.Synsets.size(); ++i) writer_.AddSynset(FittedSynset(lex_.Synsets[i]));
    for (auto& [word, h] : lex_.Headwords) AddHeadword(h);
    writer_.Morpher() = lex_.Morpher;
    WriteWordSounds();
    writer_.Trailer().MinLxVersion = kMinReaderVersion;
    // No recorded pronunciations ship with the database, so no number marks where the
    // British recordings begin.
    writer_.Trailer().PronSoundEnds = {0, 0};
    TLxDatabaseWriter::TSummary summary = writer_.Write(path);
    Report("Writing", 1, 1);
    return summary;
  }

 private:
  static constexpr int32_t kMinReaderVersion = 821;

  // Commonness and sound groups, compressed with the table just chosen.
  void WriteWordSounds() {
    std::map<std::u16string, int> levels;
    // The largest lists (sizes 80 and 95) hold words as rare as those in none.
    constexpr int kLargestStoredLevel = 8;
    // Level 0 and levels above 8 are not stored.
    for (const auto& [word, h] : lex_.Headwords)
      if (h.Level != 0 && h.Level <= kLargestStoredLevel) levels.emplace(word, h.Level);
    // emplace never overwrites, so a headword's level wins over a FormLevels entry with the same
    // spelling.
    for (const auto& [form, level] : lex_.FormLevels) levels.emplace(form, level);
    // With nothing to store, ExtraTableData is left as the writer has it.
    if (levels.empty() && lex_.SoundGroups.empty()) return;
    writer_.ExtraTableData() = TWordSounds::Write(levels, lex_.SoundGroups, writer_.Compressor());
  }

  void Report(std::string_view stage, int64_t done, int64_t total) {
    // An empty progress callback is skipped.
    if (progress_) progress_(stage, done, total);
  }

  void FitSynsetTexts() {
    for (TBuildSynset& s : lex_.Synsets) {
      for (TTaggedWord& w : s.Words) {
        // SynsetText joins words with ";", ends the list with ":" and tags usages after "^", so
        // any of these inside a word would break the text.
        if (w.Word.empty() || w.Word.find_first_of(u";:^") != std::u16string::npos || HasControl(w.Word))
          SourceFault(s, "the word \"" + U8(w.Word) +
                             "\" cannot be stored (empty, or holding \";\", \":\", \"^\" "
                             "or a control character)");
        // Keeps only the known usage bits.
        w.Usage &= kAllUsagesMask;
      }
      // A "}" would close the label's braces early in SynsetText.
      if (s.CustomLabel.find(u'}') != std::u16string::npos || HasControl(s.CustomLabel))
        SourceFault(s, "the label \"" + U8(s.CustomLabel) + "\" holds \"}\" or a control character");
      // In SynsetText each "\n" starts an example, so a break inside a definition or an example
      // would be read as a new example.
      if (FlattenLines(s.Definition)) lex_.Limits.Count("line break in a definition (written as a blank)");
      // Without a label, the definition follows ":" directly, so a leading "{" would open a label;
      // with a label the braces come first.
      if (s.CustomLabel.empty() && s.Definition.starts_with(u'{'))
        SourceFault(s, "the definition opens with \"{\", which would read as a label");
      for (std::u16string& e : s.Examples) {
        if (FlattenLines(e)) lex_.Limits.Count("line break in an example (written as a blank)");
        if (e.find(u'^') != std::u16string::npos) {
          std::replace(e.begin(), e.end(), u'^', kCaretStandIn);
          lex_.Limits.Count("\"^\" in an example (written as U+02C6)");
        }
      }
      // Runs after flattening, so an example made only of line breaks becomes blanks and is
      // dropped.
      std::erase_if(s.Examples, [](const std::u16string& e) { return Trim(e).empty(); });
      for (const TBuildLink& l : s.Links) {
        if (static_cast<int>(l.Kind) >= kStoredLinkKinds) SourceFault(s, "a link of a kind that cannot be stored");
        if (l.Target < 0 || static_cast<size_t>(l.Target) >= lex_.Synsets.size()) SourceFault(s, "a link to no synset");
        if (l.From > s.Words.size() || l.To > lex_.Synsets[static_cast<size_t>(l.Target)].Words.size())
          SourceFault(s, "a link from or to a word the synset does not have");
      }
      size_t before = s.Links.size();
      // Word numbers above kMaxWordNumber drop the link instead of faulting; the size difference
      // counts one case per dropped link.
      std::erase_if(s.Links, [](const TBuildLink& l) { return l.From > kMaxWordNumber || l.To > kMaxWordNumber; });
      for (size_t i = s.Links.size(); i < before; ++i) lex_.Limits.Count("link word number above 27 (link left out)");
    }
  }

  // Two passes: an exact match anywhere ends the search before any index key is computed.
  bool Holds(const TBuildSynset& s, const std::u16string& word, const std::u16string& key) const {
    for (const TTaggedWord& w : s.Words)
      if (w.Word == word) return true;
    for (const TTaggedWord& w : s.Words)
      if (MakeIndexKey(w.Word) == key) return true;
    return false;
  }

  void FitHeadwords() {
    for (auto it = lex_.Headwords.begin(); it != lex_.Headwords.end();) {
      TBuildHeadword& h = it->second;
      // A headword with no Word of its own takes its map key.
      if (h.Word.empty()) h.Word = it->first;
      if (Trim(h.Word).empty() || h.Word.find_first_of(u";^[") != std::u16string::npos || HasControl(h.Word) ||
          MakeIndexKey(h.Word).empty()) {
        lex_.Limits.Count("headword blank or holding \";\", \"^\", \"[\" or a control character (left out)");
        // erase returns the next element, so the loop skips its own increment.
        it = lex_.Headwords.erase(it);
        continue;
      }
      FitHeadword(h);
      ++it;
    }
  }

  void FitHeadword(TBuildHeadword& h) {
    TBuildLimits& limits = lex_.Limits;
    // For a derived form the senses must hold its root word; otherwise they must hold the headword
    // itself.
    const std::u16string& root = h.RootWord.empty() ? h.Word : h.RootWord;
    const std::u16string key = MakeIndexKey(root);
    std::vector<int> senses;
    for (int s : h.Senses) {
      // Out-of-range and repeated senses are dropped without a count; the first occurrence keeps
      // its place.
      if (s < 0 || static_cast<size_t>(s) >= lex_.Synsets.size() ||
          std::find(senses.begin(), senses.end(), s) != senses.end())
        continue;
      if (!Holds(lex_.Synsets[static_cast<size_t>(s)], root, key)) {
        limits.Count("sense whose synset lacks the headword (left out)");
        continue;
      }
      senses.push_back(s);
    }
    // The cap applies after filtering, so the 255 kept are all valid senses.
    if (senses.size() > kMaxRecordCount) {
      senses.resize(kMaxRecordCount);
      limits.Count("headword with more than 255 senses (first 255 kept)");
    }
    h.Senses = std::move(senses);
    h.Usage &= kAllUsagesMask;

    FitPron(h.Pron);
    if (Utf8Size(h.Equiv) > kMaxShortText) {
      h.Equiv.clear();
      limits.Count("equivalent spelling over 255 bytes (left out)");
    }
    if (h.PronSounds.size() > kMaxRecordCount) {
      h.PronSounds.resize(kMaxRecordCount);
      limits.Count("more than 255 recorded sounds (first 255 kept)");
    }

    std::vector<std::u16string> confused;
    size_t bytes = 0;
    for (const std::u16string& c : h.Confused) {
      if (c.empty() || HasControl(c)) continue;
      // Each word costs its UTF-8 size plus 2 ("effect" costs 8). The first word that overflows
      // ends the list, and shorter words after it are not tried.
      size_t more = Utf8Size(c) + 2;
      if (bytes + more > kMaxShortText) {
        limits.Count("confused words over 255 bytes (the rest left out)");
        break;
      }
      bytes += more;
      confused.push_back(c);
    }
    h.Confused = std::move(confused);

    std::vector<TBuildSeeAlso> lines;
    // The budget starts with the root's size because AddHeadword writes the root word as the first
    // see-also line.
    bytes = Utf8Size(root);
    for (TBuildSeeAlso& l : h.SeeAlso) {
      // The word is the part before the first ":", or the whole line if it has none.
      std::u16string_view word = std::u16string_view(l.Line).substr(0, l.Line.find(u':'));
      if (word.empty() || l.Line.find(u'^') != std::u16string::npos || HasControl(l.Line)) {
        limits.Count("see-also line with an empty word, \"^\" or a control character (left out)");
        continue;
      }
      l.Usage &= kAllUsagesMask;
      // A line costs 1 plus its UTF-8 size, plus 1 and its letters when it has a usage; "dog:x"
      // with no usage costs 6.
      size_t more = 1 + Utf8Size(l.Line) + (l.Usage ? 1 + UsagesToLetters(l.Usage).size() : 0);
      if (bytes + more > kMaxSeeAlsoText) {
        limits.Count("see-also lines over 65535 bytes (the rest left out)");
        break;
      }
      bytes += more;
      lines.push_back(std::move(l));
    }
    h.SeeAlso = std::move(lines);

    std::vector<TBuildOverride> overrides;
    for (TBuildOverride& o : h.Overrides) {
      // The first override for each part of speech wins.
      if (std::any_of(overrides.begin(), overrides.end(), [&](const TBuildOverride& k) { return k.Pos == o.Pos; })) {
        limits.Count("second override for one part of speech (left out)");
        continue;
      }
      FitPron(o.Pron);
      o.Usage &= kAllUsagesMask;
      overrides.push_back(std::move(o));
    }
    h.Overrides = std::move(overrides);
  }

  void FitPron(std::u16string& pron) {
    if (pron.empty()) return;
    // After this check each UTF-16 unit is one byte, so size() is the stored length.
    if (!FitsCp1252(pron)) {
      pron.clear();
      lex_.Limits.Count("pronunciation Windows-1252 cannot spell (left out)");
      return;
    }
    // One byte per character in Windows-1252.
    if (pron.size() <= kMaxShortText) return;
    // Cuts at the last line break at or before index 255, then backs over a run of breaks. With
    // 300 characters and "\r\n" at 100–101, cut goes 101 → 100 and 100 characters remain; with no
    // break the text becomes empty.
    size_t cut = pron.find_last_of(u"\r\n", kMaxShortText);
    while (cut != std::u16string::npos && cut > 0 && (pron[cut - 1] == u'\r' || pron[cut - 1] == u'\n')) --cut;
    pron.resize(cut == std::u16string::npos ? 0 : cut);
    lex_.Limits.Count("pronunciation over 255 bytes (trailing lines left out)");
  }

  // The texts the substitution table will compress: every synset text and every bucket
  // text, the latter as the writer will file them (tagged headwords in key order).
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    texts.reserve(lex_.Synsets.size() + lex_.Headwords.size() / 32);
    for (const TBuildSynset& s : lex_.Synsets) texts.push_back(SynsetText(s));
    std::vector<std::pair<std::u16string, const TBuildHeadword*>> keyed;
    keyed.reserve(lex_.Headwords.size());
    // Keys come from h.Word, not the map key; stable_sort keeps map order among equal keys.
    for (const auto& [word, h] : lex_.Headwords) keyed.emplace_back(MakeIndexKey(h.Word), &h);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::u16string bucket;
    for (size_t i = 0; i < keyed.size(); ++i) {
      if (!bucket.empty()) bucket += u';';
      bucket += keyed[i].second->Word;
      if (keyed[i].second->Usage) bucket += u'^' + UsagesToLetters(keyed[i].second->Usage);
      // A bucket closes every EntriesPerBucket entries and at the end; with 4 per bucket, 10
      // headwords give buckets of 4, 4 and 2.
      if ((i + 1) % static_cast<size_t>(writer_.EntriesPerBucket) == 0 || i + 1 == keyed.size()) {
        texts.push_back(Utf16ToUtf8(bucket));
        bucket.clear();
      }
    }
    return texts;
  }

  std::unique_ptr<TSynset> FittedSynset(const TBuildSynset& s) {
    auto t = std::make_unique<TSynset>();
    t->WordType = s.Pos;
    t->UnMappedWords = s.Words;
    t->Words = s.Words;
    t->CustomTypeStr = s.CustomLabel;
    t->Definition = s.Definition;
    t->Examples = s.Examples;
    for (const TBuildLink& l : s.Links) t->Links.push_back({l.Kind, l.Target, l.From, l.To});
    // A record's size depends only on its text and links, so the synset numbers standing in
    // for offsets size it as well as the offsets will.
    size_t bound = 9 * t->Links.size() + 2 * SynsetText(s).size() + 16;
    if (bound <= static_cast<size_t>(kMaxSynsetRecord) || Fits(*t)) return t;
    bool examples_cut = false;
    // Examples go from the last; links are cut only if the record still does not fit without any
    // examples.
    while (!t->Examples.empty() && !Fits(*t)) {
      t->Examples.pop_back();
      examples_cut = true;
    }
    if (examples_cut) lex_.Limits.Count("synset record over 4096 bytes (examples left out)");
    bool links_cut = false;
    while (!t->Links.empty() && !Fits(*t)) {
      DropLinkOfCommonestKind(t->Links);
      links_cut = true;
    }
    if (links_cut) lex_.Limits.Count("synset record over 4096 bytes (links left out)");
    return t;
  }

  // Saves into a scratch buffer, and any ELxError from saving counts as not fitting.
  bool Fits(const TSynset& t) {
    TByteWriter scratch;
    try {
      t.SaveToStream(scratch, writer_.Compressor());
    } catch (const ELxError&) {
      return false;
    }
    return true;
  }

  // Ties between kinds go to the lowest kind number, because max_element returns the first
  // maximum; the last link of that kind is removed.
  static void DropLinkOfCommonestKind(std::vector<TPointRec>& links) {
    std::array<int, kSynTypeCount> counts{};
    for (const TPointRec& l : links) ++counts[static_cast<size_t>(l.PointerType)];
    auto kind = static_cast<TSynType>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    for (size_t i = links.size(); i-- > 0;) {
      if (links[i].PointerType == kind) {
        links.erase(links.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }

  void AddHeadword(const TBuildHeadword& h) {
    TWordRootInfo& rec = writer_.AddHeadword(h.Word, h.Usage);
    for (int s : h.Senses) rec.AddPointer(s);
    if (!h.RootWord.empty() && h.RootWord != h.Word) {
      rec.RootWord = h.RootWord;
      rec.IsDerivedForm = true;
    }
    rec.FWordUsage = h.Usage;
    rec.FPron = h.Pron;
    rec.FEquiv = h.Equiv;
    rec.FPronSound = h.PronSounds;
    rec.Confused = h.Confused;
    if (!h.SeeAlso.empty()) {
      // The record's RootWord goes first with a default info, matching the root's bytes counted in
      // FitHeadword.
      rec.SeeAlso.push_back(rec.RootWord);
      rec.SeeAlsoInfos.emplace_back();
      for (const TBuildSeeAlso& l : h.SeeAlso) {
        rec.SeeAlso.push_back(l.Line);
        rec.SeeAlsoInfos.push_back({l.Kind, TDerivedKind::DerivedOther, l.Usage});
      }
    }
    // An override changes what it names: an empty pronunciation or usage keeps the record's.
    for (const TBuildOverride& o : h.Overrides) {
      TWordRootTypeInfo* info = rec.InfoOfType(o.Pos, true);
      if (!o.Pron.empty()) info->FPron = o.Pron;
      // A zero override usage falls back to the headword's usage.
      info->FWordUsage = o.Usage != 0 ? o.Usage : h.Usage;
    }
  }

  TLexicon& lex_;
  const TBuildProgress& progress_;
  TLxDatabaseWriter writer_;
};

}  // namespace

// Words "dog" and "hound", the definition "a canine" and one example "x" give "dog;hound:a
// canine\nx".
std::string SynsetText(const TBuildSynset& synset) {
  std::u16string text;
  for (size_t i = 0; i < synset.Words.size(); ++i) {
    if (i > 0) text += u';';
    text += synset.Words[i].Word;
    if (synset.Words[i].Usage != 0) text += u'^' + UsagesToLetters(synset.Words[i].Usage);
  }
  text += u':';
  if (!synset.CustomLabel.empty()) text += u'{' + synset.CustomLabel + u'}';
  text += synset.Definition;
  for (const std::u16string& e : synset.Examples) text += u'\n' + e;
  return Utf16ToUtf8(text);
}

TLxDatabaseWriter::TSummary WriteLexicon(TLexicon& lex, const std::string& path, const TBuildProgress& progress) {
  return TAssembler(lex, progress).Write(path);
}

}  // namespace lexivo
