/*
 * Converts UTF-16 text, replacing pairs before lone returns so that "\r\n" yields one break.
 */
#include "line_ends.h"

namespace UiLib::detail {

QString normalised(const std::u16string& text) {
    QString out = QString::fromStdU16String(text);
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

}  // namespace UiLib::detail
