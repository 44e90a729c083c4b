// Cost of the two codes the sounds-like search computes for every candidate word: the
// sounds-like code and the spelling key, each over ten ordinary words (the time shown is
// for one word).
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "engine/index_key.h"
#include "suggest/metaphone.h"
#include "suggest/spelling_key.h"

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

}  // namespace
