#pragma once

#include <QString>

namespace UiLib::detail {

// Puts Qt's own translation of the interface's language (CLanguageUI::GetLanguage: 2052
// simplified, 1028 traditional Chinese) on the application, or takes it away for a language Qt
// needs none for, so that Qt's dialogs read like the rest of the windows. UI thread only.
void follow_interface_language();

// Qt's name of the interface's language ("zh_CN", "zh_TW"); empty for English and the languages
// Qt has no translation for.
QString interface_qt_locale();

}  // namespace UiLib::detail
