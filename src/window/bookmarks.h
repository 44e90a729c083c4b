// TBookmarks: the user's bookmarked words, most recent first, kept in "bookmarks.txt"
// in the user's data folder ($XDG_DATA_HOME/lexivo, or the database's own folder for a
// portable copy); the owner passes the folder.
//
// The file is read once, on first use: a byte-order mark selects UTF-8 or UTF-16, and
// text without one is UTF-8; CR, LF and CR LF all end lines. A line whose bytes are not
// valid UTF-8 is kept as it is and written back unchanged, so that no bookmark is lost
// to a decoding slip. The file is written as UTF-8 with "\n" line ends, atomically (a
// temporary file in the same folder, flushed to disk, renamed over the old one), so a
// crash mid-save leaves the old list whole.
//
// A missing file is an empty list. A file that exists but cannot be read (no access, a
// folder, too long for a text file) leaves the list empty and read-only: every change raises EBookmarksError until a later read
// succeeds, so an unreadable file is never replaced by an empty one.
//
// Words are compared after trimming blanks, so " cat" and "cat" are one bookmark.
// Not safe for concurrent use; the dictionary window owns one.
#ifndef LEXIVO_WINDOW_BOOKMARKS_H_
#define LEXIVO_WINDOW_BOOKMARKS_H_

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lexical/errors.h"

namespace lexivo {

// A bookmarks file that cannot be read or written; the message names the file and the
// reason and is meant for the user.
class EBookmarksError : public ELxError {
 public:
  using ELxError::ELxError;
};

// One line of the bookmarks file.
struct TBookmark {
  // The word as shown and looked up.
  std::u16string Word;
  // The line's bytes when they are not valid UTF-8 (Word then shows them with U+FFFD);
  // written back unchanged. Empty for every line that decoded cleanly.
  std::string Raw;

  bool operator==(const TBookmark&) const = default;
};

// The bookmarks file's bytes as bookmarks, and bookmarks as the file's bytes (UTF-8, a
// line each, blanks at the ends of the whole text dropped). Any bytes decode, and a list
// read from what was encoded is kept through every later save and read.
std::vector<TBookmark> DecodeBookmarks(std::string_view bytes);
std::string EncodeBookmarks(const std::vector<TBookmark>& items);

// What the Bookmarks menu shows.
struct TBookmarksMenu {
  static constexpr size_t kItems = 10;
  // Items B1..B10: the bookmark to caption and look up, or none when the item is hidden.
  std::array<std::optional<std::u16string>, kItems> Items;
  bool AddEnabled = false;     // "Add": the key-word box holds more than blanks
  bool DotsVisible = false;    // "  ...": more bookmarks than the menu shows
  bool RandomEnabled = false;  // "Random" and "View": at least one item is shown
};

class TBookmarks {
 public:
  static constexpr const char* kFileName = "bookmarks.txt";

  // Nothing is read until first use. `folder` is created (mode 0700) on the first save.
  explicit TBookmarks(std::filesystem::path folder);
  TBookmarks(const TBookmarks&) = delete;
  TBookmarks& operator=(const TBookmarks&) = delete;

  std::filesystem::path FileName() const { return FFolder / kFileName; }

  // Reads the file unless it has been read. Returns true when the list is loaded (a
  // missing file loads as empty). Any other failure leaves the list empty and
  // read-only, sets LoadError() and returns false; the next call tries again.
  bool LoadBookmarks();
  // Why the last read failed (UTF-8, for a message box); empty after a good read.
  const std::string& LoadError() const { return FLoadError; }
  bool ReadOnly() const { return !FLoaded; }

  // The list, most recent first. Empty until loaded.
  const std::vector<TBookmark>& Items() const { return FItems; }

  // Writes the list to the bookmarks file. Throws EBookmarksError when the list is
  // read-only or the file cannot be written; the old file is then left as it was.
  // Every change below saves the same way and, when it throws, leaves both the list
  // and the file as they were.
  void SaveBookmarks();

  // Loads the list and puts `word` (trimmed, line breaks made spaces) at the top,
  // removing any bookmark for the same word, then saves. Returns false and changes
  // nothing when the word is blank. Throws EBookmarksError as SaveBookmarks does.
  bool Add(std::u16string_view word);
  // Replaces the bookmark at `index` by `word` (trimmed as Add does), removing other
  // bookmarks for that word, and saves. Returns false and changes nothing when the
  // index is out of range or the word is blank. Throws as SaveBookmarks does.
  bool Rename(size_t index, std::u16string_view word);
  // Removes the bookmark at `index` and saves. Returns false when the index is out of
  // range. Throws as SaveBookmarks does.
  bool Delete(size_t index);
  // Sorts alphabetically without regard to case (root collation at secondary strength;
  // words it finds equal fall back to code-unit order), drops a bookmark identical to
  // the one before it, trims the words, and saves. Throws as SaveBookmarks does.
  void Sort();

  // The word "Random" looks up, given a random number `r`: the bookmark at r modulo the
  // count, or the next one (wrapping) when that is where the word on show
  // (`lookup_text`) first appears, compared without regard to case. None when the list
  // is not loaded or empty.
  std::optional<std::u16string> RandomBookmark(std::u16string_view lookup_text, size_t r) const;

  // Loads the list and tells what the Bookmarks menu shows while the key-word box holds
  // `key_word_text`.
  TBookmarksMenu BookmarksMenu(std::u16string_view key_word_text);

  // Writes the list to `path` as the bookmarks file is written ("Save to file.."),
  // replacing the file atomically. Throws EBookmarksError when it cannot be written.
  void SaveToFile(const std::filesystem::path& path) const;

 private:
  // Saves `items` and makes them the list.
  void SetBookmarks(std::vector<TBookmark> items);
  // Loads the list; throws EBookmarksError with LoadError() when it is read-only.
  void RequireWritable();

  std::filesystem::path FFolder;
  std::vector<TBookmark> FItems;
  bool FLoaded = false;
  std::string FLoadError;
};

}  // namespace lexivo

#endif  // LEXIVO_WINDOW_BOOKMARKS_H_
