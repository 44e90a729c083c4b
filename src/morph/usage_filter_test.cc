/*
 * Checks TUsageFilter's decisions with a table of variety, option and usage cases. Each case runs
 * on a fresh filter, and ListItemText and WordVisible must agree on whether the word shows.
 * Further tests cover the vulgar switch and the mapping between variety codes, locale names and
 * enum values.
 */
#include "morph/usage_filter.h"

#include <gtest/gtest.h>

namespace lexivo {
namespace {

// Short names for single usage bits, so the table rows read as sets.
constexpr TWordUsages U(TWordUsage u) { return UsageBit(u); }
constexpr TWordUsages UK = U(TWordUsage::EngUK), US = U(TWordUsage::EngUS), ENG = U(TWordUsage::EngEng),
                      AU = U(TWordUsage::EngAU), VULGAR = U(TWordUsage::Vulgar),
                      INFORMAL = U(TWordUsage::Informal), ARCHAIC = U(TWordUsage::Archaic),
                      BASIC = BaseVocabUsage;

TEST(UsageFilter, ListItemsByVarietyAndOption) {
  using O = TLocaleShowOpt;
  struct Case {
    TWordUsage variety;
    O opt;
    TWordUsages usage;
    const char16_t* item;  // nullptr: hidden
  } cases[] = {
      {TWordUsage::EngUS, O::HideOtherLocales, UK, nullptr},
      {TWordUsage::EngUS, O::HideOtherLocales, US | INFORMAL, u"w"},  // own locale, mild register
      {TWordUsage::EngUS, O::HideOtherLocales, INFORMAL, u"w"},        // no locale: everywhere
      {TWordUsage::EngUS, O::FlagOtherLocales, UK, u"w [Brit]"},
      {TWordUsage::EngUS, O::ShowOtherLocales, UK, u"w"},
      {TWordUsage::EngUS, O::ShowOtherLocales, ARCHAIC, u"w [archaic]"},  // strong registers always labelled
      {TWordUsage::EngUK, O::HideOtherLocales, ENG, u"w"},                // England is home to UK users
      {TWordUsage::EngAU, O::HideOtherLocales, UK, u"w"},                 // and Britain to Australians
      {TWordUsage::EngAU, O::FlagOtherLocales, US, u"w [US]"},
      {TWordUsage::EngInt, O::FlagOtherLocales, US, u"w [US]"},
      {TWordUsage::EngInt, O::HideOtherLocales, US, nullptr},
      {TWordUsage::EngInt, O::HideOtherLocales, BASIC, u"w"},
      {TWordUsage::EngUS, O::ShowOtherLocales, VULGAR, nullptr},
  };
  for (const Case& c : cases) {
    TUsageFilter f;
    // The option is set before the variety; either order ends in the same sets, since every setter
    // recomputes.
    f.SetShowOpt(c.opt);
    f.SetEnglishLanguage(c.variety);
    const auto item = f.ListItemText(u"w", c.usage);
    SCOPED_TRACE(testing::Message() << EnglishVarietyCode(c.variety) << " opt " << static_cast<int>(c.opt)
                                    << " usage " << c.usage);
    // A hidden word must be hidden by both calls, and a listed word must also be visible.
    if (c.item == nullptr) {
      EXPECT_FALSE(item.has_value());
      EXPECT_FALSE(f.WordVisible(c.usage));
    } else {
      ASSERT_TRUE(item.has_value());
      EXPECT_EQ(*item, c.item);
      EXPECT_TRUE(f.WordVisible(c.usage));
    }
  }
}

TEST(UsageFilter, VulgarWordsFollowTheSetting) {
  TUsageFilter f;
  // The default filter hides vulgar words before any locale check. After the switch the same word
  // shows, and a vulgar word is still labelled because vulgar is a strong register.
  EXPECT_FALSE(f.WordVisible(VULGAR | US));
  f.SetHideVulgar(false);
  EXPECT_TRUE(f.WordVisible(VULGAR | US));
  EXPECT_EQ(*f.ListItemText(u"w", VULGAR), u"w [vulgar]");
}

TEST(UsageFilter, VarietyCodes) {
  EXPECT_EQ(ParseEnglishVariety("UK"), TWordUsage::EngUK);
  EXPECT_EQ(ParseEnglishVariety("asia"), TWordUsage::EngAsia);
  EXPECT_FALSE(ParseEnglishVariety("british").has_value());
  EXPECT_FALSE(ParseEnglishVariety("").has_value());
  EXPECT_EQ(EnglishVarietyFromLocale("en_GB.UTF-8"), TWordUsage::EngUK);
  EXPECT_EQ(EnglishVarietyFromLocale("en_US"), TWordUsage::EngUS);
  // English of an unknown country, a bare "en", "C" and other languages all fall back to
  // international English.
  for (const char* other : {"", "C", "C.UTF-8", "de_DE.UTF-8", "en", "en_XX"})
    EXPECT_EQ(EnglishVarietyFromLocale(other), TWordUsage::EngInt) << other;
  // Round trip over the ten codes: each enum value from 0 to 9 must parse back from its own code.
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(ParseEnglishVariety(EnglishVarietyCode(static_cast<TWordUsage>(i))), static_cast<TWordUsage>(i));
}

}  // namespace
}  // namespace lexivo
