#include "browser/panel_browser.h"

#include <uilib/container.h>
#include <uilib/dispatcher.h>
#include <uilib/edit.h>

#include "browser/browser_tab.h"
#include "browser/module_services.h"
#include "browser/page_results.h"
#include "browser/window_browser.h"
#include "interface/log_interface.h"

namespace qel::browser {

namespace {

constexpr int32_t kLoadErrorLevel = QEL_BUG | QEL_LM_INFO;

// An address as it may be logged: a filled address carries the user's token in its query.
std::wstring without_query(const std::wstring& url) {
    return url.substr(0, url.find_first_of(L"?#"));
}

}  // namespace

const UiLib::CNotifyPump::MessageMap* panel_browser::GetMessageMap() const {
    static const MessageMap map{IVirtualWindow::GetMessageMap(),
                                {On(L"return", L"edit_address", &panel_browser::on_return)}};
    return &map;
}

void panel_browser::DoInitVirtualWnd() {
    UiLib::CControlUI* root = GetRoot();
    auto* host = root ? dynamic_cast<UiLib::CContainerUI*>(root->FindControl(L"layout_cefbrowser")) : nullptr;
    if (UiLib::CControlUI* more = root ? root->FindControl(L"btn_more") : nullptr) {
        const kx::statebank_wrapper* global_data = services().global_data;
        more->SetVisible(global_data && global_data->cfg_read_mgr &&
                         global_data->cfg_read_mgr->show_more == 1);
    }
    if (!host) return;
    browser_ = new CCefBrowserExUI;
    browser_->SetTransparent(false);
    browser_->SetHomePage(url_.c_str());
    browser_->SetEventHandler(this);
    browser_->SetOSR(false);
    browser_->SetEnableCache(true);
    host->Add(browser_);
    for (const wchar_t* name : {L"close_window", L"closeWindow"}) {
        browser_->AddScriptInvoke(
            name, [this, answers = std::wstring(name) == L"closeWindow"](UiLib::CefListValueRef arguments,
                                                                         UiLib::CefScriptRetValue& result) {
                on_script_close_window(std::move(arguments), result);
                if (answers) set_text_result(build_json_data_ret(200, L"成功"), result);
            });
    }
}

void panel_browser::on_script_close_window(UiLib::CefListValueRef, UiLib::CefScriptRetValue&) {
    // After the page call returned: the close may ask first and takes the page with it.
    const std::weak_ptr<void> alive = browser_ ? browser_->GetLifeToken() : std::weak_ptr<void>();
    CBrowserTabUI* tab = tab_;
    UiLib::Dispatcher::Post([alive, tab] {
        window_browser* window = window_browser::current();
        if (!alive.expired() && window) window->on_tab_close(tab);
    });
}

void panel_browser::on_return(UiLib::TNotifyUI& msg) {
    if (browser_ && msg.pSender) browser_->LoadUrl(msg.pSender->GetText().GetData());
}

void panel_browser::OnTitleChange(UiLib::CCefBrowserUI* browser, const std::wstring& title) {
    if (browser == browser_ && tab_) tab_->SetText(title.c_str());
}

bool panel_browser::OnBeforePopup(UiLib::CCefBrowserUI*, const std::wstring& url, const std::wstring&, int,
                                  bool) {
    if (window_browser* window = window_browser::current()) window->add_popup_tab(url);
    return true;
}

void panel_browser::OnLoadError(UiLib::CCefBrowserUI*, int code, const std::wstring& text,
                                const std::wstring& url) {
    QEL_LOG(kLoadErrorLevel, L"open url[%ls] fail, errcode[%d], errmsg[%ls]", without_query(url).c_str(),
            code, text.c_str());
}

}  // namespace qel::browser
