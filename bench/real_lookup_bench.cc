// Warm lookups in the real dictionary: 10,000 headwords spread evenly over the index of
// the database named by $LEXIVO_REAL_DB (build it with `lexivo build-db`), each looked
// up once through the driver with the file held open, as a program that keeps the
// database open between lookups does. Reports the median and the 99th percentile of a
// single lookup, and the resident memory of the process right after the database was
// opened and one word looked up. Skipped when the variable is unset.
//
//   LEXIVO_REAL_DB=build/release/lexivo.lx6 build/release/real_lookup_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/lx_database.h"

namespace {

using lexivo::TDataFileOpen;
using lexivo::TLxDatabase;

constexpr size_t kWordCount = 10000;

// A field of /proc/self/status in MB ("VmRSS", "RssAnon", "RssFile"); -1 when absent.
double StatusMb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string name;
  while (status >> name) {
    if (name == field + ":") {
      double kb = 0;
      status >> kb;
      return kb / 1024;
    }
    status.ignore(1 << 12, '\n');
  }
  return -1;
}

// The database opened once for the whole run, the words to look up and the memory
// measured after opening.
struct RealDatabase {
  std::string error;  // why the run cannot take place; empty when ready
  TLxDatabase db;
  std::optional<TDataFileOpen> open;
  std::vector<std::u16string> words;
  double rss_mb = 0, rss_anon_mb = 0, rss_file_mb = 0;

  RealDatabase() {
    const char* path = std::getenv("LEXIVO_REAL_DB");
    if (path == nullptr || *path == '\0') {
      error = "set LEXIVO_REAL_DB to a database built by `lexivo build-db`";
      return;
    }
    try {
      db.SetDatabaseFileName(path);
      open.emplace(db);
      db.InitDatabase();
      db.SetLookupWord(u"dog");
      rss_mb = StatusMb("VmRSS");
      rss_anon_mb = StatusMb("RssAnon");
      rss_file_mb = StatusMb("RssFile");
      words = PickWords(path);
    } catch (const std::exception& e) {
      error = std::string(path) + ": " + e.what();
      return;
    }
    if (words.size() < kWordCount) error = "the index holds fewer than 10,000 headwords";
  }

  // Every k-th headword in index order, from a database of its own so that the walk
  // leaves nothing behind in the one being measured.
  static std::vector<std::u16string> PickWords(const std::string& path) {
    TLxDatabase other;
    other.SetDatabaseFileName(path);
    other.InitDatabase();
    std::vector<std::u16string> all;
    other.IndexLookup().ForEachIndexWord(other, [&all](const std::u16string& w) { all.push_back(w); }, false);
    std::vector<std::u16string> picked;
    if (all.size() < kWordCount) return picked;
    picked.reserve(kWordCount);
    for (size_t i = 0; i < kWordCount; ++i) picked.push_back(all[i * all.size() / kWordCount]);
    return picked;
  }
};

RealDatabase& Real() {
  static RealDatabase real;
  return real;
}

// One iteration looks up every word once, timing each lookup on its own; a first,
// untimed pass brings the file's pages in. The counters are per lookup.
void BM_RealLookup(benchmark::State& state) {
  RealDatabase& real = Real();
  if (!real.error.empty()) {
    state.SkipWithError(real.error.c_str());
    return;
  }
  for (const std::u16string& w : real.words) real.db.SetLookupWord(w);

  using Clock = std::chrono::steady_clock;
  std::vector<double> micros;
  micros.reserve(real.words.size());
  size_t found = 0;
  for (auto _ : state) {
    micros.clear();
    found = 0;
    for (const std::u16string& w : real.words) {
      const Clock::time_point start = Clock::now();
      real.db.SetLookupWord(w);
      const Clock::time_point end = Clock::now();
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
      if (real.db.WordLookup().Count() > 0) ++found;
    }
  }
  std::sort(micros.begin(), micros.end());
  const auto at = [&micros](double q) { return micros[static_cast<size_t>(q * static_cast<double>(micros.size() - 1))]; };
  double sum = 0;
  for (double m : micros) sum += m;
  state.counters["median_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = micros.back();
  state.counters["mean_us"] = sum / static_cast<double>(micros.size());
  state.counters["rss_mb"] = real.rss_mb;
  state.counters["rss_anon_mb"] = real.rss_anon_mb;
  state.counters["rss_file_mb"] = real.rss_file_mb;
  state.counters["words"] = static_cast<double>(real.words.size());
  if (found != real.words.size())
    state.SkipWithError((std::to_string(real.words.size() - found) + " index words were not found").c_str());
}
BENCHMARK(BM_RealLookup)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
