// The nearest-words list and the walk over every headword of the index.
#include <algorithm>

#include "lexical/errors.h"
#include "lexical/index_key.h"
#include "engine/index_lookup.h"
#include "engine/lx_database.h"

namespace lexivo {

// Returns the position of `wd` within the filled list `s`, clamped to the last entry, or -1 when
// there is no word or no keys.
int TIndexLookup::GetClosestWords(std::vector<TTaggedWord>& s, int num_above_below, std::u16string_view wd,
                                  bool above_only) {
  // An empty `wd` falls back to FLastLookupWord. When both are empty, -1 is returned and `s` is
  // not changed.
  std::u16string word(wd.empty() ? std::u16string_view(FLastLookupWord) : wd);
  if (word.empty()) return -1;
  TDataFileOpen open(Database);
  Database.InitDatabase();
  // With no keys, `s` is cleared before returning -1.
  if (KeyCount() == 0) {
    s.clear();
    return -1;
  }
  struct Collected {
    std::u16string key;
    TTaggedWord word;
  };
  std::vector<Collected> list;
  list.reserve(static_cast<size_t>(std::max(num_above_below, 0)) * 2);
  // Adds the headwords of bucket `b`, skipping a headword equal to the one added just
  // before it; returns how many were added.
  auto add_bucket = [&](int b) {
    TIndexDiskRec& bucket = CachedBucket(b);
    int added = 0;
    const std::u16string* previous = nullptr;
    for (int i = 0; i < bucket.Count(); ++i) {
      const TIndexRec& rec = bucket.IndexRec(i);
      if (previous && *previous == rec.Word) continue;
      list.push_back({bucket.Key(i), {rec.Word, rec.WordUsage}});
      previous = &list.back().word.Word;
      ++added;
    }
    return added;
  };

  const std::u16string key = MakeIndexKey(word);
  bool exact = false;
  int b0 = DirectoryPosition(key, exact);
  // Starting one bucket lower means the bucket before the word's own bucket is also collected.
  if (b0 > 0) --b0;
  int counted = 0;
  // Buckets are added whole, so `list` may hold more than num_above_below words on each side.
  for (int b = b0; b >= 0 && counted < num_above_below; --b) {
    int n = add_bucket(b);
    // The starting bucket's words do not count toward the words above.
    if (b != b0) counted += n;
    // With above_only, only bucket b0 is collected on this side, but the loop below still collects
    // the buckets after it.
    if (above_only) break;
  }
  counted = 0;
  for (int b = b0 + 1; b < static_cast<int>(KeyCount()) && counted < num_above_below; ++b)
    counted += add_bucket(b);

  // Stable sorting keeps collected words with equal keys in the order their buckets gave them.
  std::stable_sort(list.begin(), list.end(), [](const Collected& a, const Collected& b) { return a.key < b.key; });
  s.clear();
  s.reserve(list.size());
  for (auto& c : list) s.push_back(std::move(c.word));
  // The result is the first entry whose key is not below `key`. For keys a, c, e, searching d
  // gives 2, and searching z gives 3, which is clamped to 2.
  auto it = std::lower_bound(list.begin(), list.end(), key,
                             [](const Collected& c, const std::u16string& k) { return c.key < k; });
  int pos = static_cast<int>(it - list.begin());
  return std::min(pos, static_cast<int>(s.size()) - 1);
}

// Walks the keys of this index but reads each bucket from lx_dat2's index. Returns how many
// records failed to load.
int TIndexLookup::ForEachIndexWord(TLxDatabase& lx_dat2, const TOnIndexWord& do_add, bool equiv) {
  TDataFileOpen open_own(Database);
  TDataFileOpen open_other(lx_dat2);
  Database.InitDatabase();
  lx_dat2.InitDatabase();
  int errors = 0;
  std::u16string last_key;
  bool have_last = false;
  const std::vector<std::u16string> keys = IndexStrings();
  for (const std::u16string& dir_key : keys) {
    // A private bucket: DoAdd may look words up, which must not recycle the bucket
    // being walked.
    std::unique_ptr<TIndexDiskRec> bucket;
    if (!lx_dat2.IndexLookup().GetIndexDiskRec(bucket, dir_key)) continue;
    for (int i = 0; i < bucket->Count(); ++i) {
      TIndexRec& rec = bucket->IndexRec(i);
      // RootStr and DerivedForm are reset before LoadData, which may change DerivedForm.
      rec.RootStr = bucket->Key(i);
      rec.DerivedForm = TDerivedForm::Root;
      try {
        rec.LoadData(lx_dat2.RootWordArea());
      } catch (const ELxError&) {
        // A record that cannot be loaded is counted and skipped, and the walk goes on.
        ++errors;
        continue;
      }
      // Records that LoadData marks OtherDerived are never passed to do_add.
      if (rec.DerivedForm == TDerivedForm::OtherDerived) continue;
      if (!equiv) {
        do_add(rec.Word);
      } else if (!have_last || bucket->Key(i) != last_key) {
        last_key = bucket->Key(i);
        have_last = true;
        do_add(last_key);
      }
    }
  }
  return errors;
}

}  // namespace lexivo
