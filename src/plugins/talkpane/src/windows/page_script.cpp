/*
 * Runs a script in a browser control through one replaceable function, by default
 * ExecuteJavaScript; set_script_runner returns the previous function so that the caller can put it
 * back.
 */
#include "talkpane/page_script.h"

#include <qel_browser/cef_browser_ui.h>

namespace qel::talkpane {

namespace {

script_runner& runner() {
    static script_runner current = [](UiLib::CCefBrowserUI* control, const std::wstring& script) {
        return control->ExecuteJavaScript(script);
    };
    return current;
}

}  // namespace

bool run_page_script(UiLib::CCefBrowserUI* control, const std::wstring& script) {
    const script_runner& run = runner();
    // A null control or an empty runner gives false instead of a call.
    return control && run && run(control, script);
}

script_runner set_script_runner(script_runner replacement) {
    script_runner previous = std::move(runner());
    runner() = std::move(replacement);
    return previous;
}

}  // namespace qel::talkpane
