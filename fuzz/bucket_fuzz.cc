// Expands arbitrary bytes as an index bucket, with a substitution table so that codes
// and escapes are exercised. A corrupt bucket may only raise ELxError. A bucket that
// expands and whose headwords can all be stored must write and expand again to the same
// entries: headword, usage labels, root-record offset and parts of speech.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "lexical/byte_stream.h"
#include "engine/data_compressor.h"
#include "lexical/errors.h"
#include "engine/index_lookup.h"
#include "fuzz_tables.h"

namespace {

// Frequent fragments of headwords, on control bytes and on bytes that UTF-8 uses.
constexpr char kTable[] =
    "7\n"
    "1:ing\n2:tion\n3:ness\n4:er;\n128:the \n129:al\n250:ous\n";

const lexivo::TDataCompressor& Table() {
  static const lexivo::TDataCompressor comp = CompressorFromText(kTable);
  return comp;
}

bool SameEntry(const lexivo::TIndexRec& a, const lexivo::TIndexRec& b) {
  return a.Word == b.Word && a.WordUsage == b.WordUsage && a.RootWordIndex == b.RootWordIndex &&
         a.WordTypes == b.WordTypes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lexivo::TIndexDiskRec bucket;
  try {
    bucket.ConvertFromDisk(std::span<const uint8_t>(data, size), Table());
  } catch (const lexivo::ELxError&) {
    return 0;
  }

  lexivo::TByteWriter w("index bucket");
  try {
    bucket.WriteToStream(w, Table());
  } catch (const lexivo::ELxError&) {
    return 0;  // a headword the writer refuses (empty, or holding ";", "^" or 0)
  }
  const std::string saved = w.Take();
  lexivo::TIndexDiskRec again;
  // Anything thrown here escapes and is a finding.
  again.ConvertFromDisk(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(saved.data()), saved.size()),
                        Table());
  if (again.Count() != bucket.Count()) abort();
  for (int i = 0; i < bucket.Count(); ++i)
    if (!SameEntry(bucket.IndexRec(i), again.IndexRec(i))) abort();
  return 0;
}
