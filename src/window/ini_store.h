// TIniStore: the settings store of a portable copy, every key a section of one file
// ("settings.ini" beside the program).
//
// Its rules: every key can be opened (with `create`, a missing section is made holding
// "Exist" = 1); a key exists when its own section does; deleting a key removes its section
// only; the key names below a key are the paths of every section under it, at any depth;
// a missing or non-numeric float reads as 0; reads and writes ignore the access mode. The
// file's folder must exist when committing: it is never created.
#ifndef LEXIVO_WINDOW_INI_STORE_H_
#define LEXIVO_WINDOW_INI_STORE_H_

#include <filesystem>

#include "window/setting_store.h"

namespace lexivo {

class TIniStore final : public TSettingStore {
 public:
  // Over the file `file_name`, which need not exist yet; no key open.
  explicit TIniStore(std::filesystem::path file_name);

  bool IsIni() const override { return true; }
  // Always true; the current key is `key`.
  bool OpenKey(std::u16string_view key, bool create) override;
  // False, current key unchanged, when the section does not exist.
  bool OpenKeyReadOnly(std::u16string_view key) override;
  bool KeyExists(std::u16string_view key) override;
  // Always true.
  bool DeleteKey(std::u16string_view key) override;
  // Does nothing: the current key stays.
  void CloseKey() override {}
  std::vector<std::u16string> GetKeyNames() override;
  double ReadFloat(std::u16string_view name) override;
  // Always true.
  bool DeleteValue(std::u16string_view name) override;

 private:
  std::optional<size_t> FileIndexFor(const std::u16string& path) override;
  void RequireWritableKey() const override {}
  bool HasSection(const std::u16string& path);

  std::filesystem::path FFile;
};

}  // namespace lexivo

#endif  // LEXIVO_WINDOW_INI_STORE_H_
