// TSharedText: immutable bytes that copies share. Either its own text, or a view into a
// buffer that an owner keeps alive (the mapped database file), so that a list stored in
// the file is read in place instead of being copied out when the file is opened.
// Copies are cheap and safe to hand to other threads; the bytes never change.
#ifndef LEXIVO_UTIL_SHARED_TEXT_H_
#define LEXIVO_UTIL_SHARED_TEXT_H_

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace lexivo {

class TSharedText {
 public:
  TSharedText() = default;
  // Owns a copy of `text` (lists built in memory are assigned from strings).
  TSharedText(std::string text) {  // NOLINT: implicit on purpose
    auto owned = std::make_shared<const std::string>(std::move(text));
    view_ = *owned;
    owner_ = std::move(owned);
  }
  TSharedText(const char* text) : TSharedText(std::string(text)) {}  // NOLINT
  // A view of `bytes`, which stay valid and unchanged while `owner` lives.
  TSharedText(std::string_view bytes, std::shared_ptr<const void> owner)
      : owner_(std::move(owner)), view_(bytes) {}

  // Appends by building a new text; other copies keep the old one.
  TSharedText& operator+=(std::string_view more) {
    std::string joined(view_);
    joined.append(more);
    return *this = TSharedText(std::move(joined));
  }

  std::string_view View() const { return view_; }
  operator std::string_view() const { return view_; }  // NOLINT
  operator std::string() const { return std::string(view_); }  // NOLINT
  bool empty() const { return view_.empty(); }
  size_t size() const { return view_.size(); }

  friend bool operator==(const TSharedText& a, std::string_view b) { return a.view_ == b; }

 private:
  std::shared_ptr<const void> owner_;
  std::string_view view_;
};

}  // namespace lexivo

#endif  // LEXIVO_UTIL_SHARED_TEXT_H_
