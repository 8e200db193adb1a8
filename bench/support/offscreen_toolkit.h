#pragma once

// The toolkit of a window benchmark: the offscreen platform (unless the caller chose one), the
// install tree's skins and its Chinese texts, and this thread as the UI thread.
// QEL_DIST_DIR is the benchmark target's install tree.

#include <cstdlib>
#include <uilib/uilib.h>

namespace bench {

inline void use_offscreen_toolkit() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    UiLib::CPaintManagerUI::SetResourcePath(QEL_DIST_DIR L"/data/skins/");
    UiLib::CLanguageUI::SetLanguagePath(QEL_DIST_DIR L"/language/", L"2052");
    UiLib::Dispatcher::GetMainThreadId();
}

}  // namespace bench
