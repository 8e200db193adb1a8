#pragma once

#include <QString>
#include <string>

namespace UiLib::detail {

// "\r\n", "\r" and "\n" are one line break each, written "\n": the controls keep "\r" between
// paragraphs as the Windows edits do, while the documents they fill and the programs that read
// this system's clipboard take "\n".
QString normalised(const std::u16string& text);

}  // namespace UiLib::detail
