/*
 * Runs every build stage in a fixed order over one TLexicon, filing each stage's returned count in
 * the report under a readable name. The stages that refine headwords come after ReadWordNet, and
 * AddCommonForms comes after BuildMorpherLists. The lexicon is then written to options.OutFile,
 * and the report also gets the format-limit cases the lexicon recorded and the elapsed wall time.
 */
#include "builder/build_database.h"

#include <chrono>

#include "builder/build_stages.h"
#include "builder/database_assembly.h"
#include "builder/lexicon.h"

namespace lexivo {

TBuildReport BuildDatabase(const TBuildOptions& options, const TBuildProgress& progress) {
  const auto start = std::chrono::steady_clock::now();
  // Announces a stage with done and total both 0, which means the amount of work is unknown.
  // ReadWordNet, AddPronunciations and WriteLexicon take the progress callback themselves, so they
  // get no announcement here.
  auto stage = [&progress](std::string_view name) {
    if (progress) progress(name, 0, 0);
  };
  TBuildReport report;
  TLexicon lex;
  report.Counts["WordNet synsets"] = ReadWordNet(lex, options, progress);
  stage("Closed-class words");
  report.Counts["closed-class synsets"] = AddClosedClassWords(lex, options);
  stage("Spelling variants");
  report.Counts["headwords labelled by variety"] = AddSpellingVariants(lex, options);
  report.Counts["pronunciations"] = AddPronunciations(lex, options, progress);
  stage("Homophones");
  report.Counts["homophone groups"] = AddHomophones(lex);
  stage("Sound groups");
  report.Counts["words filed by sound"] = AddSoundGroups(lex);
  stage("Confusable words");
  report.Counts["headwords with confusables"] = AddConfusables(lex, options);
  stage("Morpher lists");
  report.Counts["morpher list entries"] = BuildMorpherLists(lex, options);
  stage("Common forms");
  // Must follow BuildMorpherLists, because AddCommonForms copies the irregular and doubling lists
  // that stage just filled into its own morpher.
  report.Counts["common forms filed by sound"] = AddCommonForms(lex, options);
  // Counted after every stage has run, so it includes headwords that later stages such as
  // AddClosedClassWords created.
  report.Counts["headwords"] = static_cast<int64_t>(lex.Headwords.size());
  report.Summary = WriteLexicon(lex, options.OutFile, progress);
  report.Capped = lex.Limits.Cases;
  report.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return report;
}

}  // namespace lexivo
