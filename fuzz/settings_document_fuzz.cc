// Settings files are read from disk, where anything may have been written into them:
// parsing must never fail, and what we write back must read back to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "window/settings_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const lexivo::TSettingsDocument first =
      lexivo::TSettingsDocument::Parse(lexivo::TSettingsDocument::DecodeFileBytes(bytes));
  const std::string written = first.Format();
  const lexivo::TSettingsDocument second =
      lexivo::TSettingsDocument::Parse(lexivo::TSettingsDocument::DecodeFileBytes(written));
  if (second.Format() != written) std::abort();
  for (const std::u16string& path : first.SectionPaths())
    for (const std::u16string& name : first.ValueNames(path)) {
      const std::u16string* a = first.Find(path, name);
      const std::u16string* b = second.Find(path, name);
      if (a == nullptr || b == nullptr || *a != *b) std::abort();
    }
  return 0;
}
