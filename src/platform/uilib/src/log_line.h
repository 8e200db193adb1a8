#pragma once

#include <string>

namespace UiLib::detail {

// One diagnostic line of the toolkit to the sink set with SetLogSink.
void log_line(const std::wstring& line);

}  // namespace UiLib::detail
