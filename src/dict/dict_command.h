// The words of a DICT command line: atoms apart by spaces or tabs, or strings in double
// or single quotes in which a backslash takes the next character as it is ("ice cream",
// 'don\'t'). Pure functions; thread-safe.
#ifndef LEXIVO_DICT_DICT_COMMAND_H_
#define LEXIVO_DICT_DICT_COMMAND_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexivo {

// Whether `text` is well-formed UTF-8 with no control character but the tab.
bool IsDictText(std::string_view text);

// The words of `line`; nullopt when a quote is not closed or a backslash ends the line.
std::optional<std::vector<std::string>> SplitDictCommand(std::string_view line);

}  // namespace lexivo

#endif  // LEXIVO_DICT_DICT_COMMAND_H_
