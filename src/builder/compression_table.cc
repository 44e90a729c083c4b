#include "builder/compression_table.h"

#include <algorithm>
#include <array>
#include <queue>
#include <unordered_map>

#include "lexical/byte_stream.h"

namespace lexivo {

namespace {

constexpr size_t kMinPattern = 2;
constexpr size_t kMaxPattern = 12;
// The sample the strings are counted on: about this many bytes, every n-th text. A
// larger sample chooses no better table.
constexpr size_t kSampleBytes = 1 << 20;

using TCounts = std::unordered_map<std::string, int64_t>;

size_t PairIndex(std::string_view s, size_t i) {
  return static_cast<size_t>(static_cast<uint8_t>(s[i])) << 8 | static_cast<uint8_t>(s[i + 1]);
}

// The strings of 2 to 12 bytes that occur at least `min_count` times in `sample` (texts
// separated by 0 bytes) and hold no barrier byte, with their counts. Level by level: a
// string is counted only where both of its shorter parts were frequent, which keeps the
// long lengths cheap.
TCounts CountStrings(std::string_view sample, const std::array<bool, 256>& barrier, uint32_t min_count) {
  const size_t n = sample.size();
  auto open = [&](size_t i) { return !barrier[static_cast<uint8_t>(sample[i])]; };
  TCounts out;
  std::vector<uint32_t> pairs(65536, 0);
  for (size_t i = 0; i + 1 < n; ++i)
    if (open(i) && open(i + 1)) ++pairs[PairIndex(sample, i)];
  for (size_t p = 0; p < pairs.size(); ++p)
    if (pairs[p] >= min_count)
      out.emplace(std::string{static_cast<char>(p >> 8), static_cast<char>(p & 0xFF)}, pairs[p]);
  // alive[i]: the string of the current length at i is frequent.
  std::vector<char> alive(n, 0);
  for (size_t i = 0; i + 1 < n; ++i) alive[i] = open(i) && open(i + 1) && pairs[PairIndex(sample, i)] >= min_count;

  std::unordered_map<std::string_view, uint32_t> counts;
  for (size_t len = kMinPattern + 1; len <= kMaxPattern; ++len) {
    counts.clear();
    for (size_t i = 0; i + len <= n; ++i)
      if (alive[i] && alive[i + 1]) ++counts[sample.substr(i, len)];
    if (counts.empty()) break;
    for (size_t i = 0; i < n; ++i)
      alive[i] = i + len <= n && alive[i] && alive[i + 1] && counts[sample.substr(i, len)] >= min_count;
    for (const auto& [s, c] : counts)
      if (c >= min_count) out.emplace(std::string(s), c);
  }
  return out;
}

// Greedy choice of up to `limit` strings by the bytes they save on the sample (less their
// table entry): a string's count is its occurrences less those inside strings chosen
// before it, which the compressor replaces first as they are longer. Ties go to the
// string that sorts first, so the choice is deterministic.
std::vector<std::string> Choose(const TCounts& counted, size_t limit) {
  std::unordered_map<std::string_view, int64_t> count(counted.begin(), counted.end());
  auto gain = [](std::string_view s, int64_t n) {
    return n * static_cast<int64_t>(s.size() - 1) - static_cast<int64_t>(s.size() + 2);
  };
  using TEntry = std::pair<int64_t, std::string_view>;
  auto worse = [](const TEntry& a, const TEntry& b) {
    return a.first != b.first ? a.first < b.first : a.second > b.second;
  };
  std::priority_queue<TEntry, std::vector<TEntry>, decltype(worse)> queue(worse);
  for (const auto& [s, n] : count) queue.push({gain(s, n), s});
  std::vector<std::string> chosen;
  while (!queue.empty() && chosen.size() < limit) {
    const TEntry top = queue.top();
    queue.pop();
    const int64_t n = count[top.second];
    const int64_t now = gain(top.second, n);
    if (now != top.first) {  // its count fell since it was queued
      queue.push({now, top.second});
      continue;
    }
    if (now <= 0) break;
    std::string_view s = top.second;
    for (size_t len = kMinPattern; len < s.size(); ++len)
      for (size_t i = 0; i + len <= s.size(); ++i)
        if (auto it = count.find(s.substr(i, len)); it != count.end()) it->second -= n;
    chosen.emplace_back(s);
  }
  return chosen;
}

// Loads the table codes[i] -> chosen[i] into `comp`, applied longest first (equal lengths
// by code), through the stored form so that the compressor checks it.
void SetTable(TDataCompressor& comp, const std::vector<uint8_t>& codes, const std::vector<std::string>& chosen) {
  std::vector<size_t> order(chosen.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return chosen[a].size() != chosen[b].size() ? chosen[a].size() > chosen[b].size() : codes[a] < codes[b];
  });
  TByteWriter w("substitution table");
  w.WriteI32(static_cast<int32_t>(chosen.size()));
  for (size_t i : order) {
    w.WriteByte(codes[i]);
    w.WriteByte(static_cast<uint8_t>(chosen[i].size()));
    w.WriteBytes(chosen[i]);
  }
  TByteReader r(w.Data(), "substitution table");
  comp.ReadCompData(r);
}

}  // namespace

int ChooseSubstitutionTable(const std::vector<std::string>& texts, TDataCompressor& comp) {
  std::array<bool, 256> used{};
  size_t total = 0;
  for (const std::string& t : texts) {
    for (char c : t) used[static_cast<uint8_t>(c)] = true;
    total += t.size() + 1;
  }
  std::vector<uint8_t> free_codes;
  for (int b = 1; b < 256; ++b)
    if (!used[b] && b != '/') free_codes.push_back(static_cast<uint8_t>(b));

  const size_t stride = std::max<size_t>(1, total / kSampleBytes);
  std::string sample;
  for (size_t i = 0; i < texts.size(); i += stride) {
    sample += texts[i];
    sample.push_back('\0');
  }

  // Bytes no expansion may hold: the text terminator, the escape, line breaks and codes.
  std::array<bool, 256> barrier{};
  barrier[0] = barrier['/'] = barrier['\n'] = barrier['\r'] = true;
  for (uint8_t c : free_codes) barrier[c] = true;

  const uint32_t min_count = std::max<uint32_t>(4, static_cast<uint32_t>(sample.size() / 50000));
  std::vector<std::string> chosen = Choose(CountStrings(sample, barrier, min_count), free_codes.size());
  free_codes.resize(chosen.size());
  SetTable(comp, free_codes, chosen);
  return static_cast<int>(chosen.size());
}

}  // namespace lexivo
