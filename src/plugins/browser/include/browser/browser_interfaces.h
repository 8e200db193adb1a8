#pragma once

#include "interface/host_plugin_interfaces.h"

namespace qel::browser {

// The module's tabbed-window interface: one object while the plug-in is registered; release
// leaves it alive.
class browser_interface_impl : public browser_interface {
public:
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }
    bool open_page(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) override;
    bool open_url(const wchar_t* url, int32_t mode, int32_t tab_id, int64_t ent_id, CCefBrowserExUI** page,
                  int32_t maximise) override;
    bool open_url_ex(const wchar_t* url, int32_t mode, int64_t ent_id, CCefBrowserExUI** page,
                     int32_t maximise) override;
};

// A new object per query, owned by the caller (its release frees it at zero).
class simple_browser_impl : public simple_browser_interface {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }
    bool show_url(UiLib::HWND parent, const wchar_t* url, int32_t width, int32_t height) override;
    bool show_html(const wchar_t* html, int32_t width, int32_t height, int32_t seconds,
                   int32_t placement) override;
};

}  // namespace qel::browser
