// Inflected forms a writer meets daily ("writing", "women", "happened"): the words of
// SCOWL's two smallest lists that are no headword themselves but a form the morpher
// reads back to one. Each gets its own commonness level and is filed by the sound key
// of its spelling, so that a spelling by ear of the form ("riting", "wimin") meets it
// as the headwords' spellings by ear meet them. Only the smallest lists: the larger
// ones hold tens of thousands of forms, too many for the room the file has.

#include <filesystem>
#include <string>
#include <vector>

#include "builder/build_stages.h"
#include "builder/source_file.h"
#include "suggest/sound_key.h"
#include "suggest/word_sounds.h"
#include "util/text.h"

namespace lexivo {
namespace {

constexpr int kFormListSizes[] = {10, 20};

bool IsLowerAsciiWord(std::u16string_view w) {
  if (w.empty()) return false;
  for (char16_t c : w)
    if (c < u'a' || c > u'z') return false;
  return true;
}

// Whether the morpher reads `form` as an inflection of a headword.
bool InflectsAHeadword(const TWordMorpher& m, const TLexicon& lex, const std::u16string& form) {
  std::vector<std::u16string> roots;
  m.GetNounRoot(form, roots, true);
  TDerivedForm derived = TDerivedForm::Root;
  m.GetVerbRoot(form, roots, derived, true);
  derived = TDerivedForm::Root;
  m.GetAdjRoot(form, roots, derived, true);
  for (const std::u16string& r : roots)
    if (r != form && lex.Headwords.count(r)) return true;
  return false;
}

}  // namespace

int64_t AddCommonForms(TLexicon& lex, const TBuildOptions& options) {
  // A morpher with the lists just built: the irregular forms (women, said) count too.
  TWordMorpher m;
  for (int t = 0; t < 3; ++t) m.Irregulars[t] = lex.Morpher.Irregulars[t];
  m.AdjEnds = lex.Morpher.AdjEnds;
  m.DoubleLetterVerbs = lex.Morpher.DoubleLetterVerbs;
  m.DoubleLetterVerbsUK = lex.Morpher.DoubleLetterVerbsUK;
  m.SetPreferBritish(false);

  lex.FormLevels.clear();
  for (int size : kFormListSizes) {  // the smaller list first: its level wins
    for (const char* category : {"english", "american"}) {
      const std::string path = options.ScowlDir + "/" + category + "-words." + std::to_string(size);
      std::error_code ec;
      if (!std::filesystem::exists(path, ec)) continue;  // a variety's lists may be missing
      const std::string text = ReadSourceFile(path);
      const int level = LevelOfScowlSize(size);
      for (std::string_view line : SourceLines(text)) {
        const std::u16string w = Trim(Utf8ToUtf16(line));
        if (!IsLowerAsciiWord(w) || lex.Headwords.count(w) || lex.FormLevels.count(w)) continue;
        if (InflectsAHeadword(m, lex, w)) lex.FormLevels.emplace(w, level);
      }
    }
  }
  for (const auto& [form, level] : lex.FormLevels) {
    const std::string key = SoundKeyOfSpelling(form);
    if (!key.empty()) lex.SoundGroups[key].push_back(form);
  }
  return static_cast<int64_t>(lex.FormLevels.size());
}

}  // namespace lexivo
