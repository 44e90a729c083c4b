/*
 * Exercises TSettingFile through both backends with one parameterised suite, plus tests for one
 * backend only: INI sections, mapping of key-store keys to files, the read-only machine store, and
 * TSettingData's portable detection. The fixture creates every store over one temporary folder.
 * FilePath() names the file that holds kKey, so tests can read the raw text or damage it between
 * stores. One test forks processes to commit at once, and others truncate or replace the file to
 * check damage reports and what each TDamagedFiles choice leaves on disk.
 */
#include "window/setting_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "lexical/errors.h"
#include "tests/error_text.h"
#include "tests/synthetic_db.h"
#include "util/text.h"

namespace lexivo {
namespace {

namespace fs = std::filesystem;
using testing::ErrorOf;
using testing::TempDir;

// A leading backslash makes the path absolute from the root; CurrentPath() reports the same key
// without it.
const std::u16string kKey = u"\\Software\\Lexivo\\3";

using testing::ReadBytes;
using testing::WriteBytes;

// Both backends over one temporary folder: the portable settings.ini, or the per-user key
// store whose \Software\Lexivo\3 lives in registry/Software/Lexivo/3.conf.
class SettingFileTest : public ::testing::TestWithParam<bool> {
 protected:
  bool Ini() const { return GetParam(); }
  // A new store on each call with no key open, so each caller sees the files as committed.
  TSettingFile Store() const {
    return Ini() ? TSettingFile::CreateIni(dir_.File("settings.ini"))
                 : TSettingFile::Create({dir_.File("registry"), false});
  }
  std::string FilePath() const {
    return Ini() ? dir_.File("settings.ini") : dir_.File("registry/Software/Lexivo/3.conf");
  }
  // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
  // returning void.
  TSettingFile Opened() const {
    TSettingFile file = Store();
    EXPECT_TRUE(file.OpenKey(kKey, true));
    return file;
  }

  TempDir dir_;
};

// Names the two instances Ini and KeyStore after the parameter.
INSTANTIATE_TEST_SUITE_P(BothModes, SettingFileTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Ini" : "KeyStore"; });

TEST_P(SettingFileTest, EveryValueTypeRoundTrips) {
  // Zero, -1, an ordinary value, and both int32 extremes.
  const int32_t ints[] = {0, -1, 49239, INT32_MIN, INT32_MAX};
  // Covers the empty string, surrounding spaces, an embedded newline, quotes, backslashes, and
  // non-ASCII text including a character outside the BMP (a UTF-16 surrogate pair).
  const std::u16string strings[] = {u"",      u"Sans",         u"  padded ", u"line\nbreak",
                                    u"\"q\"", u"C:\\new\\tab", u"Ωmega 😀"};
  // 5e-324 is the smallest positive subnormal double, and the EXPECT_EQ below needs every value to
  // come back exactly.
  const double floats[] = {0.1, -1e300, 5e-324, 45123.75};
  // Every byte value 0 … 255.
  std::vector<uint8_t> all_bytes(256);
  for (int i = 0; i < 256; ++i) all_bytes[i] = static_cast<uint8_t>(i);
  const auto write_all = [&](TSettingFile& file) {
    for (size_t i = 0; i < std::size(ints); ++i)
      file.WriteInteger(U16("i" + std::to_string(i)), ints[i]);
    for (size_t i = 0; i < std::size(strings); ++i)
      file.WriteString(U16("s" + std::to_string(i)), strings[i]);
    for (size_t i = 0; i < std::size(floats); ++i)
      file.WriteFloat(U16("f" + std::to_string(i)), floats[i]);
    file.WriteBinaryData(u"b0", {});
    file.WriteBinaryData(u"b1", all_bytes);
    ASSERT_TRUE(file.OpenKey(u"Dicts", true));
    ASSERT_TRUE(file.OpenKey(u"A", true));
    EXPECT_EQ(file.CurrentPath(), u"Software\\Lexivo\\3\\Dicts\\A");
    file.WriteString(u"Name", u"wn");
    // Reads of the same store see its changes before they are committed.
    EXPECT_EQ(file.ReadString(u"Name"), u"wn");
  };
  {
    TSettingFile file = Opened();
    write_all(file);
  }
  // The first store is destroyed without a commit, so no file may appear.
  EXPECT_FALSE(fs::exists(FilePath())) << "a store must not write when it is destroyed";
  {
    TSettingFile file = Opened();
    write_all(file);
    file.Commit();
    EXPECT_FALSE(file.HasChanges());
  }

  // A new store reads only what the second block committed to disk.
  TSettingFile file = Store();
  ASSERT_TRUE(file.OpenKeyReadOnly(kKey));
  for (size_t i = 0; i < std::size(ints); ++i)
    EXPECT_EQ(file.ReadInteger(U16("i" + std::to_string(i))), ints[i]);
  for (size_t i = 0; i < std::size(strings); ++i)
    EXPECT_EQ(file.ReadString(U16("s" + std::to_string(i))), strings[i]);
  for (size_t i = 0; i < std::size(floats); ++i)
    EXPECT_EQ(file.ReadFloat(U16("f" + std::to_string(i))), floats[i]);
  EXPECT_EQ(file.ReadBinary(u"b0"), std::vector<uint8_t>{});
  EXPECT_EQ(file.ReadBinary(u"b1"), all_bytes);
  // 5 integers + 7 strings + 4 floats + 2 byte strings = 18 value names in the key store, and 19
  // in INI mode with its Exist value.
  EXPECT_EQ(file.GetValueNames().size(), std::size(ints) + std::size(strings) + std::size(floats) +
                                             2 + (Ini() ? 1 : 0));  // INI: "Exist" = 1
  // INI mode lists Exist first, so i0 is at index 1 there and at index 0 in the key store.
  EXPECT_EQ(file.GetValueNames()[Ini() ? 1 : 0], u"i0");
  // INI mode lists every section below the key, the key store only the direct subkeys.
  const std::vector<std::u16string> ini_names = {u"Dicts", u"Dicts\\A"};
  const std::vector<std::u16string> key_store_names = {u"Dicts"};
  EXPECT_EQ(file.GetKeyNames(), Ini() ? ini_names : key_store_names);
  // Lower-case key and upper-case name still find the values written as Dicts\A and Name.
  ASSERT_TRUE(file.OpenKeyReadOnly(u"dicts\\a"));
  EXPECT_EQ(file.ReadString(u"NAME"), u"wn");
  EXPECT_TRUE(file.TakeDamageReports().empty());
}

TEST_P(SettingFileTest, MissingAndMistypedValuesFollowTheModesRules) {
  // Raw text in the format both backends share, under kKey's section, so it also works for 3.conf
  // in the key store.
  WriteBytes(FilePath(),
             "[\\Software\\Lexivo\\3]\nWord=abc\nHalf=1.5\nBig=2147483648\nComma=0,5\n"
             "NaN=nan\nOdd=ABC\nNotHex=0G\nPlus=+7\nBlank=\n");
  TSettingFile file = Store();
  ASSERT_TRUE(file.OpenKeyReadOnly(kKey));
  // 2147483648 is INT32_MAX + 1. Each of these names must fail ReadInteger and give the default
  // from ReadIntegerDefNoWrite.
  for (const std::u16string name : {u"Missing", u"Word", u"Half", u"Big", u"Blank"}) {
    EXPECT_EQ(ErrorOf([&] { file.ReadInteger(name); }),
              "The setting \"" + U8(name) + "\" is missing or not a whole number");
    EXPECT_EQ(file.ReadIntegerDefNoWrite(name, 10), 10);
  }
  // A leading plus sign is accepted.
  EXPECT_EQ(file.ReadInteger(u"Plus"), 7);
  EXPECT_EQ(file.ReadString(u"Missing"), u"");
  // Numbers read the same whatever the locale, and a decimal comma is accepted.
  EXPECT_EQ(file.ReadFloat(u"Half"), 1.5);
  EXPECT_EQ(file.ReadFloat(u"Comma"), 0.5);
  // The two modes differ: INI mode reads a missing or bad float as 0, while the key store throws.
  for (const std::u16string name : {u"Missing", u"Word", u"NaN"}) {
    if (Ini()) {
      EXPECT_EQ(file.ReadFloat(name), 0);
    } else {
      EXPECT_EQ(ErrorOf([&] { file.ReadFloat(name); }),
                "The setting \"" + U8(name) + "\" is missing or not a number");
    }
  }
  // Odd-length text and a non-hex digit count as missing, the same as an absent value;
  // ReadBinaryData then returns 0.
  for (const std::u16string name : {u"Missing", u"Odd", u"NotHex"}) {
    EXPECT_FALSE(file.ReadBinary(name).has_value());
    uint8_t buf[4] = {9, 9, 9, 9};
    EXPECT_EQ(file.ReadBinaryData(name, buf), 0);
  }
  // None of the reads above, including the defaulted ones, mark the store as changed.
  EXPECT_FALSE(file.HasChanges());
}

TEST_P(SettingFileTest, ByteStringsNeverOverReadAndBadSizesAreMissing) {
  TSettingFile file = Opened();
  file.WriteBinaryData(u"Short", std::vector<uint8_t>{1, 2, 3, 4});
  uint8_t buf[16];
  std::fill(std::begin(buf), std::end(buf), 0xEE);
  // Returns the stored size and copies only that many bytes, so buf[4] keeps its 0xEE fill.
  EXPECT_EQ(file.ReadBinaryData(u"Short", buf), 4);
  EXPECT_EQ(buf[3], 4);
  EXPECT_EQ(buf[4], 0xEE);
  uint8_t small[2];
  // With a two-byte buffer the return value is still the stored size 4, and the first two bytes
  // are copied.
  EXPECT_EQ(file.ReadBinaryData(u"Short", small), 4);
  EXPECT_EQ(small[1], 2);

  const TBounds bounds{-1500, -20, 800, 600};
  file.SaveSize(u"Prefs", bounds);
  // SaveSize stores the bounds as a hex string under the name "Sz " + the given name, readable as
  // a plain string.
  EXPECT_EQ(file.ReadString(u"Sz Prefs"), u"24FAFFFFECFFFFFF44FDFFFF44020000");
  EXPECT_EQ(file.GetSize(u"Prefs"), bounds);
  // 24 hex digits are 12 bytes, too short for the four bounds; Inverted has right < left; Absent
  // has no value. GetSize rejects all three.
  file.WriteString(u"Sz Twelve", u"000000000000000000000000");
  file.WriteString(u"Sz Inverted", u"0A000000000000000000000000000000");  // right < left
  // The panel bounds for index 1 live under "PP1 " + name; index 0 has no value and gives nothing.
  file.WriteString(u"PP1 Prefs", u"00000000000000000A0000000A000000");
  for (const std::u16string name : {u"Twelve", u"Inverted", u"Absent"}) {
    EXPECT_FALSE(file.GetSize(name).has_value()) << U8(name);
  }
  EXPECT_EQ(file.GetPanelSize(u"Prefs", 1), (TBounds{0, 0, 10, 10}));
  EXPECT_FALSE(file.GetPanelSize(u"Prefs", 0).has_value());
}

TEST_P(SettingFileTest, WritesNeedAnOpenKeyAndAStorableName) {
  TSettingFile file = Store();
  // Writing before any key is open must throw, not silently drop the value.
  EXPECT_EQ(ErrorOf([&] { file.WriteInteger(u"x", 1); }),
            "No settings key is open for writing \"x\"");
  ASSERT_TRUE(file.OpenKey(kKey, true));
  // A name containing '=' or starting with '[' is rejected by both backends.
  EXPECT_EQ(ErrorOf([&] { file.WriteInteger(u"a=b", 1); }),
            "The name \"a=b\" cannot be used for a setting");
  EXPECT_EQ(ErrorOf([&] { file.WriteString(u"[x", u""); }),
            "The name \"[x\" cannot be used for a setting");
}

// Each commit rereads the file and applies only its own store's changes. So the second commit
// keeps A from the first, and Shared takes the later committer's value.
TEST_P(SettingFileTest, TwoStoresWritingInTurnKeepBothChanges) {
  TSettingFile first = Opened();
  TSettingFile second = Opened();
  EXPECT_EQ(first.ReadString(u"A"), u"");
  EXPECT_EQ(second.ReadString(u"B"), u"");
  first.WriteString(u"A", u"from first");
  first.WriteString(u"Shared", u"first");
  second.WriteString(u"B", u"from second");
  second.WriteString(u"Shared", u"second");
  first.Commit();
  second.Commit();

  TSettingFile file = Store();
  ASSERT_TRUE(file.OpenKeyReadOnly(kKey));
  EXPECT_EQ(file.ReadString(u"A"), u"from first");
  EXPECT_EQ(file.ReadString(u"B"), u"from second");
  EXPECT_EQ(file.ReadString(u"Shared"), u"second");
}

// Three child processes each commit 30 times through fresh stores. The parent then expects all 90
// values and no leftover temporary file.
TEST_P(SettingFileTest, ProcessesCommittingAtOnceLoseNothing) {
  constexpr int kProcesses = 3;
  constexpr int kCommits = 30;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int status = 0;
      try {
        for (int i = 0; i < kCommits; ++i) {
          TSettingFile file = Opened();
          // Names like p1_7 are unique to each process and commit, so a lost update shows as a -1
          // below.
          file.WriteInteger(U16("p" + std::to_string(p) + "_" + std::to_string(i)), i);
          file.Commit();
        }
      } catch (...) {
        // Any exception in a child becomes exit status 1 and fails the EXPECT in the parent.
        status = 1;
      }
      ::_exit(status);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  TSettingFile file = Store();
  ASSERT_TRUE(file.OpenKeyReadOnly(kKey));
  for (int p = 0; p < kProcesses; ++p) {
    for (int i = 0; i < kCommits; ++i) {
      EXPECT_EQ(
          file.ReadIntegerDefNoWrite(U16("p" + std::to_string(p) + "_" + std::to_string(i)), -1),
          i);
    }
  }
  // Any name starting with '.' in the file's folder is counted as a leftover temporary file.
  for (const auto& entry : fs::directory_iterator(fs::path(FilePath()).parent_path())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << "temporary file left";
  }
}

TEST_P(SettingFileTest, AFileCutInHalfIsReportedOnceAndKeptUntilTheUserChangesAnOption) {
  {
    TSettingFile file = Opened();
    for (int i = 0; i < 10; ++i) file.WriteString(U16("Value " + std::to_string(i)), u"some text");
    file.Commit();
  }
  const std::string whole = ReadBytes(FilePath());
  const std::string half = whole.substr(0, whole.size() / 2);
  // The cut must fall inside a line, so the damage is visible rather than a clean shorter file.
  ASSERT_NE(half.back(), '\n');
  WriteBytes(FilePath(), half);

  TSettingFile file = Store();
  ASSERT_TRUE(file.OpenKeyReadOnly(kKey));
  EXPECT_EQ(file.ReadString(u"Value 0"), u"some text");
  // Value 0 was before the cut and survives; Value 9 was after it and reads as empty.
  EXPECT_EQ(file.ReadString(u"Value 9"), u"");
  const std::vector<std::u16string> reports = file.TakeDamageReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find(U16(FilePath())), std::u16string::npos);
  EXPECT_NE(reports[0].find(u"is damaged"), std::u16string::npos);
  // Taking the reports clears them.
  EXPECT_TRUE(file.TakeDamageReports().empty());

  // Closing the window writes its geometry: the damaged file is left as it is.
  TSettingFile closing = Opened();
  EXPECT_TRUE(closing.TakeDamageReports().empty()) << "reported once per process";
  closing.WriteInteger(u"Max", 0);
  // Keep leaves the damaged file byte for byte, so the check compares it with `half`.
  closing.Commit(TDamagedFiles::Keep);
  EXPECT_EQ(ReadBytes(FilePath()), half);

  // The user changes an option: the file is replaced by what could be read plus the change.
  TSettingFile changed = Opened();
  changed.WriteInteger(u"Font Size", 12);
  // Replace writes the readable part plus the new value, after which the file reads clean.
  changed.Commit(TDamagedFiles::Replace);
  TSettingFile after = Store();
  ASSERT_TRUE(after.OpenKeyReadOnly(kKey));
  EXPECT_EQ(after.ReadString(u"Value 0"), u"some text");
  EXPECT_EQ(after.ReadInteger(u"Font Size"), 12);
  EXPECT_TRUE(after.TakeDamageReports().empty());

  // Damaged again later: reported again.
  WriteBytes(FilePath(), half);
  TSettingFile again = Store();
  again.OpenKeyReadOnly(kKey);
  // The new damage is reported again, because a clean read came in between.
  EXPECT_EQ(again.TakeDamageReports().size(), 1u);
}

TEST_P(SettingFileTest, AnUnreadableFileGivesDefaultsAndIsKept) {
  // A file too large to be a settings file, and a folder where the file should be.
  const std::string oversized =
      "[\\Software\\Lexivo\\3]\nFont Size=12\n;" + std::string(1 << 20, 'x');
  WriteBytes(FilePath(), oversized);
  for (const bool folder : {false, true}) {
    if (folder) {
      fs::remove(FilePath());
      Store().KeyExists(kKey);  // read clean (missing), so the next damage is reported again
      fs::create_directories(FilePath());
    }
    TSettingFile file = Opened();
    // The Font Size=12 in the file is not read, so the default 10 comes back.
    EXPECT_EQ(file.ReadIntegerDefNoWrite(u"Font Size", 10), 10);
    const std::vector<std::u16string> reports = file.TakeDamageReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(u"cannot be read"), std::u16string::npos);
    file.WriteInteger(u"Font Size", 14);
    // With Keep the change is dropped (HasChanges is false), and the unreadable file or folder
    // stays as it was.
    file.Commit(TDamagedFiles::Keep);
    EXPECT_FALSE(file.HasChanges());
    EXPECT_EQ(folder ? fs::is_directory(FilePath()) : ReadBytes(FilePath()) == oversized, true);
  }
  // Replacing a folder fails: the error is raised and the change stays pending.
  TSettingFile replacing = Opened();
  replacing.WriteInteger(u"Font Size", 12);
  // Replace cannot put a file where a folder stands: it throws "Cannot save the settings…" and the
  // write stays pending.
  EXPECT_NE(
      ErrorOf([&] { replacing.Commit(TDamagedFiles::Replace); }).find("Cannot save the settings"),
      std::string::npos);
  EXPECT_TRUE(replacing.HasChanges());
  EXPECT_TRUE(fs::is_directory(FilePath()));
}

TEST(SettingFileIniTest, SectionsFollowTheIniRules) {
  TempDir dir;
  TSettingFile file = TSettingFile::CreateIni(dir.File("settings.ini"));
  // A fresh INI file has no sections, so opening without creating fails and no key is open.
  EXPECT_FALSE(file.OpenKeyReadOnly(kKey));
  EXPECT_EQ(file.CurrentPath(), u"");
  ASSERT_TRUE(file.OpenKey(kKey, true));
  // Creating a section writes Exist=1 into it, which is also what the value count in the
  // round-trip test adds.
  EXPECT_EQ(file.ReadInteger(u"Exist"), 1);
  EXPECT_FALSE(file.KeyExists(u"Dicts"));
  ASSERT_TRUE(file.OpenKey(u"Dicts", true));
  EXPECT_EQ(file.CurrentPath(), u"Software\\Lexivo\\3\\Dicts");
  // \Software\Lexivo\30 shares the prefix of kKey but is a separate section; it must not appear
  // among kKey's key names.
  ASSERT_TRUE(file.OpenKey(u"\\Software\\Lexivo\\30", true));  // a neighbour, not a subkey
  ASSERT_TRUE(file.OpenKey(u"\\Software\\Lexivo\\3\\Dicts\\A", true));
  ASSERT_TRUE(file.OpenKey(kKey, false));
  EXPECT_TRUE(file.KeyExists(u"Dicts"));
  EXPECT_EQ(file.GetKeyNames(), (std::vector<std::u16string>{u"Dicts", u"Dicts\\A"}));
  // Deleting a section leaves the sections below it.
  EXPECT_TRUE(file.DeleteKey(u"Dicts"));
  EXPECT_FALSE(file.KeyExists(u"Dicts"));
  EXPECT_TRUE(file.KeyExists(u"Dicts\\A"));
  file.CloseKey();
  EXPECT_EQ(file.CurrentPath(), u"Software\\Lexivo\\3");
  file.Commit();
  // Sections keep creation order, separated by a blank line; Dicts is gone while Dicts\A and the
  // neighbour 30 remain.
  EXPECT_EQ(ReadBytes(dir.File("settings.ini")),
            "[\\Software\\Lexivo\\3]\nExist=1\n\n[\\Software\\Lexivo\\30]\nExist=1\n\n"
            "[\\Software\\Lexivo\\3\\Dicts\\A]\nExist=1\n");
}

TEST(SettingFileIniTest, AFolderThatWentAwayIsAnErrorAndIsNotRecreated) {
  TempDir dir;
  const fs::path folder = fs::path(dir.File("stick"));
  fs::create_directory(folder);
  TSettingFile file = TSettingFile::CreateIni(folder / "settings.ini");
  ASSERT_TRUE(file.OpenKey(kKey, true));
  file.WriteInteger(u"Max", 1);
  // The folder is removed after the store was made, like a removable drive taken out.
  fs::remove(folder);
  EXPECT_EQ(ErrorOf([&] { file.Commit(); }), "Cannot save the settings: the folder \"" +
                                                 folder.string() +
                                                 "\" is not available or not writable");
  // The commit must not recreate the folder, and the change stays pending.
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(file.HasChanges());
}

TEST(SettingFileKeyStoreTest, KeysMapToFilesAndFollowTheRegistryRules) {
  TempDir dir;
  const TSettingRoot root{dir.File("registry"), false};
  {
    TSettingFile file = TSettingFile::Create(root);
    // An empty store has no key to open without creating it.
    EXPECT_FALSE(file.OpenKey(kKey, false));
    ASSERT_TRUE(file.OpenKey(kKey, true));
    file.WriteString(u"Stay On Top", u"1");
    ASSERT_TRUE(file.OpenKey(u"Dicts\\A", true));
    file.WriteString(u"Name", u"a");
    ASSERT_TRUE(file.OpenKey(u"\\Software\\Lexivo\\3\\Dicts\\B\\Deep", true));
    // A ".." component is refused rather than leaving the registry folder.
    EXPECT_FALSE(file.OpenKey(u"\\Software\\..\\3", true));
    ASSERT_TRUE(file.OpenKey(u"\\Software\\Lexivo", true));
    // Keys above the one a file maps to are folders only, so writing a value there throws.
    EXPECT_EQ(ErrorOf([&] { file.WriteInteger(u"x", 1); }),
              "The settings key \"Software\\Lexivo\" cannot hold values");
    file.Commit();
  }
  const fs::path conf = dir.File("registry/Software/Lexivo/3.conf");
  // One file holds key 3 and all its subkeys; B\Deep gets a section even with no values.
  EXPECT_EQ(
      ReadBytes(conf),
      "[\\Software\\Lexivo\\3]\nStay On Top=1\n\n[\\Software\\Lexivo\\3\\Dicts\\A]\nName=a\n\n"
      "[\\Software\\Lexivo\\3\\Dicts\\B\\Deep]\n");
  // The file must be owner read/write only (0600) and its folder owner-only (0700).
  EXPECT_EQ(fs::status(conf).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(conf.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
  // Only the Software and Lexivo folders and 3.conf exist; Dicts and its subkeys add no files.
  EXPECT_EQ(std::distance(fs::recursive_directory_iterator(dir.File("registry")),
                          fs::recursive_directory_iterator()),
            3)
      << "Software, Lexivo and 3.conf only";

  TSettingFile file = TSettingFile::Create(root);
  // Key and value names are matched without regard to case.
  ASSERT_TRUE(file.OpenKey(u"\\SOFTWARE\\lexivo\\3", false));
  EXPECT_EQ(file.ReadString(u"stay on top"), u"1");
  // Keys with subkeys exist, as in the registry; only direct subkeys are listed.
  EXPECT_TRUE(file.KeyExists(u"Dicts"));
  // \Software exists because it has subkeys, although no file stands for it.
  EXPECT_TRUE(file.KeyExists(u"\\Software"));
  EXPECT_FALSE(file.KeyExists(u"Dicts\\C"));
  ASSERT_TRUE(file.OpenKey(u"Dicts", false));
  EXPECT_EQ(file.GetKeyNames(), (std::vector<std::u16string>{u"A", u"B"}));
  ASSERT_TRUE(file.OpenKey(u"\\Software", false));
  EXPECT_EQ(file.GetKeyNames(), std::vector<std::u16string>{u"Lexivo"});
  file.CloseKey();
  EXPECT_EQ(file.CurrentPath(), u"");

  // Deleting a key takes its subkeys; deleting the file's own key removes the file.
  ASSERT_TRUE(file.OpenKey(kKey, false));
  EXPECT_TRUE(file.DeleteKey(u"Dicts"));
  EXPECT_FALSE(file.KeyExists(u"Dicts\\B\\Deep"));
  // The second delete finds nothing and returns false.
  EXPECT_FALSE(file.DeleteKey(u"Dicts"));
  // Deleting the file's own key, once committed, removes 3.conf.
  EXPECT_TRUE(file.DeleteKey(kKey));
  EXPECT_FALSE(file.KeyExists(kKey));
  file.Commit();
  EXPECT_FALSE(fs::exists(conf));
}

TEST(SettingFileKeyStoreTest, TheMachineStoreIsReadOnly) {
  TempDir dir;
  WriteBytes(dir.File("machine/Software/Lexivo/3.conf"),
             "[\\Software\\Lexivo\\3]\nVer=8\nDatabase File=/usr/share/lexivo/lexivo.lx6\n");
  TSettingFile file = TSettingFile::Create({dir.File("machine"), true});
  // Asking for ReadWrite on a read-only root is ignored, and Access() stays Read.
  file.SetAccess(TSettingAccess::ReadWrite);
  EXPECT_EQ(file.Access(), TSettingAccess::Read);
  // Creating a key is refused, while opening the existing one for reading works.
  EXPECT_FALSE(file.OpenKey(kKey, true));
  ASSERT_TRUE(file.OpenKeyReadOnly(kKey));
  EXPECT_EQ(file.ReadString(u"Ver"), u"8");
  EXPECT_EQ(ErrorOf([&] { file.WriteInteger(u"Ver", 9); }),
            "The settings key \"Software\\Lexivo\\3\" is read-only");
  // DeleteValue and DeleteKey return false instead of throwing, and leave no pending change.
  EXPECT_FALSE(file.DeleteValue(u"Ver"));
  EXPECT_FALSE(file.DeleteKey(kKey));
  EXPECT_FALSE(file.HasChanges());
}

TEST(SettingDataTest, PortableModeNeedsBothFilesBesideTheProgram) {
  TempDir dir;
  const TSettingRoot user{dir.File("registry"), false};
  WriteBytes(dir.File("settings.ini"), "");
  // settings.ini alone is not enough, so the per-user key store is chosen.
  EXPECT_FALSE(TSettingData(dir.File(""), user, {}).IsIniFile());
  EXPECT_FALSE(TSettingData(dir.File(""), user, {}).GetSettingFile().IsIni());
  WriteBytes(dir.File("lexivo.lx6"), "");
  const TSettingData data(dir.File(""), user, {});
  EXPECT_TRUE(data.IsIniFile());
  EXPECT_EQ(data.IniFileName(), fs::path(dir.File("settings.ini")));
  EXPECT_TRUE(data.GetSettingFile().IsIni());
  // The machine store is read-only even with a default-constructed machine root.
  EXPECT_EQ(data.GetMachineSettingFile().Access(), TSettingAccess::Read);
}

}  // namespace
}  // namespace lexivo
