#pragma once

#include <functional>
#include <string>

#include "uilib/export.h"

namespace UiLib {

// Where the toolkit's own diagnostics go (missing skins and images, unattended message boxes):
// standard error unless a sink is set; an empty function restores that.
using LogSink = std::function<void(const std::wstring& line)>;
UILIB_API void SetLogSink(LogSink sink);

}  // namespace UiLib
