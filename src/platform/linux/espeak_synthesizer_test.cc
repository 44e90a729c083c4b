#include "platform/linux/espeak_synthesizer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace lexivo {
namespace {

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

TEST(EspeakSynthesizer, SpeaksAWordInBothVoicesAsAPlayableImage) {
  // The cheap check that decides whether speech is offered agrees with loading it.
  const bool installed = TEspeakSynthesizer::Installed();
  TEspeakSynthesizer speech;
  if (!speech.Available()) GTEST_SKIP() << "espeak-ng has no English voice here";
  EXPECT_TRUE(installed);
  for (TWordUsage english : {TWordUsage::EngUS, TWordUsage::EngUK}) {
    const auto wav = speech.Synthesize(u"  dictionary ", english);
    ASSERT_GT(wav.size(), 44u + 8000u);  // well over a tenth of a second
    EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(Le32(wav, 4), wav.size() - 8);
    EXPECT_EQ(Le32(wav, 40), wav.size() - 44);
  }
}

TEST(EspeakSynthesizer, BlankTextAndMarkupAreHandledAsText) {
  TEspeakSynthesizer speech;
  if (!speech.Available()) GTEST_SKIP() << "espeak-ng has no English voice here";
  EXPECT_TRUE(speech.Synthesize(u"   ", TWordUsage::EngUS).empty());
  // Markup is read out, not obeyed: a break tag does not produce ten seconds of silence.
  const auto wav = speech.Synthesize(u"<break time=\"10s\"/>a", TWordUsage::EngUS);
  ASSERT_FALSE(wav.empty());
  const uint32_t rate = Le32(wav, 24);
  EXPECT_LT(wav.size() - 44, rate * 2 * 9);
}

}  // namespace
}  // namespace lexivo
