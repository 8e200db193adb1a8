#pragma once

namespace UiLib::detail {

// Puts Qt's own translation of the interface's language (CLanguageUI::GetLanguage: 2052
// simplified, 1028 traditional Chinese) on the application, or takes it away for a language Qt
// needs none for, so that Qt's dialogs read like the rest of the windows. UI thread only.
void follow_interface_language();

}  // namespace UiLib::detail
