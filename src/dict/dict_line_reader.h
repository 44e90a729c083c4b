// TDictLineReader: cuts a DICT client's bytes into command lines. A line may hold at most
// kMaxDictLine bytes with its CRLF; a longer one is reported once as too long and the
// rest of it, up to its newline, is dropped. The reader keeps at most a line's worth of
// bytes besides the last piece fed, so that a caller who feeds only once Next() says
// None bounds its memory whatever the client sends. Not thread-safe.
#ifndef LEXIVO_DICT_DICT_LINE_READER_H_
#define LEXIVO_DICT_DICT_LINE_READER_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace lexivo {

constexpr size_t kMaxDictLine = 1024;

class TDictLineReader {
 public:
  enum class TKind { None, Line, TooLong };
  struct TItem {
    TKind Kind = TKind::None;
    std::string Line;  // for Line: without its CR LF (a bare LF ends a line too)
  };

  // Adds what the client sent next.
  void Feed(std::string_view bytes);
  // The next line fed whole, or TooLong, or None while no line is complete.
  TItem Next();
  // Bytes kept.
  size_t Pending() const { return FBuffer.size(); }

 private:
  std::string FBuffer;
  bool FDiscarding = false;  // inside a line already reported too long
};

}  // namespace lexivo

#endif  // LEXIVO_DICT_DICT_LINE_READER_H_
