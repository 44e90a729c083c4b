// The trace of one capture: a JSON line that tests and the capture bench read to see what
// a trigger captured, how, from which program and how long it took.
#ifndef LEXIVO_DESKTOP_CAPTURE_TRACE_H_
#define LEXIVO_DESKTOP_CAPTURE_TRACE_H_

#include <string>
#include <string_view>

#include "desktop/start_lookup_data.h"

namespace lexivo {

// {"trigger":..,"method":..,"word":..,"left":..,"right":..,"class":..,"ms":..} without a
// line break; strings as UTF-8 (a lone surrogate as U+FFFD), control characters escaped.
// `method` empty = the data's own method.
std::string CaptureTraceLine(std::string_view trigger, const TStartLookupData& data, long long ms,
                             std::string_view method = {});

}  // namespace lexivo

#endif  // LEXIVO_DESKTOP_CAPTURE_TRACE_H_
