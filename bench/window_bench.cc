// The dictionary window's two interactive paths over the real dictionary named by
// $LEXIVO_REAL_DB (build it with `lexivo build-db`), each warm, as a user meets them
// after the first lookup:
//   BM_LookupToLayout: Enter in the edit box holding "set" (a word of many senses) until
//     the definitions panel's layout model, the relation tabs, the word list and the
//     history are complete; the database file is opened and closed by the lookup itself.
//   BM_TypeAhead: the type-ahead list for the two-letter prefix "co".
// Both are skipped when the variable is unset.
//
//   LEXIVO_REAL_DB=build/release/lexivo.lx6 build/release/window_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/font_metrics.h"
#include "platform/testing/fake_window_controls.h"
#include "window/lx_form.h"

namespace {

using lexivo::TLxForm;

// Proportional-looking widths without a font engine: narrow and wide letters differ.
class TBenchMetrics : public lexivo::TFontMetrics {
 public:
  int TextWidth(std::u16string_view text, const lexivo::TTextStyle& style) const override {
    int w = 0;
    for (char16_t c : text) {
      const bool narrow = c == u'i' || c == u'l' || c == u' ' || c == u'.';
      w += narrow ? 3 : (c >= u'A' && c <= u'Z') ? 9 : 7;
    }
    return style.Bold ? w + w / 10 : w;
  }
  int LineHeight(const lexivo::TTextStyle& style) const override {
    return style.Font == lexivo::TFontRole::Small ? 12 : 17;
  }
};

// A window over the real dictionary, warmed by one lookup.
struct TBenchWindow {
  std::string error;
  lexivo::testing::TFakeWindowControls ui;
  TBenchMetrics metrics;
  std::unique_ptr<TLxForm> form;

  TBenchWindow() {
    const char* path = std::getenv("LEXIVO_REAL_DB");
    if (path == nullptr || *path == '\0') {
      error = "set LEXIVO_REAL_DB to a database built by `lexivo build-db`";
      return;
    }
    ui.Widths[static_cast<size_t>(lexivo::TControl::DefPanel)] = 640;
    form = std::make_unique<TLxForm>(ui, metrics);
    try {
      form->LxDatabase().SetDatabaseFileName(path);
      form->SetLookupWord(u"set");
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
};

TBenchWindow& Window() {
  static TBenchWindow window;
  return window;
}

void BM_LookupToLayout(benchmark::State& state) {
  TBenchWindow& w = Window();
  if (!w.error.empty()) {
    state.SkipWithError(w.error.c_str());
    return;
  }
  size_t items = 0;
  for (auto _ : state) {
    w.ui.SetKeyWordText(u"set");
    const bool found = w.form->LookupKeyWord();
    items = w.form->Definitions().Items.size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_LookupToLayout)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_TypeAhead(benchmark::State& state) {
  TBenchWindow& w = Window();
  if (!w.error.empty()) {
    state.SkipWithError(w.error.c_str());
    return;
  }
  size_t rows = 0;
  for (auto _ : state) {
    const std::vector<std::u16string> list = w.form->SuggestionFlow().MatchItems(u"co");
    rows = list.size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_TypeAhead)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
