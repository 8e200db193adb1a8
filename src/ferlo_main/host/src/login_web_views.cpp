#include "ferlo_host/login_web_views.h"

#include "qel_browser/cef_browser_ui.h"
#include "qelcef/engine.h"

namespace ferlo {

UiLib::CControlUI* make_login_web_view() {
    if (qelcef::started()) return new UiLib::CCefBrowserUI;
    return new UiLib::CControlUI;
}

bool load_login_web_view(UiLib::CControlUI* view, const std::wstring& url) {
    auto* browser = dynamic_cast<UiLib::CCefBrowserUI*>(view);
    return browser && browser->LoadUrl(url.c_str());
}

}  // namespace ferlo
