#include "homeview/web_ctrl.h"

#include <uilib/container.h>

#include "browser/cef_browser_ex_ui.h"

namespace qel::homeview {

namespace {

web_ctrl::control_factory& factory() {
    // The page-bridge control: every page shown here gets the client's page functions.
    static web_ctrl::control_factory current = [] { return new CCefBrowserExUI; };
    return current;
}

}  // namespace

web_ctrl::control_factory web_ctrl::set_control_factory(control_factory replacement) {
    control_factory previous = std::move(factory());
    factory() = std::move(replacement);
    return previous;
}

web_ctrl::~web_ctrl() {
    // The control may outlive this page inside its window's tree for a moment; it must no
    // longer call back into it.
    if (browser_ && GetRoot()) browser_->SetEventHandler(nullptr);
}

UiLib::CDuiString web_ctrl::GetSkinFile() {
    return UiLib::CDuiString(L"homeview/web_ctrl.xml");
}

void web_ctrl::DoInitVirtualWnd() {
    UiLib::CControlUI* root = GetRoot();
    container_ = root ? dynamic_cast<UiLib::CContainerUI*>(root->FindControl(L"web_ctrl")) : nullptr;
    if (!container_ || browser_ || !factory()) return;
    browser_ = factory()();
    browser_->SetTransparent(false);
    browser_->SetEventHandler(this);
    browser_->SetHomePage(home_page_.c_str());
    container_->Add(browser_);
}

void web_ctrl::load_url(const std::wstring& url) {
    if (browser_) browser_->LoadUrl(url.c_str());
}

}  // namespace qel::homeview
