// TKeyStore: the settings store that stands in for the per-user registry: a folder
// (normally $XDG_CONFIG_HOME/lexivo/registry) where the first three names of a key name a
// file ("\Software\Lexivo\3" lives in Software/Lexivo/3.conf) and every key at or below
// them is a section of that file. The machine-wide store (/etc/xdg/lexivo/registry) is
// the same layout opened read-only. Folder and file names match without regard to ASCII
// case.
//
// Its rules, the registry's: a key exists when it or a key below it does; keys of fewer
// than three names can be opened for navigation when they exist but hold no values;
// deleting a key removes it with everything below it, and a file whose own key goes is
// deleted; the key names below a key are its direct subkeys; a missing or non-numeric
// float raises; keys opened while the access is Read, and every key of a read-only root,
// refuse writes. Committing makes the missing folders (0700).
#ifndef LEXIVO_WINDOW_KEY_STORE_H_
#define LEXIVO_WINDOW_KEY_STORE_H_

#include <filesystem>

#include "window/setting_store.h"

namespace lexivo {

class TKeyStore final : public TSettingStore {
 public:
  // Over the folder `root`, no key open.
  TKeyStore(std::filesystem::path root, bool read_only);

  bool IsIni() const override { return false; }
  // True when the key exists or, with `create` on a writable store, is created; false on
  // a read-only root whenever `create` is set, and for names that cannot be stored ("."
  // or ".." or "/" among the first three names).
  bool OpenKey(std::u16string_view key, bool create) override;
  // Writes through the key then raise.
  bool OpenKeyReadOnly(std::u16string_view key) override;
  bool KeyExists(std::u16string_view key) override;
  // False when the key does not exist or the store is not writable.
  bool DeleteKey(std::u16string_view key) override;
  // No key is open afterwards.
  void CloseKey() override;
  std::vector<std::u16string> GetKeyNames() override;
  double ReadFloat(std::u16string_view name) override;
  // Whether a value was deleted (false on a read-only key).
  bool DeleteValue(std::u16string_view name) override;

 private:
  std::optional<size_t> FileIndexFor(const std::u16string& path) override;
  bool ValidKeyName(size_t index, const std::u16string& part) const override;
  void RequireWritableKey() const override;
  bool Exists(const std::u16string& path);
  // The folder of the first names of `parts` (at most two), matched without case.
  std::filesystem::path FolderOf(const std::vector<std::u16string>& parts) const;

  std::filesystem::path FRoot;
};

}  // namespace lexivo

#endif  // LEXIVO_WINDOW_KEY_STORE_H_
