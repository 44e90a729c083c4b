/*
 * Checks ParseInternalLink against a table of addresses and the requests they must give, and
 * IsWebPageAddress against addresses it must accept or refuse.
 */
#include "window/internal_link.h"

#include <vector>

#include <gtest/gtest.h>

namespace lexivo {
namespace {

TEST(InternalLinkTest, AddressesBecomeRequests) {
  struct Case {
    const char* Address;
    TInternalLink Link;
  };
  // An expected {} is the default link: Refused, with no text or number. Each malformed or
  // oversized number must give it, while a bad bracketed id only loses the number.
  const std::vector<Case> cases = {
      {"lx:take[2]", {TLinkKind::Word, u"take", 2}},
      {"lx:take", {TLinkKind::Word, u"take", std::nullopt}},
      {"take", {TLinkKind::Word, u"take", std::nullopt}},
      {"about:blank", {TLinkKind::Word, u"about", std::nullopt}},
      // %-escapes are UTF-8.
      {"lx:caf%C3%A9%20au%20lait", {TLinkKind::Word, u"café au lait", std::nullopt}},
      {"lnk:/123/", {TLinkKind::LinkNumber, u"", 123}},
      {"lnk:///7", {TLinkKind::LinkNumber, u"", 7}},
      {"soundfile:4096/", {TLinkKind::SoundFile, u"", 4096}},
      {"pron:%CB%88h%C3%A6pi", {TLinkKind::Pronunciation, u"ˈhæpi", std::nullopt}},
      // Numbers from a page are checked, never wrapped or read as garbage.
      {"lnk:99999999999999999999", {}},
      {"soundfile:-3", {}},
      {"soundfile:12abc", {}},
      {"lnk:", {}},
      {"lx:word[x]", {TLinkKind::Word, u"word", std::nullopt}},
  };
  // Each failure reports the address that produced it.
  for (const Case& c : cases) EXPECT_EQ(ParseInternalLink(c.Address), c.Link) << c.Address;
}

TEST(InternalLinkTest, WebPagesFollowOnlyHttpAddresses) {
  EXPECT_TRUE(IsWebPageAddress("https://en.wiktionary.org/wiki/dog"));
  // Upper-case schemes are accepted.
  EXPECT_TRUE(IsWebPageAddress("HTTP://example.com/"));
  // Refused here: other schemes, a scheme with nothing after it, and a control character inside.
  for (const char* refused :
       {"file:///etc/passwd", "javascript:alert(1)", "data:text/html,<b>x</b>", "http://", "https://a\nb", "ftp://x"})
    EXPECT_FALSE(IsWebPageAddress(refused)) << refused;
}

}  // namespace
}  // namespace lexivo
