#include "suggest/sound_key.h"

#include <gtest/gtest.h>

#include "util/text.h"

namespace lexivo {
namespace {

TEST(SoundKey, SpellingRules) {
  const struct {
    const char16_t* word;
    const char* key;
  } cases[] = {
      {u"", ""},
      {u"-'1", ""},
      {u"Quick", "KWK"},      // qu, ck; case ignored
      {u"kwik", "KWK"},
      {u"knife", "NF"},       // silent k, vowels leave nothing
      {u"night", "NT"},       // silent gh
      {u"laugh", "LF"},       // gh said f
      {u"ghost", "GST"},
      {u"phone", "FN"},
      {u"psalm", "SLM"},
      {u"lamb", "LM"},        // silent final b
      {u"edge", "AJ"},        // a leading vowel leaves "A"; dg is one j
      {u"gem", "JM"},
      {u"sing", "SN"},        // ng is one sound
      {u"science", "SNS"},
      {u"school", "SKL"},
      {u"church", "CRC"},
      {u"chrome", "KRM"},
      {u"nation", "NXN"},
      {u"special", "SPXL"},
      {u"thin", "0N"},
      {u"write", "RT"},       // wr
      {u"whale", "WL"},
      {u"box", "BKS"},
      {u"xylophone", "SLFN"},
      {u"wizzard", "WSRD"},   // z is s; a doubled sound counts once
      {u"yes", "AS"},
      {u"honest", "ANST"},    // h leaves nothing
  };
  for (const auto& c : cases) EXPECT_EQ(SoundKeyOfSpelling(c.word), c.key) << U8(c.word);
}

TEST(SoundKey, PronunciationCodes) {
  const struct {
    const char16_t* code;
    const char* key;
  } cases[] = {
      {u"", ""},
      {u"kwik", "KWK"},
      {u"nIt", "NT"},
      {u"sIk\u00F3lu`j2", "SKLJ"},     // psychology: stress marks leave nothing
      {u"n\u00F3lij", "NLJ"},          // knowledge
      {u"Tr4", "0R"},                  // through
      {u"DF", "0R"},                   // there: a vowel with its r
      {u"Uz", "ARS"},                  // ears
      {u"siN:sing|x", "SN"},           // the first North American form only
      {u"ha5t", "ART"},                // h leaves nothing
      {u"meZR", "MXR"},
      {u"Cin", "CN"},
  };
  for (const auto& c : cases) EXPECT_EQ(SoundKeyOfPronunciation(c.code), c.key) << U8(c.code);
}

// A spelling by ear meets the sounds of the word it stands for.
TEST(SoundKey, SpellingsByEarMeetTheWordsTheyMean) {
  const struct {
    const char16_t* typed;
    const char16_t* code;  // the intended word's pronunciation
  } cases[] = {
      {u"kwik", u"kwik"},                // quick
      {u"nite", u"nIt"},                 // night
      {u"thru", u"Tr4"},                 // through
      {u"sikology", u"sIk\u00F3luj2"},   // psychology
      {u"nolege", u"n\u00F3lij"},        // knowledge
      {u"fizics", u"fiziks"},            // physics
      {u"speshal", u"speSul"},           // special
      {u"wensday", u"wenzdA"},           // Wednesday
      {u"enuff", u"in\u00FAf"},          // enough
  };
  for (const auto& c : cases)
    EXPECT_EQ(SoundKeyOfSpelling(c.typed), SoundKeyOfPronunciation(c.code)) << U8(c.typed);
}

TEST(SoundKey, VowelSounds) {
  const struct {
    const char16_t* word;
    const char* sounds;
  } cases[] = {
      {u"", ""},       {u"nite", "I"},   {u"night", "I"},  {u"note", "O"},    {u"net", "e"},
      {u"thru", "U"},  {u"through", "*"}, {u"three", "E"}, {u"cake", "A"},    {u"cakes", "A"},
      {u"cat", "a"},   {u"happy", "aE"},  {u"my", "I"},    {u"Boat", "O"},    {u"weigh", "A"},
  };
  for (const auto& c : cases) EXPECT_EQ(VowelSoundsOfSpelling(c.word), c.sounds) << U8(c.word);
  EXPECT_TRUE(VowelSoundsMatch("U", "*"));
  EXPECT_TRUE(VowelSoundsMatch("", ""));
  EXPECT_FALSE(VowelSoundsMatch("I", "O"));
  EXPECT_FALSE(VowelSoundsMatch("a*", "a"));
}

}  // namespace
}  // namespace lexivo
