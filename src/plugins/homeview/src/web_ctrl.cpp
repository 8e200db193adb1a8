#include "homeview/web_ctrl.h"

#include <uilib/container.h>
#include <uilib/dispatcher.h>

#include "browser/cef_browser_ex_ui.h"
#include "qelcef/control_layer.h"

namespace qel::homeview {

namespace {

web_ctrl::control_factory& factory() {
    // The page-bridge control: every page shown here gets the client's page functions.
    static web_ctrl::control_factory current = [] { return new CCefBrowserExUI; };
    return current;
}

// Holds the page's place until the browser is made: its paint, which comes only while the page
// area shows, has `shown` run from the UI loop (a control is never added during a paint).
class page_placeholder : public UiLib::CControlUI {
public:
    explicit page_placeholder(std::function<void()> shown) : shown_(std::move(shown)) {}
    void DoPaint(QPainter& painter, const UiLib::RECT& paint) override {
        CControlUI::DoPaint(painter, paint);
        if (!posted_) posted_ = UiLib::Dispatcher::Post(shown_);
    }
    void allow_again() { posted_ = false; }

private:
    std::function<void()> shown_;
    bool posted_ = false;
};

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
    if (!container_ || browser_ || placeholder_) return;
    auto* placeholder = new page_placeholder([this, alive = std::weak_ptr<int>(life_)] {
        if (alive.expired()) return;
        if (placeholder_) static_cast<page_placeholder*>(placeholder_)->allow_again();
        make_browser_if_shown();
    });
    placeholder_ = placeholder;
    container_->Add(placeholder_);
    make_browser_if_shown();
}

void web_ctrl::load_url(const std::wstring& url) {
    if (browser_) {
        browser_->LoadUrl(url.c_str());
        return;
    }
    pending_url_ = url;
    make_browser_if_shown();
}

void web_ctrl::make_browser_if_shown() {
    if (browser_ || !container_ || !factory() || (home_page_.empty() && pending_url_.empty())) return;
    if (!qelcef::control_layer::shown(container_)) return;
    browser_ = factory()();
    browser_->SetTransparent(false);
    browser_->SetEventHandler(this);
    browser_->SetHomePage(home_page_.c_str());
    if (placeholder_) container_->Remove(placeholder_);
    placeholder_ = nullptr;
    container_->Add(browser_);
    if (!pending_url_.empty()) browser_->LoadUrl(pending_url_.c_str());
    pending_url_.clear();
}

}  // namespace qel::homeview
