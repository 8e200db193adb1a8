#pragma once

#include <cstdint>
#include <string>
#include <uilib/event_center.h>
#include <uilib/virtual_window.h>
#include <uilib/window_impl_base.h>

class CCefBrowserExUI;

namespace UiLib {
class CContainerUI;
class CTabLayoutUI;
}

namespace qel::browser {

class CBrowserTabUI;

// The client's tabbed browser: one window per process, a tab strip over the pages of its tabs.
// Everything but open_url / open_url_ex runs on the UI thread.
class window_browser : public UiLib::WindowImplBase, public UiLib::VirtualWindowBase {
public:
    // The window, made (hidden, centred) when there is none.
    static window_browser* instance();
    // The live window, or null.
    static window_browser* current();

    // Place `url` on the UI thread (waiting for it from any other thread).
    bool open_url(const std::wstring& url, int32_t mode, int32_t tab_id, int64_t ent_id,
                  CCefBrowserExUI** page, int32_t maximise);
    bool open_url_ex(const std::wstring& url, int32_t mode, int64_t ent_id, CCefBrowserExUI** page,
                     int32_t maximise);
    bool place_url(const std::wstring& url, int32_t mode, int32_t tab_id, int64_t ent_id,
                   CCefBrowserExUI** page, int32_t maximise);

    bool add_tab(const std::wstring& url, int32_t tab_id, CCefBrowserExUI** page);
    // A page's wish for a window: a new selected tab titled by the address; false for an address
    // that is not http(s), which opens nothing.
    bool add_popup_tab(const std::wstring& url);
    CBrowserTabUI* current_tab() const;
    CCefBrowserExUI* current_browser() const;
    // The tabs in strip order.
    std::vector<CBrowserTabUI*> tabs() const;
    // A tab's close box or its page's close: the last tab closes the window.
    void on_tab_close(CBrowserTabUI* tab);
    // The download indicator: 0 blinking blue (busy), 1 red (finished), 2 none.
    void set_download_state(int state);
    int download_state() const { return download_state_; }
    bool close_pending() const { return close_pending_; }

    UiLib::LPCTSTR GetWindowClassName() const override { return L"window_browser"; }
    const MessageMap* GetMessageMap() const override;
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR name) override;

protected:
    UiLib::CDuiString GetSkinFile() override { return L"browser/window_browser.xml"; }
    void InitWindow() override;
    void OnClick(UiLib::TNotifyUI& msg) override;
    void OnFinalMessage(UiLib::HWND hWnd) override;
    UiLib::LRESULT HandleMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam) override;

private:
    window_browser();
    ~window_browser() override;

    void on_tab_select(UiLib::TNotifyUI& msg);
    void on_timer(UiLib::TNotifyUI& msg);
    void show_task_full_toast();
    void on_tabs_size();
    // Shows the window (restored, maximised when asked) in front.
    void bring_forward(bool maximise);
    // Closes at once without running downloads; else asks (posted) whether to cancel them.
    void close_when_confirmed();
    // The question itself: true to close now; "close all the same" cancels the downloads and
    // closes once the last has reported.
    bool confirm_close();

    UiLib::CContainerUI* tabs_ = nullptr;
    UiLib::CControlUI* top_content_ = nullptr;
    UiLib::CControlUI* command_ = nullptr;
    UiLib::CTabLayoutUI* pages_ = nullptr;
    int next_page_ = 0;
    UiLib::CControlUI* indicator_ = nullptr;
    UiLib::EventHandler on_busy_;
    UiLib::EventHandler on_done_;
    UiLib::EventHandler on_idle_;
    UiLib::EventHandler on_task_limit_;
    int download_state_ = 2;
    bool close_pending_ = false;
};

}  // namespace qel::browser
