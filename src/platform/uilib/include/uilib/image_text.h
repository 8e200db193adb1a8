#pragma once

#include "uilib/dui_string.h"
#include "uilib/export.h"

namespace UiLib {

// An image description naming `file` (a path from outside: a face picture, a downloaded file),
// its value quoted by the description's rules: in single quotes, or in double quotes when the
// path holds a single quote; `extra` (trusted pairs such as "zoomalg='bilinear'") follows. Empty
// for a path holding both quote characters, which no description can name.
UILIB_API CDuiString ImageFileDescription(LPCTSTR file, LPCTSTR extra = nullptr);

}  // namespace UiLib
