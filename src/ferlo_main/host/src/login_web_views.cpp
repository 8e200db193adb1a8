#include "ferlo_host/login_web_views.h"

#include <array>

#include "qel_browser/cef_browser_ui.h"
#include "qelcef/service_hosts.h"

namespace ferlo {

namespace {

constexpr std::array<const wchar_t*, 4> browser_attribute_names{L"homepage", L"transparent", L"osr", L"cache"};

bool is_browser_attribute(const std::wstring& name) {
    for (const wchar_t* own : browser_attribute_names)
        if (name == own) return true;
    return false;
}

}  // namespace

UiLib::LPCTSTR login_web_view::GetClass() const {
    return L"LoginWebViewUI";
}

void login_web_view::SetAttribute(UiLib::LPCTSTR name, UiLib::LPCTSTR value) {
    const std::wstring key = name ? name : L"";
    if (!is_browser_attribute(key)) {
        CContainerUI::SetAttribute(name, value);
        return;
    }
    if (browser_) {
        browser_->SetAttribute(name, value);
    } else {
        browser_attributes_.emplace_back(key, value ? value : L"");
    }
}

void login_web_view::on_browser_made(std::function<void(UiLib::CCefBrowserUI&)> made) {
    made_ = std::move(made);
}

UiLib::CCefBrowserUI* login_web_view::make_browser() {
    if (browser_) return browser_;
    auto* made = new UiLib::CCefBrowserUI;
    for (const auto& [name, value] : browser_attributes_) made->SetAttribute(name.c_str(), value.c_str());
    // Adding it to the shown window initialises it, which starts the engine when none runs.
    if (!Add(made)) {
        delete made;
        return nullptr;
    }
    browser_ = made;
    if (made_) made_(*browser_);
    return browser_;
}

bool login_web_view::load(const std::wstring& url) {
    if (url.empty()) return false;
    UiLib::CCefBrowserUI* page = make_browser();
    if (!page) return false;
    // The address comes from the service's web configuration: its pages get the page functions.
    qelcef::add_service_origin_of(url);
    return page->LoadUrl(url.c_str());
}

void login_web_view::focus_page() {
    if (browser_) browser_->SetFocus();
}

}  // namespace ferlo
