// Loads a root-word record from arbitrary bytes. A corrupt record may only raise
// ELxError. A record that loads must save (or be refused with ELxError), and what it
// saves must load again and save to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "lexical/byte_stream.h"
#include "lexical/errors.h"
#include "engine/root_words.h"

namespace {

std::string Save(const lexivo::TWordRootInfo& r) {
  lexivo::TByteWriter w;
  r.SaveToStream(w);
  return w.Take();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lexivo::TWordRootInfo record;
  lexivo::TByteReader reader(std::span<const uint8_t>(data, size), "root-word record");
  std::string saved;
  try {
    record.LoadFromStream(reader);
    saved = Save(record);
  } catch (const lexivo::ELxError&) {
    return 0;
  }

  lexivo::TWordRootInfo again;
  lexivo::TByteReader back(saved, "saved root-word record");
  again.LoadFromStream(back);  // anything thrown here escapes and is a finding
  if (back.Remaining() != 0 || Save(again) != saved) abort();
  return 0;
}
