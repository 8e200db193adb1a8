#pragma once

#include <chrono>
#include <string>
#include <uilib/window_impl_base.h>

#include "browser/cef_browser_ex_ui.h"

namespace UiLib {
class CLabelUI;
}

namespace qel::browser {

// A small window of one page: an address in a fixed-size window (modal over its parent when it
// has one), or HTML text in a topmost pop-up that may slide in at the bottom right and fade out.
// It owns itself; its slide and fade run on UI-thread timers of the window and end with it.
class window_simple_browser : public UiLib::WindowImplBase, public UiLib::CCefEventHandler {
public:
    // False for an empty address or a side below 100.
    static bool show_url(UiLib::HWND parent, const std::wstring& url, int width, int height);
    // False for an empty text. Placement 0 centred, 1 sliding in at the bottom right, any other
    // hidden; after `seconds` (0: never) the window fades out and closes.
    static bool show_html(const std::wstring& html, int width, int height, int seconds, int placement);
    // How long a second of show_html lasts (tests shorten it).
    static void SetSecondLength(std::chrono::milliseconds length);

    UiLib::LPCTSTR GetWindowClassName() const override { return L"window_simple_browser"; }
    void OnTitleChange(UiLib::CCefBrowserUI* browser, const std::wstring& title) override;

protected:
    UiLib::CDuiString GetSkinFile() override { return L"browser/simple_browser.xml"; }
    void InitWindow() override;
    void OnFinalMessage(UiLib::HWND hWnd) override;

private:
    explicit window_simple_browser(CCefBrowserExUI* page) : page_(page) {}
    // Made with the page control and shown by the callers; null when it cannot be made.
    static window_simple_browser* make(CCefBrowserExUI* page, UiLib::HWND parent, int width, int height,
                                       UiLib::DWORD ex_style);
    void slide_in(int target_y);
    void fade_out(int alpha);

    CCefBrowserExUI* page_;
    UiLib::CLabelUI* caption_ = nullptr;
};

}  // namespace qel::browser
