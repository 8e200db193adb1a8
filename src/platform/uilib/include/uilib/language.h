#pragma once

#include "uilib/dui_string.h"
#include "uilib/export.h"

namespace UiLib {

// Texts by (group, key) from the language files: every *.xml file of <root>/<language>/.
// Thread-safe; a missing group or key yields an empty text. A folder is read by a helper thread
// while the caller goes on; the first text asked for afterwards waits until it is read.
class UILIB_API CLanguageUI {
public:
    // Sets the language root folder and loads `language` (a folder name such as "2052").
    static void SetLanguagePath(LPCTSTR root, LPCTSTR language);
    // Loads the language of the installation whose programs lie in `bin_folder` (ending in '/'):
    // its folder ../language/ and the language its language_config.ini names, 2052 when none.
    static void SetInstalledLanguage(LPCTSTR bin_folder);
    // Switches to another language folder under the same root.
    static void SetLanguage(LPCTSTR language);
    static CDuiString GetLanguage();
    static CDuiString GetString(LPCTSTR group, LPCTSTR key);
};

}  // namespace UiLib
