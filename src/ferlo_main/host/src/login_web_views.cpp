#include "ferlo_host/login_web_views.h"

#include "qel_browser/cef_browser_ui.h"
#include "qelcef/engine.h"
#include "qelcef/service_hosts.h"

namespace ferlo {

UiLib::CControlUI* make_login_web_view() {
    if (qelcef::started()) return new UiLib::CCefBrowserUI;
    return new UiLib::CControlUI;
}

bool load_login_web_view(UiLib::CControlUI* view, const std::wstring& url) {
    auto* browser = dynamic_cast<UiLib::CCefBrowserUI*>(view);
    if (!browser) return false;
    // The address comes from the service's web configuration: its pages get the page functions.
    qelcef::add_service_host_of(url);
    return browser->LoadUrl(url.c_str());
}

}  // namespace ferlo
