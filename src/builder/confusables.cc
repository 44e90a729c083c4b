// Commonly confused words from our own list, data/confusables.txt: one group a line,
// words separated by ";". Every headword of a group lists the group's other headwords as
// its confused words (words of a group that are not headwords are left out: there is
// nothing to look up).

#include <algorithm>
#include <string>
#include <vector>

#include "builder/build_stages.h"
#include "builder/source_file.h"
#include "util/text.h"

namespace lexivo {
namespace {

constexpr size_t kMaxConfusedBytes = 255;  // ShortUTF8, each line ended by CR LF

size_t ConfusedBytes(const std::vector<std::u16string>& words) {
  size_t n = 0;
  for (const std::u16string& w : words) n += U8(w).size() + 2;
  return n;
}

}  // namespace

int64_t AddConfusables(TLexicon& lex, const TBuildOptions& options) {
  const std::string path = options.DataDir + "/confusables.txt";
  const std::string text = ReadSourceFile(path);
  std::vector<std::vector<std::u16string>> groups;
  int64_t line_no = 0;
  for (std::string_view line : SourceLines(text)) {
    ++line_no;
    const std::u16string trimmed = Trim(Utf8ToUtf16(line));
    if (trimmed.empty() || trimmed.front() == u'#') continue;
    if (trimmed.find(u'\uFFFD') != std::u16string::npos) ThrowSourceError(path, line_no, "invalid UTF-8");
    std::vector<std::u16string> group;
    for (const std::u16string& w : SplitAt(trimmed, u';')) {
      std::u16string word = Trim(w);
      if (word.empty()) ThrowSourceError(path, line_no, "empty word");
      group.push_back(std::move(word));
    }
    if (group.size() < 2) ThrowSourceError(path, line_no, "a group needs at least two words");
    groups.push_back(std::move(group));
  }

  int64_t given = 0;
  for (const std::vector<std::u16string>& group : groups) {
    for (const std::u16string& word : group) {
      auto it = lex.Headwords.find(word);
      if (it == lex.Headwords.end()) continue;
      std::vector<std::u16string>& confused = it->second.Confused;
      const bool had = !confused.empty();
      for (const std::u16string& other : group) {
        if (other == word || !lex.Headwords.count(other)) continue;
        if (std::find(confused.begin(), confused.end(), other) != confused.end()) continue;
        confused.push_back(other);
        if (ConfusedBytes(confused) > kMaxConfusedBytes) {
          confused.pop_back();
          lex.Limits.Count("confused words over 255 bytes (capped)");
          break;
        }
      }
      if (!had && !confused.empty()) ++given;
    }
  }
  return given;
}

}  // namespace lexivo
