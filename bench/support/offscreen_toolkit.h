#pragma once

// The toolkit of a window benchmark: the offscreen platform (unless the caller chose one), the
// install tree's skins and its Chinese texts, and this thread as the UI thread.
// test_folders::dist() is the benchmark target's install tree.

#include <cstdlib>
#include <uilib/uilib.h>
#include "test_folders.h"

namespace bench {

inline void use_offscreen_toolkit() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
    UiLib::CLanguageUI::SetLanguagePath(test_folders::dist(L"/language/"), L"2052");
    UiLib::Dispatcher::GetMainThreadId();
}

}  // namespace bench
