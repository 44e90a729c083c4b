/*
 * Exercises the selection service against a live X server: reading PRIMARY with its owner, saving
 * the clipboard, noticing the copy that follows, restoring the saved contents, serving large data,
 * and offering text for a paste. Test owners hold CLIPBOARD or PRIMARY with given items, and
 * separate TXcbSelections objects act as other programs reading back what the object under test
 * serves. SetUp releases both selections so each test starts with no owner.
 */
#include "platform/linux/xcb_selections.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <random>

#include "platform/linux/x11_tests/x11_test_support.h"

namespace lexivo {
namespace {

using x11_testing::TTestClient;
using x11_testing::TTestOwner;
using x11_testing::WaitFor;

// Longer than the one-millisecond step of X server times, so sleeps on both sides of a ServerTime
// call put that time strictly between the earlier and later changes.
constexpr auto kTick = std::chrono::milliseconds(20);

// A three-second deadline shared by reads that should answer promptly.
TDeadline Soon() { return DeadlineIn(std::chrono::seconds(3)); }

// Deterministic bytes for a given seed, so every byte value including zero can appear and two
// calls with the same arguments compare equal.
std::string Bytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string data(size, '\0');
  // Narrowing each 32-bit output to char keeps its low byte.
  for (char& c : data) c = static_cast<char>(random());
  return data;
}

// An 8-bit UTF8_STRING item, the form the tests use for plain text.
TClipboardItem Text(const std::string& text) { return {"UTF8_STRING", "UTF8_STRING", 8, text}; }

// A user's clipboard: text in two forms, HTML, and an image with every byte value.
std::vector<TClipboardItem> UsersClipboard() {
  // Built afresh for each comparison; seed 1 makes every call return equal items.
  return {Text("dog & cat"),
          {"text/plain", "text/plain", 8, "dog & cat"},
          {"text/html", "text/html", 8, "<b>dog</b> &amp; cat"},
          {"image/png", "image/png", 8, Bytes(100'000, 1)}};
}

class XcbSelectionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LEXIVO_NEED_DISPLAY();
    ASSERT_TRUE(selections_.Connected());
    // Owner 0 releases each selection, so nothing left by an earlier test can answer.
    client_.SetOwner("CLIPBOARD", 0);
    client_.SetOwner("PRIMARY", 0);
  }

  // What a fresh reader finds on the clipboard, for each target of `expected`.
  void ExpectClipboardHolds(const std::vector<TClipboardItem>& expected) {
    // A new connection reads, so the answer comes from the current owner and not from anything
    // cached in selections_.
    TXcbSelections reader;
    for (const TClipboardItem& item : expected) {
      auto read = reader.ReadTarget(TSelection::Clipboard, item.Target, Soon());
      ASSERT_TRUE(read) << item.Target;
      EXPECT_EQ(*read, item) << item.Target;
    }
  }

  TTestClient client_;
  TXcbSelections selections_;
};

TEST_F(XcbSelectionsTest, PrimaryComesWithItsOwnersProcessAndTime) {
  EXPECT_FALSE(selections_.ReadPrimary(Soon())) << "nobody owns PRIMARY";
  // X times count milliseconds: the changes of SetUp are older than `before`.
  std::this_thread::sleep_for(kTick);
  uint32_t before = client_.ServerTime();
  std::this_thread::sleep_for(kTick);
  TTestOwner owner("PRIMARY", {Text("café au lait")});
  auto primary = selections_.ReadPrimary(Soon());
  ASSERT_TRUE(primary);
  EXPECT_EQ(primary->Text, "café au lait");
  EXPECT_EQ(primary->OwnerWindow, owner.Window());
  EXPECT_EQ(primary->OwnerPid, getpid());
  // before was taken ahead of the TTestOwner's acquisition, so the change counts as since before.
  EXPECT_TRUE(WaitFor([&] { return selections_.OwnerChangedSince(TSelection::Primary, before); }));
  std::this_thread::sleep_for(kTick);
  // The ServerTime taken after another tick lies after the acquisition, so no change is reported
  // since then.
  EXPECT_FALSE(selections_.OwnerChangedSince(TSelection::Primary, client_.ServerTime()));
  // CLIPBOARD was only released in SetUp, which is older than before.
  EXPECT_FALSE(selections_.OwnerChangedSince(TSelection::Clipboard, before));
}

TEST_F(XcbSelectionsTest, ACopyLeavesTheUsersClipboardAsItWas) {
  auto users = std::make_unique<TTestOwner>("CLIPBOARD", UsersClipboard());
  auto snapshot = selections_.SaveClipboard(Soon());
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(snapshot->Items, UsersClipboard());

  // The copy keystroke: the source program takes the clipboard with the word.
  uint64_t before = selections_.ClipboardSerial();
  TTestOwner source("CLIPBOARD", {Text("word")});
  // The returned serial marks the source's copy and is what RestoreClipboard later checks against.
  auto copied = selections_.WaitForClipboardChange(before, Soon());
  ASSERT_TRUE(copied);
  EXPECT_EQ(selections_.ReadClipboardText(Soon()), "word");
  EXPECT_TRUE(WaitFor([&] { return users->Lost(); }));
  // The user's owner is dropped so only selections_ can serve UsersClipboard after the restore.
  users.reset();

  // The clipboard is still at the copied serial, so the restore takes it back from source.
  selections_.RestoreClipboard(*snapshot, *copied);
  EXPECT_TRUE(WaitFor([&] { return source.Lost(); }));
  ExpectClipboardHolds(UsersClipboard());
  TXcbSelections reader;
  auto again = reader.SaveClipboard(Soon());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Items, UsersClipboard());
}

TEST_F(XcbSelectionsTest, AnEmptyClipboardIsEmptyAgainAfterACopy) {
  auto snapshot = selections_.SaveClipboard(Soon());
  ASSERT_TRUE(snapshot);
  EXPECT_TRUE(snapshot->Items.empty());
  TTestOwner source("CLIPBOARD", {Text("word")});
  auto copied = selections_.WaitForClipboardChange(snapshot->Serial, Soon());
  ASSERT_TRUE(copied);
  selections_.RestoreClipboard(*snapshot, *copied);
  // An empty snapshot is restored by leaving CLIPBOARD with no owner at all.
  EXPECT_TRUE(WaitFor([&] { return client_.Owner("CLIPBOARD") == 0; }));
}

TEST_F(XcbSelectionsTest, AThirdPartysCopyIsNotOverwritten) {
  TTestOwner users("CLIPBOARD", {Text("users")});
  auto snapshot = selections_.SaveClipboard(Soon());
  ASSERT_TRUE(snapshot);
  TTestOwner source("CLIPBOARD", {Text("word")});
  auto copied = selections_.WaitForClipboardChange(snapshot->Serial, Soon());
  ASSERT_TRUE(copied);
  TTestOwner third("CLIPBOARD", {Text("third")});
  // The third owner moves the serial past copied, so the restore below must leave the clipboard
  // alone.
  ASSERT_TRUE(selections_.WaitForClipboardChange(*copied, Soon()));
  selections_.RestoreClipboard(*snapshot, *copied);
  // Gives a wrongful restore time to take the clipboard before third is checked.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(third.Lost());
  EXPECT_EQ(selections_.ReadClipboardText(Soon()), "third");
}

TEST_F(XcbSelectionsTest, LargeContentGoesInChunksUpToTheCap) {
  // This object serves what it restored; another reads it back.
  std::vector<TClipboardItem> large = {{"image/png", "image/png", 8, Bytes(3 << 20, 2)},
                                       {"text/uri-list", "text/uri-list", 8, "file:///tmp/a\r\n"}};
  // The snapshot's serial is all ones and the copied serial is the current one, so the clipboard
  // is at the copied serial and the restore goes ahead.
  selections_.RestoreClipboard({large, ~uint64_t{0}}, selections_.ClipboardSerial());
  ASSERT_TRUE(WaitFor([&] { return client_.Owner("CLIPBOARD") != 0; }));
  TXcbSelections reader;
  auto saved = reader.SaveClipboard(Soon());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Items, large);

  // One byte above kClipboardSaveCap: the reader must refuse to save it rather than return a cut
  // copy.
  std::vector<TClipboardItem> too_large = {{"image/png", "image/png", 8, Bytes(kClipboardSaveCap + 1, 3)}};
  selections_.RestoreClipboard({too_large, ~uint64_t{0}}, selections_.ClipboardSerial());
  EXPECT_FALSE(reader.SaveClipboard(DeadlineIn(std::chrono::seconds(10))));
}

TEST_F(XcbSelectionsTest, AnOfferedTextIsServedAsTextOnlyThenTheClipboardComesBack) {
  TTestOwner users("CLIPBOARD", UsersClipboard());
  auto snapshot = selections_.SaveClipboard(Soon());
  ASSERT_TRUE(snapshot);
  auto offered = selections_.OfferText("bright ☀");
  ASSERT_TRUE(offered);
  // Restored with the offer's serial, so the offered text is served first and the snapshot comes
  // back afterwards.
  selections_.RestoreClipboard(*snapshot, *offered);

  TXcbSelections paste;  // the program pasting
  EXPECT_EQ(paste.ReadClipboardText(Soon()), "bright ☀");
  for (const char* target : {"UTF8_STRING", "text/plain;charset=utf-8", "TEXT"}) {
    auto read = paste.ReadTarget(TSelection::Clipboard, target, Soon());
    ASSERT_TRUE(read) << target;
    EXPECT_EQ(read->Data, "bright ☀") << target;
  }
  auto latin1 = paste.ReadTarget(TSelection::Clipboard, "STRING", Soon());
  ASSERT_TRUE(latin1);
  // STRING is Latin-1, and the sun sign has no Latin-1 form, so it is served as '?'.
  EXPECT_EQ(latin1->Data, "bright ?");
  // Only text targets are offered: the user's rich text and image are not served while the offer
  // stands.
  EXPECT_FALSE(paste.ReadTarget(TSelection::Clipboard, "GTK_TEXT_BUFFER_CONTENTS", Soon()));
  EXPECT_FALSE(paste.ReadTarget(TSelection::Clipboard, "image/png", Soon()));

  // Once the requests stop, the user's clipboard is back.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  EXPECT_EQ(paste.ReadClipboardText(Soon()), "dog & cat");
  ExpectClipboardHolds(UsersClipboard());
}

// With DISPLAY unset no connection is made; every call must return empty and RestoreClipboard must
// return without effect.
TEST(XcbSelectionsNoDisplayTest, EverythingAnswersNone) {
  const char* saved = std::getenv("DISPLAY");
  std::string display = saved ? saved : "";
  unsetenv("DISPLAY");
  {
    TXcbSelections selections;
    EXPECT_FALSE(selections.Connected());
    EXPECT_FALSE(selections.ReadPrimary(Soon()));
    EXPECT_FALSE(selections.SaveClipboard(Soon()));
    EXPECT_FALSE(selections.OfferText("x"));
    EXPECT_FALSE(selections.WaitForClipboardChange(0, DeadlineIn(std::chrono::milliseconds(1))));
    selections.RestoreClipboard({}, 0);
  }
  // Puts DISPLAY back only if it was set before.
  if (saved) setenv("DISPLAY", display.c_str(), 1);
}

}  // namespace
}  // namespace lexivo
