// Feeds arbitrary text, as a user might type or paste it, to the suggestions for a word
// that is not found: the sounds-like code, the spelling key, the not-found help
// (corrections, base words, words that sound alike) and the type-ahead list, over a
// small dictionary built once per process; and to the homophone search, both as the
// word searched and as the homophone list searched in. Bytes are decoded as UTF-8 with
// U+FFFD for bad sequences and cut to 300 bytes first. Nothing may throw, crash, read
// out of bounds or hang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lexical/index_key.h"
#include "engine/lx_database.h"
#include "morph/usage_filter.h"
#include "suggest/metaphone.h"
#include "suggest/sounds_like.h"
#include "suggest/spelling_key.h"
#include "suggest/suggestion_flow.h"
#include "tests/synthetic_db.h"
#include "util/text.h"

namespace {

constexpr size_t kMaxInput = 300;

// The synthetic dictionary, written to a temporary folder removed at exit.
struct TDictionary {
  lexivo::testing::TempDir dir;
  lexivo::TLxDatabase db;
  lexivo::TUsageFilter filter;
  lexivo::TSuggestionFlow flow{db, filter};

  TDictionary() {
    const std::string path = dir.File("synthetic.lx6");
    lexivo::testing::BuildSyntheticDb(path);
    db.SetDatabaseFileName(path);
    db.InitDatabase();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TDictionary dict;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size < kMaxInput ? size : kMaxInput);
  const std::u16string word = lexivo::Utf8ToUtf16(bytes);

  lexivo::MetaphoneCode(word);
  lexivo::SpellingKey(lexivo::MakeIndexKey(word));
  dict.flow.NotFoundHelp(word);
  dict.flow.MatchItems(word);
  lexivo::SoundsLikeInfo(dict.db.Morpher().Homonyms, word, {u"dig"});
  lexivo::SoundsLikeInfo(std::string(bytes), u"bear", {});
  if (dict.db.DataOpenCount() != 0) __builtin_trap();  // every open is matched by a close
  return 0;
}
