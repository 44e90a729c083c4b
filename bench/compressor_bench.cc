// Cost of the two decoders a synset read runs (text expansion, link decoding) and of the
// link encoder, which the synset reader also runs to find the length of a link code.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <string>

#include "engine/data_compressor.h"

namespace {

// Thirty frequent fragments of synset texts, on control bytes that texts never hold.
constexpr char kTable[] =
    "30\n"
    "1:the \n2:tion\n3:ing \n4:of the \n5:ed \n6:and \n7:that \n8:ally\n9:ment\n"
    "11:ness\n12:er \n14:es \n15:ous \n16:ity\n17:with \n18:ate\n19:ers\n20:ence\n"
    "21:ance\n22:; \n23:\"the \n24:in \n25:or \n26:as \n27:a \n28:to \n29:able\n"
    "30:for \n31:ical\n127:ive \n";

constexpr char kSynsetText[] =
    "dog^;domestic dog;Canis familiaris:a member of the genus Canis that has been "
    "domesticated by man since prehistoric times\n\"the dog barked all night\"";

lexivo::TDataCompressor LoadedCompressor() {
  lexivo::TDataCompressor c;
  c.SetFromText(kTable);
  return c;
}

// A noun synset with six links: its hypernym, three hyponyms, a holonym and a derived form.
const std::string kSyns{4, 5, 5, 5, 6, 2};
const std::string kPts{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2};

void BM_Expand(benchmark::State& state) {
  lexivo::TDataCompressor c = LoadedCompressor();
  std::string packed = c.Compress(kSynsetText);
  for (auto _ : state) benchmark::DoNotOptimize(c.Expand(packed));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sizeof(kSynsetText) - 1));
}
BENCHMARK(BM_Expand);

void BM_LinkDecode(benchmark::State& state) {
  std::string code = lexivo::TDataCompressor::CompressSynsAndPts(kSyns, kPts);
  // The code is followed by the record's targets; the decoder reads a little ahead.
  code.append(18, '\x5A');
  std::span<const uint8_t> buf(reinterpret_cast<const uint8_t*>(code.data()), code.size());
  std::string syns, pts;
  for (auto _ : state) {
    lexivo::TDataCompressor::DecompSynsAndPts(buf, syns, pts, buf.size() / 3);
    benchmark::DoNotOptimize(pts.data());
  }
}
BENCHMARK(BM_LinkDecode);

void BM_LinkEncode(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(lexivo::TDataCompressor::CompressSynsAndPts(kSyns, kPts));
}
BENCHMARK(BM_LinkEncode);

}  // namespace
