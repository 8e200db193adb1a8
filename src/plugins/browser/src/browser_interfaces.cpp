/*
 * Adapts calls made with raw strings and out-pointers to the tabbed window and the one-page
 * window. Null texts become empty strings here, so the windows receive real strings and their own
 * checks decide the result.
 */
#include "browser/browser_interfaces.h"

#include "browser/page_urls.h"
#include "browser/window_browser.h"
#include "browser/window_simple_browser.h"

namespace qel::browser {

bool browser_interface_impl::open_page(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    // Which client windows a page type would open is not settled: the window is made, nothing opens.
    window_browser::instance();
    return false;
}

bool browser_interface_impl::open_url(const wchar_t* url, int32_t mode, int32_t tab_id, int64_t ent_id,
                                      CCefBrowserExUI** page, int32_t maximise) {
    // Cleared before anything can fail, so a caller that ignores the result finds null and not a
    // stale pointer.
    if (page) *page = nullptr;
    window_browser* window = window_browser::instance();
    return window && window->open_url(url ? url : L"", mode, tab_id, ent_id, page, maximise);
}

bool browser_interface_impl::open_url_ex(const wchar_t* url, int32_t mode, int64_t ent_id,
                                         CCefBrowserExUI** page, int32_t maximise) {
    return open_url(url, mode, -1, ent_id, page, maximise);
}

bool simple_browser_impl::show_url(UiLib::HWND parent, const wchar_t* url, int32_t width, int32_t height) {
    // The macros are filled before the window sees the address, with -1 choosing the current
    // enterprise. A null address arrives empty and yields false.
    return window_simple_browser::show_url(parent, filled_page_url(url ? url : L"", -1), width, height);
}

bool simple_browser_impl::show_html(const wchar_t* html, int32_t width, int32_t height, int32_t seconds,
                                    int32_t placement) {
    return window_simple_browser::show_html(html ? html : L"", width, height, seconds, placement);
}

}  // namespace qel::browser
