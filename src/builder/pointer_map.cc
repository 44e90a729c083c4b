#include "builder/pointer_map.h"

#include <array>

namespace lexivo {

namespace {

struct TPointerKind {
  std::string_view Symbol;
  TSynType Kind;
};

using enum TSynType;

// Hypernyms and instance hypernyms are both "type of", meronyms of every flavour
// "parts", and the three domain pointers "topic" (their inverses "on topic").
constexpr std::array<TPointerKind, 26> kPointerKinds = {{
    {"!", Antonym},  {"=", Attribute}, {"+", Derived},    {"\\", Derived}, {"%m", Parts},  {"%s", Parts},
    {"%p", Parts},   {"@", TypeOf},    {"@i", TypeOf},    {"~", Types},    {"~i", Types},  {"#m", PartOf},
    {"#s", PartOf},  {"#p", PartOf},   {"<", Participle}, {"^", SeeAlso},  {"*", SeeAlso}, {">", SeeAlso},
    {"&", Similar},  {"$", Similar},   {";c", Topic},     {";r", Topic},   {";u", Topic},  {"-c", OnTopic},
    {"-r", OnTopic}, {"-u", OnTopic},
}};

}  // namespace

std::optional<TSynType> LinkKindOfPointer(std::string_view symbol) {
  for (const TPointerKind& p : kPointerKinds)
    if (p.Symbol == symbol) return p.Kind;
  return std::nullopt;
}

bool IsUsageDomainPointer(std::string_view symbol) { return symbol == ";r" || symbol == ";u"; }

}  // namespace lexivo
