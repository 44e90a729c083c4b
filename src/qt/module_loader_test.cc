#include "qt/module_loader.h"

#include <gtest/gtest.h>

#include "qt/wav_player.h"

namespace lexivo {
namespace {

// The audio module is built beside the tests: it loads, exports its factory, and its
// player starts idle. A module that is not there is an error that says so.
TEST(ModuleLoaderTest, TheAudioModuleLoadsAndAMissingOneIsNamed) {
  QString error;
  std::unique_ptr<TWavPlayer> player = CreateWavPlayer(&error);
  ASSERT_TRUE(player) << error.toStdString();
  EXPECT_FALSE(player->Playing());
  player->Stop();

  EXPECT_EQ(ModuleSymbol("lexivo_missing.so", "Factory", &error), nullptr);
  EXPECT_TRUE(error.contains(QStringLiteral("lexivo_missing.so"))) << error.toStdString();
}

}  // namespace
}  // namespace lexivo
