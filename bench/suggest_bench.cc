// Cost of the two codes the sounds-like search computes for every candidate word: the
// sounds-like code and the spelling key, each over ten ordinary words (the time shown is
// for one word).
//
// Over the real dictionary named by $LEXIVO_REAL_DB (skipped when unset): the help for a
// word that is not found, one benchmark per misspelling (BM_NotFoundHelp/<word>) and one
// that times every misspelling once per pass and reports the median, 95th percentile and
// maximum, and the 95th percentile of processor time (BM_NotFoundHelpPercentiles); the
// respelling of a definition for British readers; the type-ahead list for a two-letter
// prefix. The spell checker is not used
// there. BM_NotFoundHelpWholeList times every word of bench/misspellings.txt once per
// pass with the US English reader and hunspell, as `lexivo --english us suggest` runs.
//
//   LEXIVO_REAL_DB=build/release/lexivo.lx6 build/release/suggest_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "lexical/index_key.h"
#include "engine/lx_database.h"
#include "morph/usage_filter.h"
#include "platform/linux/hunspell_spell_checker.h"
#include "suggest/metaphone.h"
#include "suggest/spelling_key.h"
#include "suggest/suggestion_flow.h"
#include "util/text.h"

namespace {

constexpr std::array<std::u16string_view, 10> kWords = {
    u"phone", u"receive", u"science", u"knight", u"colour",
    u"thought", u"bomber", u"signed", u"whistle", u"accommodate",
};

void BM_MetaphoneCode(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lexivo::MetaphoneCode(kWords[i]));
    i = (i + 1) % kWords.size();
  }
}
BENCHMARK(BM_MetaphoneCode);

void BM_SpellingKey(benchmark::State& state) {
  std::array<std::u16string, kWords.size()> keys;
  for (size_t k = 0; k < kWords.size(); ++k) keys[k] = lexivo::MakeIndexKey(kWords[k]);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lexivo::SpellingKey(keys[i]));
    i = (i + 1) % keys.size();
  }
}
BENCHMARK(BM_SpellingKey);

// A spread of the misspellings in bench/misspellings.txt.
constexpr std::array<std::u16string_view, 31> kMisspellings = {
    u"abotu",     u"agressive",  u"arguement", u"beleif",    u"catagory",    u"committment", u"curiousity",
    u"diffrent",  u"elegent",    u"existance", u"firey",     u"gaurd",       u"harrassment", u"incidently",
    u"jiant",     u"lenght",     u"mathmatics", u"neice",    u"occurence",   u"peice",       u"possable",
    u"pursuade",  u"releive",    u"riting",    u"sentance",  u"sissors",     u"stumick",     u"theif",
    u"truely",    u"vegatable",  u"writting",
};

// Processor time of the calling thread, in milliseconds.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The real dictionary, open for the whole run, with a reader of international English.
struct RealDictionary {
  std::string error;  // why the benchmarks cannot run; empty when ready
  lexivo::TLxDatabase db;
  lexivo::TUsageFilter filter;
  lexivo::TSuggestionFlow flow{db, filter};
  std::optional<lexivo::TDataFileOpen> open;

  RealDictionary() {
    const char* path = std::getenv("LEXIVO_REAL_DB");
    if (path == nullptr || *path == '\0') {
      error = "set LEXIVO_REAL_DB to a database built by `lexivo build-db`";
      return;
    }
    try {
      db.SetDatabaseFileName(path);
      open.emplace(db);
      db.InitDatabase();
    } catch (const std::exception& e) {
      error = std::string(path) + ": " + e.what();
    }
  }
};

RealDictionary& Real() {
  static RealDictionary real;
  return real;
}

void BM_NotFoundHelp(benchmark::State& state, std::u16string_view word) {
  RealDictionary& real = Real();
  if (!real.error.empty()) {
    state.SkipWithError(real.error.c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(real.flow.NotFoundHelp(word));
}

[[maybe_unused]] const bool kNotFoundHelpRegistered = [] {
  for (std::u16string_view w : kMisspellings)
    benchmark::RegisterBenchmark(("BM_NotFoundHelp/" + lexivo::U8(w)).c_str(), BM_NotFoundHelp, w)
        ->Unit(benchmark::kMillisecond);
  return true;
}();

// Each pass looks every misspelling up once, timing each on its own; a first, untimed
// pass brings the file's pages in. The counters are per word, in milliseconds.
void BM_NotFoundHelpPercentiles(benchmark::State& state) {
  RealDictionary& real = Real();
  if (!real.error.empty()) {
    state.SkipWithError(real.error.c_str());
    return;
  }
  for (std::u16string_view w : kMisspellings) real.flow.NotFoundHelp(w);
  using Clock = std::chrono::steady_clock;
  std::vector<double> ms, cpu_ms;
  for (auto _ : state) {
    for (std::u16string_view w : kMisspellings) {
      const Clock::time_point start = Clock::now();
      const double cpu_start = ThreadCpuMs();
      benchmark::DoNotOptimize(real.flow.NotFoundHelp(w));
      cpu_ms.push_back(ThreadCpuMs() - cpu_start);
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
  }
  std::sort(ms.begin(), ms.end());
  std::sort(cpu_ms.begin(), cpu_ms.end());
  const auto at = [](const std::vector<double>& v, double q) {
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
  };
  state.counters["median_ms"] = at(ms, 0.5);
  state.counters["p95_ms"] = at(ms, 0.95);
  state.counters["max_ms"] = ms.back();
  // The processor time of the thread, which other work on a busy machine does not inflate.
  state.counters["p95_cpu_ms"] = at(cpu_ms, 0.95);
  state.counters["words"] = static_cast<double>(kMisspellings.size());
}
BENCHMARK(BM_NotFoundHelpPercentiles)->Iterations(5)->Unit(benchmark::kMillisecond);

// Every misspelling of the benchmark list, with the US reader and the spell checker.
void BM_NotFoundHelpWholeList(benchmark::State& state) {
  RealDictionary& real = Real();
  if (!real.error.empty()) {
    state.SkipWithError(real.error.c_str());
    return;
  }
  std::vector<std::u16string> words;
  std::ifstream list(LEXIVO_SOURCE_DIR "/bench/misspellings.txt");
  for (std::string line; std::getline(list, line);)
    if (!line.empty() && line[0] != '#') words.push_back(lexivo::U16(line.substr(0, line.find('\t'))));
  if (words.empty()) {
    state.SkipWithError("bench/misspellings.txt is missing or empty");
    return;
  }
  lexivo::TUsageFilter us;
  us.SetShowOpt(lexivo::TLocaleShowOpt::HideOtherLocales);
  us.SetEnglishLanguage(lexivo::TWordUsage::EngUS);
  lexivo::TSuggestionFlow flow(real.db, us);
  auto checker = lexivo::CreateSpellChecker(true);
  flow.SetSpellChecker([&checker] { return checker.get(); });
  for (const auto& w : words) flow.NotFoundHelp(w);
  using Clock = std::chrono::steady_clock;
  std::vector<double> ms;
  for (auto _ : state) {
    for (const auto& w : words) {
      const Clock::time_point start = Clock::now();
      benchmark::DoNotOptimize(flow.NotFoundHelp(w));
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
  }
  std::sort(ms.begin(), ms.end());
  const auto at = [&ms](double q) { return ms[static_cast<size_t>(q * static_cast<double>(ms.size() - 1))]; };
  state.counters["median_ms"] = at(0.5);
  state.counters["p90_ms"] = at(0.90);
  state.counters["p95_ms"] = at(0.95);
  state.counters["max_ms"] = ms.back();
  state.counters["words"] = static_cast<double>(words.size());
}
BENCHMARK(BM_NotFoundHelpWholeList)->Iterations(2)->Unit(benchmark::kMillisecond);

// A definition of 20 words with six US spellings, respelt for British readers.
void BM_TranslateDefinition(benchmark::State& state) {
  RealDictionary& real = Real();
  if (!real.error.empty()) {
    state.SkipWithError(real.error.c_str());
    return;
  }
  const std::u16string definition =
      u"a favorite color of the neighborhood center, used to analyze the flavor of paint on walls in the "
      u"morning light";
  lexivo::TWordMorpher& morpher = real.db.Morpher();
  const std::u16string british = morpher.TranslateEnglish(definition, lexivo::TWordUsage::EngUK);
  if (british == definition) {
    state.SkipWithError("the dictionary has no US/UK spelling pairs");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(morpher.TranslateEnglish(definition, lexivo::TWordUsage::EngUK));
}
BENCHMARK(BM_TranslateDefinition);

void BM_MatchItems(benchmark::State& state) {
  RealDictionary& real = Real();
  if (!real.error.empty()) {
    state.SkipWithError(real.error.c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(real.flow.MatchItems(u"co"));
}
BENCHMARK(BM_MatchItems)->Unit(benchmark::kMicrosecond);

}  // namespace
