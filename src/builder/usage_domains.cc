#include "builder/usage_domains.h"

#include <array>

namespace lexivo {

namespace {

struct TDomainUsage {
  std::u16string_view Domain;
  TWordUsage Usage;
};

using enum TWordUsage;

// Regions count only where English is a language of the country: a word of the
// "Japan" domain is a Japanese thing, not Japanese English. The parts of the United
// Kingdom are British usage; India and its neighbours are the Asian variety.
constexpr std::array<TDomainUsage, 28> kDomainUsages = {{
    {u"United Kingdom", EngUK},
    {u"Britain", EngUK},
    {u"England", EngUK},
    {u"Scotland", EngUK},
    {u"Wales", EngUK},
    {u"Northern Ireland", EngUK},
    {u"United States", EngUS},
    {u"Canada", EngCA},
    {u"Australia", EngAU},
    {u"Ireland", EngIE},
    {u"New Zealand", EngNZ},
    {u"South Africa", EngZA},
    {u"India", EngAsia},
    {u"Pakistan", EngAsia},
    {u"Bangladesh", EngAsia},
    {u"Sri Lanka", EngAsia},
    {u"colloquialism", Informal},
    {u"slang", Informal},
    {u"street name", Informal},
    {u"archaism", Archaic},
    {u"obscenity", Vulgar},
    {u"vulgarism", Vulgar},
    {u"ethnic slur", Offensive},
    {u"disparagement", Offensive},
    {u"dialect", Dialect},
    {u"regionalism", Dialect},
    {u"African American Vernacular English", Dialect},
    {u"formality", Formal},
}};

}  // namespace

TWordUsages UsageOfDomain(std::u16string_view domain) {
  for (const TDomainUsage& d : kDomainUsages)
    if (d.Domain == domain) return UsageBit(d.Usage);
  return 0;
}

}  // namespace lexivo
