// Cost of reading the two records a lookup touches: a root-word record (pointers,
// pronunciation, sounds, confused words, see-also list, an override), and a synset
// record with its link code, targets and substitution-compressed text, expanded and
// parsed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <string>

#include "engine/byte_stream.h"
#include "engine/data_compressor.h"
#include "engine/root_words.h"
#include "engine/synset.h"

namespace {

using lexivo::TSeeAlsoWordKind;
using lexivo::TSynType;
using lexivo::TWordType;
using lexivo::TWordUsage;
using lexivo::UsageBit;

// Thirty frequent fragments of synset texts, on control bytes that texts never hold.
constexpr char kTable[] =
    "30\n"
    "1:the \n2:tion\n3:ing \n4:of the \n5:ed \n6:and \n7:that \n8:ally\n9:ment\n"
    "11:ness\n12:er \n14:es \n15:ous \n16:ity\n17:with \n18:ate\n19:ers\n20:ence\n"
    "21:ance\n22:; \n23:\"the \n24:in \n25:or \n26:as \n27:a \n28:to \n29:able\n"
    "30:for \n31:ical\n127:ive \n";

// "record": five senses, two pronunciations, recorded sounds, a see-also list and a
// verb override with its own pronunciation.
std::string RootRecordBytes() {
  lexivo::TWordRootInfo r;
  r.RootWord = u"record";
  r.Pointers = {0x01A2B3, 0x01A2F0, 0x02C0DE, 0x0B0A00, 0x0B1234};
  r.FPron = u"[n] 'rek\u00E9rd\n[v] ri'k\u00F4rd";
  r.FPronSound = {10234, 90211};
  r.Confused = {u"recorder"};
  r.SeeAlso = {u"record", u"recording:n", u"recorder:n", u"recordable:a", u"record-breaking:a"};
  r.SeeAlsoInfos.resize(r.SeeAlso.size());
  r.SeeAlsoInfos[1].Kind = TSeeAlsoWordKind::SeeAlsoLink;
  r.SeeAlsoInfos[2].Kind = TSeeAlsoWordKind::SeeAlsoLink;
  r.SeeAlsoInfos[3].Kind = TSeeAlsoWordKind::SeeAlsoNoLink;
  r.SeeAlsoInfos[4].Usage = UsageBit(TWordUsage::Informal);
  r.InfoOfType(TWordType::Verb, true)->FPron = u"ri'k\u00F4rd";
  lexivo::TByteWriter w;
  r.SaveToStream(w);
  return w.Take();
}

void BM_RootRecordRead(benchmark::State& state) {
  const std::string bytes = RootRecordBytes();
  for (auto _ : state) {
    lexivo::TWordRootInfo r;
    lexivo::TByteReader s(bytes, "root-word record");
    r.LoadFromStream(s);
    benchmark::DoNotOptimize(r.SeeAlso.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_RootRecordRead);

// "dog": three words, a definition, two examples and six links of four kinds.
std::string SynsetBytes(const lexivo::TDataCompressor& comp) {
  lexivo::TSynset s;
  s.UnMappedWords = {{u"dog", 0}, {u"domestic dog", 0}, {u"Canis familiaris", 0}};
  s.Definition =
      u"a member of the genus Canis (probably descended from the common wolf) that has been "
      u"domesticated by man since prehistoric times; occurs in many breeds";
  s.Examples = {u"\"the dog barked all night\"", u"the ^ was lying in the shade of the porch"};
  const TSynType kinds[] = {TSynType::TypeOf, TSynType::TypeOf, TSynType::Types,
                            TSynType::Types,  TSynType::PartOf, TSynType::Derived};
  int i = 0;
  for (TSynType k : kinds) {
    lexivo::TPointRec& l = s.AddLink();
    l.PointerType = k;
    l.Point = 0x012345 + 977 * i;
    l.PointFrom = k == TSynType::Derived ? 1 : 0;
    l.PointTo = k == TSynType::Derived ? 2 : 0;
    ++i;
  }
  lexivo::TByteWriter w;
  s.SaveToStream(w, comp);
  return w.Take();
}

void BM_SynsetReadExpand(benchmark::State& state) {
  lexivo::TDataCompressor comp;
  comp.SetFromText(kTable);
  std::string bytes = SynsetBytes(comp);
  const size_t record = bytes.size();
  // The reader gets the bytes up to 4096 past the record's start, most of them the
  // synsets that follow.
  bytes.resize(4096, 'x');
  std::span<const uint8_t> buf(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  for (auto _ : state) {
    lexivo::TSynset s;
    benchmark::DoNotOptimize(s.LoadFromStream(buf, comp));
    benchmark::DoNotOptimize(s.Definition.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(record));
}
BENCHMARK(BM_SynsetReadExpand);

}  // namespace
