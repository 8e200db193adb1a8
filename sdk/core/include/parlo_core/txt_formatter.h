#pragma once

#include <string>

#include "parlo_core/log.h"

namespace parlo::log {

// One record as a log line in local time:
// "MM-DD hh:mm:ss.mmm SEVER [tid] [<file><function>@<line>] <message>\n".
std::string formatLine(const Record& record);

}  // namespace parlo::log
