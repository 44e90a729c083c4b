#include "window/bookmarks.h"

#include <sys/stat.h>
#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <numeric>
#include <system_error>
#include <utility>

#include "util/text.h"
#include "util/text_file.h"

namespace lexivo {

namespace fs = std::filesystem;

namespace {

std::string Reason(int error) { return std::generic_category().message(error); }

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

// Creates `folder` and any missing parents with mode 0700. Throws EBookmarksError.
void CreateFolder(const fs::path& folder) {
  fs::path prefix;
  for (const fs::path& part : folder) {
    prefix /= part;
    std::error_code ec;
    if (fs::is_directory(prefix, ec)) continue;
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
      throw EBookmarksError("Could not create the folder " + Quoted(prefix) + ": " + Reason(errno) + ".");
  }
}

// Replaces the file at `path` by `bytes` atomically. Throws EBookmarksError starting
// with `what`; the file is then untouched.
void WriteBookmarkFile(const fs::path& path, std::string_view bytes, const std::string& what) {
  try {
    WriteFileAtomically(path, bytes);
  } catch (const std::system_error& e) {
    throw EBookmarksError(what + e.what() + ".");
  }
}

// Splits bytes into lines: CR, LF and CR LF each end a line, a final break adds no
// empty line, empty lines in the middle are kept.
std::vector<std::string_view> SplitByteLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    lines.push_back(text.substr(start, i - start));
    i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
    start = i;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The word as a bookmark stores it: control characters (line breaks above all) become
// spaces, blanks at the ends go.
std::u16string NormalizeWord(std::u16string_view word) {
  std::u16string w(word);
  for (char16_t& c : w)
    if (c < u' ') c = u' ';
  return Trim(w);
}

bool SameBookmark(const TBookmark& a, const TBookmark& b) {
  return a.Raw == b.Raw && Trim(a.Word) == Trim(b.Word);
}

}  // namespace

std::vector<TBookmark> DecodeBookmarks(std::string_view bytes) {
  std::vector<TBookmark> items;
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    for (std::u16string& line : SplitLines(DecodeText(bytes))) items.push_back({std::move(line), {}});
    return items;
  }
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  const std::vector<std::string_view> lines = SplitByteLines(bytes);
  items.reserve(lines.size());
  for (std::string_view line : lines) {
    TBookmark b{Utf8ToUtf16(line), {}};
    // The decoder replaces every malformed sequence, so only valid UTF-8 comes back
    // byte for byte.
    if (Utf16ToUtf8(b.Word) != line) b.Raw = line;
    items.push_back(std::move(b));
  }
  return items;
}

std::string EncodeBookmarks(const std::vector<TBookmark>& items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += '\n';
    text += items[i].Raw.empty() ? Utf16ToUtf8(items[i].Word) : items[i].Raw;
  }
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  const size_t first = std::find_if_not(text.begin(), text.end(), blank) - text.begin();
  const size_t end = text.rend() - std::find_if_not(text.rbegin(), text.rend(), blank);
  if (first >= end) return {};
  text = text.substr(first, end - first) + '\n';
  // A first line that begins with the bytes of a byte-order mark would be read back as
  // one (the list as UTF-16, or a word losing its first character): a UTF-8 mark in
  // front, which reading takes away, keeps the line as it is.
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF") || text.starts_with("\xEF\xBB\xBF"))
    text.insert(0, "\xEF\xBB\xBF");
  return text;
}

TBookmarks::TBookmarks(fs::path folder) : FFolder(std::move(folder)) {}

bool TBookmarks::LoadBookmarks() {
  if (FLoaded) return true;
  try {
    FItems = DecodeBookmarks(ReadFileBytes(FileName()));
  } catch (const std::system_error& e) {
    FItems.clear();
    if (e.code() != std::errc::no_such_file_or_directory) {
      FLoadError = std::string("Could not read the bookmarks: ") + e.what() +
                   ". The file is left as it is, and bookmarks cannot be changed until it can be read.";
      return false;
    }
  }
  FLoaded = true;
  FLoadError.clear();
  return true;
}

void TBookmarks::RequireWritable() {
  if (!LoadBookmarks()) throw EBookmarksError(FLoadError);
}

void TBookmarks::SaveBookmarks() {
  RequireWritable();
  SetBookmarks(FItems);
}

void TBookmarks::SetBookmarks(std::vector<TBookmark> items) {
  CreateFolder(FFolder);
  WriteBookmarkFile(FileName(), EncodeBookmarks(items), "Could not save the bookmarks: ");
  FItems = std::move(items);
}

bool TBookmarks::Add(std::u16string_view word) {
  TBookmark added{NormalizeWord(word), {}};
  if (added.Word.empty()) return false;
  RequireWritable();
  std::vector<TBookmark> items;
  items.reserve(FItems.size() + 1);
  items.push_back(added);
  for (const TBookmark& b : FItems)
    if (!SameBookmark(b, added)) items.push_back(b);
  SetBookmarks(std::move(items));
  return true;
}

bool TBookmarks::Rename(size_t index, std::u16string_view word) {
  TBookmark renamed{NormalizeWord(word), {}};
  if (renamed.Word.empty()) return false;
  RequireWritable();
  if (index >= FItems.size()) return false;
  std::vector<TBookmark> items;
  items.reserve(FItems.size());
  for (size_t k = 0; k < FItems.size(); ++k) {
    if (k == index)
      items.push_back(renamed);
    else if (!SameBookmark(FItems[k], renamed))
      items.push_back(FItems[k]);
  }
  SetBookmarks(std::move(items));
  return true;
}

bool TBookmarks::Delete(size_t index) {
  RequireWritable();
  if (index >= FItems.size()) return false;
  std::vector<TBookmark> items = FItems;
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
  SetBookmarks(std::move(items));
  return true;
}

void TBookmarks::Sort() {
  RequireWritable();
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) throw ELxError(std::string("Cannot sort the bookmarks: ") + u_errorName(status));
  collator->setStrength(icu::Collator::SECONDARY);

  std::vector<std::u16string> keys;
  keys.reserve(FItems.size());
  for (const TBookmark& b : FItems) keys.push_back(Trim(b.Word));
  std::vector<size_t> order(FItems.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Ties under the collation fall back to code units and then the raw bytes, so that
  // identical bookmarks end up next to each other.
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    UErrorCode s = U_ZERO_ERROR;
    const UCollationResult r = collator->compare(keys[a].data(), static_cast<int32_t>(keys[a].size()),
                                                 keys[b].data(), static_cast<int32_t>(keys[b].size()), s);
    if (r != UCOL_EQUAL) return r == UCOL_LESS;
    if (keys[a] != keys[b]) return keys[a] < keys[b];
    return FItems[a].Raw < FItems[b].Raw;
  });
  std::vector<TBookmark> items;
  items.reserve(FItems.size());
  for (size_t k : order) {
    if (!items.empty() && SameBookmark(items.back(), FItems[k])) continue;
    items.push_back(FItems[k]);
    if (items.back().Raw.empty()) items.back().Word = keys[k];
  }
  SetBookmarks(std::move(items));
}

std::optional<std::u16string> TBookmarks::RandomBookmark(std::u16string_view lookup_text, size_t r) const {
  if (!FLoaded || FItems.empty()) return std::nullopt;
  const size_t n = FItems.size();
  size_t pick = r % n;
  const std::u16string shown = UpperCase(Trim(lookup_text));
  for (size_t k = 0; k < n; ++k) {
    if (UpperCase(Trim(FItems[k].Word)) != shown) continue;
    if (k == pick) pick = (pick + 1) % n;
    break;
  }
  return FItems[pick].Word;
}

TBookmarksMenu TBookmarks::BookmarksMenu(std::u16string_view key_word_text) {
  LoadBookmarks();
  TBookmarksMenu menu;
  for (size_t n = 0; n < TBookmarksMenu::kItems && n < FItems.size(); ++n) {
    if (Trim(FItems[n].Word).empty()) continue;
    menu.Items[n] = FItems[n].Word;
    menu.RandomEnabled = true;
  }
  menu.AddEnabled = !Trim(key_word_text).empty();
  menu.DotsVisible = FItems.size() > TBookmarksMenu::kItems;
  return menu;
}

void TBookmarks::SaveToFile(const fs::path& path) const {
  WriteBookmarkFile(path, EncodeBookmarks(FItems), "Could not save the list: ");
}

}  // namespace lexivo
