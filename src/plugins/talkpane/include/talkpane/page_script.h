#pragma once

#include <functional>
#include <string>

#include "talkpane/page_links.h"

namespace UiLib {
class CCefBrowserUI;
}

namespace qel::talkpane {

// Runs a script text in a page control (ExecuteJavaScript); false for a null control or when
// the control refuses. Tests put their own runner in place.
using script_runner = std::function<bool(UiLib::CCefBrowserUI* control, const std::wstring& script)>;
bool run_page_script(UiLib::CCefBrowserUI* control, const std::wstring& script);
script_runner set_script_runner(script_runner runner);

// "function(args)" with the arguments rendered by their types, run in the control.
template <class... Args>
bool format_script_call(UiLib::CCefBrowserUI* control, const std::wstring& function, const Args&... args) {
    return run_page_script(control, format_script_call_text(function, args...));
}

}  // namespace qel::talkpane
