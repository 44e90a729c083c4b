// TSettingStore: the settings store, one key-and-value interface over two backends.
//
// Keys are paths of names separated by backslashes ("\Software\Lexivo\3\Dicts"); a name
// without a leading backslash is taken relative to the current key. Each key holds named
// values: integers, strings, floating-point numbers and byte strings, all kept as text in
// the format of TSettingsDocument. Key and value names compare without regard to ASCII
// case and keep their case.
//
// The backends (TIniStore: one file of sections, the portable settings.ini; TKeyStore: a
// folder with a file per three-name key, following the registry's rules) differ only in
// where keys live and when they exist; values, typed reads and the commit are shared here
// and in TSettingJournal.
//
// One store serves one read or write pass. Changes are kept in memory (later reads of the
// same store see them) and reach the disk only through Commit(). The destructor writes
// nothing and never throws. Not safe for concurrent use; separate stores may be used from
// separate threads.
#ifndef LEXIVO_WINDOW_SETTING_STORE_H_
#define LEXIVO_WINDOW_SETTING_STORE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/bounds.h"
#include "window/setting_journal.h"

namespace lexivo {

enum class TSettingAccess { Read, ReadWrite };

class TSettingStore {
 public:
  virtual ~TSettingStore();
  TSettingStore(const TSettingStore&) = delete;
  TSettingStore& operator=(const TSettingStore&) = delete;

  virtual bool IsIni() const = 0;
  TSettingAccess Access() const { return FAccess; }
  // Keys opened afterwards are writable only with ReadWrite; a read-only root stays Read.
  void SetAccess(TSettingAccess access);

  // --- Keys (the backends tell the rules) ---

  // Opens key `key` as the current key; with `create`, makes it when missing.
  virtual bool OpenKey(std::u16string_view key, bool create) = 0;
  // Opens an existing key for reading.
  virtual bool OpenKeyReadOnly(std::u16string_view key) = 0;
  virtual bool KeyExists(std::u16string_view key) = 0;
  virtual bool DeleteKey(std::u16string_view key) = 0;
  virtual void CloseKey() = 0;
  // The names of the keys below the current one.
  virtual std::vector<std::u16string> GetKeyNames() = 0;
  // The current key's path without its leading backslash ("Software\Lexivo\3").
  std::u16string CurrentPath() const;
  // The value names of the current key in file order.
  std::vector<std::u16string> GetValueNames();

  // --- Values of the current key ---

  // The text of the value; nothing when it is missing.
  std::optional<std::u16string> TryReadString(std::u16string_view name);
  // The value as a decimal 32-bit integer; nothing when missing or not one.
  std::optional<int32_t> TryReadInteger(std::u16string_view name);
  // The value as a finite number (a decimal comma read as a point); nothing when missing
  // or not one.
  std::optional<double> TryReadFloat(std::u16string_view name);
  // The decoded bytes of a byte-string value; nothing when it is missing or is not an even
  // number of hexadecimal digits.
  std::optional<std::vector<uint8_t>> ReadBinary(std::u16string_view name);
  bool ValueExists(std::u16string_view name);

  // TryReadInteger, throwing ELxError when it gives nothing.
  int32_t ReadInteger(std::u16string_view name);
  // TryReadInteger, or `def`. Writes nothing.
  int32_t ReadIntegerDefNoWrite(std::u16string_view name, int32_t def);
  // TryReadString, or empty.
  std::u16string ReadString(std::u16string_view name);
  // TryReadFloat, or what the backend gives for a missing number (0, or ELxError).
  virtual double ReadFloat(std::u16string_view name) = 0;
  // Copies the first min(decoded size, buf.size()) bytes into `buf` and returns the
  // decoded size; 0 when ReadBinary gives nothing.
  int ReadBinaryData(std::u16string_view name, std::span<uint8_t> buf);

  // Writers throw ELxError when no writable key is open or the name cannot be stored
  // (control characters, "=", blanks at either end, a leading "[", ";" or "#").
  void WriteInteger(std::u16string_view name, int32_t value);
  void WriteString(std::u16string_view name, std::u16string_view value);
  // Written in the C locale with 17 significant digits, so it reads back exactly.
  void WriteFloat(std::u16string_view name, double value);
  // Written as two upper-case hexadecimal digits per byte.
  void WriteBinaryData(std::u16string_view name, std::span<const uint8_t> data);
  virtual bool DeleteValue(std::u16string_view name) = 0;

  // --- Dialog placement ---

  // Writes `bounds` as the 16-byte value "Sz " + `s` (left, top, right, bottom, each a
  // little-endian 32-bit integer). Throws as the writers.
  void SaveSize(std::u16string_view s, const TBounds& bounds);
  // The bounds stored by SaveSize; nothing when "Sz " + `s` is missing, is not exactly 16
  // bytes, or gives a negative width or height.
  std::optional<TBounds> GetSize(std::u16string_view s);
  // The stored bounds of a dialog's control `index`: "PP " + `s` for index 0, else
  // "PP" + index + " " + `s`; read as GetSize reads.
  std::optional<TBounds> GetPanelSize(std::u16string_view s, int index);

  // --- Passes ---

  // Writes this store's changes through the journal (see TSettingJournal::Commit).
  void Commit(TDamagedFiles damaged = TDamagedFiles::Keep) { FJournal.Commit(damaged); }
  bool HasChanges() const { return FJournal.HasChanges(); }
  std::vector<std::u16string> TakeDamageReports() { return FJournal.TakeDamageReports(); }

 protected:
  TSettingStore(TSettingJournal::TRules rules, bool read_only);

  // The journal's index of the file holding key `path` (canonical), loading it on first
  // use; nothing when no file can hold it.
  virtual std::optional<size_t> FileIndexFor(const std::u16string& path) = 0;
  // Whether `part`, the `index`-th name of a key, can be stored.
  virtual bool ValidKeyName(size_t index, const std::u16string& part) const;
  // Throws ELxError when the current key cannot take writes.
  virtual void RequireWritableKey() const = 0;

  // The canonical path ("\A\B", "" for the root) of `key` taken against the current key,
  // or nothing when it cannot be stored.
  std::optional<std::u16string> Resolve(std::u16string_view key) const;
  TSettingFileState* FileFor(const std::u16string& path);
  bool Writable() const { return !FRootReadOnly && FAccess == TSettingAccess::ReadWrite; }
  void Record(TSettingJournal::TChangeKind kind, const std::u16string& path,
              std::u16string_view name = {}, std::u16string_view text = {});
  static std::vector<std::u16string> Components(std::u16string_view path);
  static std::string NameText(std::u16string_view name);

  TSettingJournal FJournal;
  bool FRootReadOnly;
  TSettingAccess FAccess;
  std::u16string FSection;  // the current key; "" for none (the root)
  bool FKeyReadOnly = false;

 private:
  const std::u16string* Value(std::u16string_view name);
};

}  // namespace lexivo

#endif  // LEXIVO_WINDOW_SETTING_STORE_H_
