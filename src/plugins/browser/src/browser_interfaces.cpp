#include "browser/browser_interfaces.h"

namespace qel::browser {

// The tabbed window and the single-page windows are not part of the plug-in yet: nothing is
// placed and the callers see the refusal.

bool browser_interface_impl::open_page(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    return false;
}

bool browser_interface_impl::open_url(const wchar_t*, int32_t, int32_t, int64_t, CCefBrowserExUI** page,
                                      int32_t) {
    if (page) *page = nullptr;
    return false;
}

bool browser_interface_impl::open_url_ex(const wchar_t* url, int32_t mode, int64_t ent_id,
                                         CCefBrowserExUI** page, int32_t maximise) {
    return open_url(url, mode, -1, ent_id, page, maximise);
}

bool simple_browser_impl::show_url(UiLib::HWND, const wchar_t*, int32_t, int32_t) {
    return false;
}

bool simple_browser_impl::show_html(const wchar_t*, int32_t, int32_t, int32_t, int32_t) {
    return false;
}

}  // namespace qel::browser
