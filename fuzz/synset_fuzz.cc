// Loads a synset record from arbitrary bytes, with a substitution table so that the
// text's codes and escapes are exercised, both expanded and kept raw. A corrupt record
// may only raise ELxError. A record that loads must report a size within its bytes, and
// what it saves (unless refused with ELxError) must load again and save to the same
// bytes.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "lexical/byte_stream.h"
#include "engine/data_compressor.h"
#include "lexical/errors.h"
#include "engine/synset.h"
#include "fuzz_tables.h"

namespace {

// Frequent fragments of synset texts, a few on bytes that UTF-8 uses.
constexpr char kTable[] =
    "12\n"
    "1:the \n2:tion\n3:ing \n4:of \n5:ed \n6:and \n7:; \n8:a \n"
    "200:ness\n201:ous \n250:ity\n127:er \n";

const lexivo::TDataCompressor& Table() {
  static const lexivo::TDataCompressor comp = CompressorFromText(kTable);
  return comp;
}

std::span<const uint8_t> Span(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

void CheckRoundTrip(const lexivo::TSynset& s, bool raw) {
  lexivo::TByteWriter w;
  try {
    s.SaveToStream(w, Table());
  } catch (const lexivo::ELxError&) {
    return;
  }
  const std::string saved = w.Take();
  lexivo::TSynset again;
  again.DontExpandTextData = raw;
  // Anything thrown here escapes and is a finding.
  if (again.LoadFromStream(Span(saved), Table()) != static_cast<int32_t>(saved.size())) abort();
  lexivo::TByteWriter w2;
  again.SaveToStream(w2, Table());
  if (w2.Data() != saved) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> buf(data, size < 4096 ? size : 4096);
  for (bool raw : {false, true}) {
    lexivo::TSynset s;
    s.DontExpandTextData = raw;
    int32_t used = 0;
    try {
      used = s.LoadFromStream(buf, Table());
    } catch (const lexivo::ELxError&) {
      continue;
    }
    if (used <= 0 || static_cast<size_t>(used) > buf.size()) abort();
    CheckRoundTrip(s, raw);
  }
  return 0;
}
