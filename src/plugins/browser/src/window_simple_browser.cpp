/*
 * Shows one page in a plain window with a caption, either for an address, modal if the parent is a
 * known window, or for HTML text as a topmost notice. make() creates the window, and InitWindow
 * puts the page into it and registers the script calls that close it. A notice can slide up from
 * the bottom of the work area and fade out after a delay, both driven by single-shot timers that
 * call the same method again. The window deletes itself after its final message.
 */
#include "browser/window_simple_browser.h"

#include <QTimer>
#include <QWidget>
#include <uilib/container.h>
#include <uilib/label.h>
#include <uilib/picture.h>
#include <uilib/screen.h>
#include <uilib/window_geometry.h>

#include "browser/page_results.h"

namespace qel::browser {

namespace {

using UiLib::CDpiAware;

constexpr int kMinSide = 100;
constexpr int kCaptionHeight = 36;
constexpr int kSlideDelayMs = 200;
constexpr int kStepMs = 10;
constexpr int kSlideSteps = 30;
constexpr int kBottomGap = 5;
constexpr int kRightGap = 10;
constexpr int kFadeStep = 5;

std::chrono::milliseconds& second_length() {
    // The length of one "second" in show_html's closing delay: set to 100 ms, a notice of 5
    // seconds starts to fade after 500 ms. The slide and fade steps do not depend on it.
    static std::chrono::milliseconds length{1000};
    return length;
}

}  // namespace

void window_simple_browser::SetSecondLength(std::chrono::milliseconds length) {
    second_length() = length;
}

window_simple_browser* window_simple_browser::make(CCefBrowserExUI* page, UiLib::HWND parent, int width,
                                                   int height, UiLib::DWORD ex_style) {
    auto* window = new window_simple_browser(page);
    const UiLib::DWORD style = UiLib::WS_POPUP | UiLib::WS_CAPTION | UiLib::WS_SYSMENU |
                               UiLib::WS_CLIPCHILDREN | UiLib::WS_CLIPSIBLINGS;
    // The caller's height is that of the page alone; the caption is added before scaling, so 300
    // becomes 336 at 100 percent.
    if (!window->Create(parent, L"", style, ex_style, 0, 0, CDpiAware::LogicalToDevice(width),
                        CDpiAware::LogicalToDevice(height + kCaptionHeight))) {
        // A window that was not made never took the page: it goes here.
        if (!window->page_->GetManager()) delete window->page_;
        delete window;
        return nullptr;
    }
    return window;
}

bool window_simple_browser::show_url(UiLib::HWND parent, const std::wstring& url, int width, int height) {
    if (url.empty() || width < kMinSide || height < kMinSide) return false;
    auto* page = new CCefBrowserExUI;
    page->SetHomePage(url.c_str());
    window_simple_browser* window = make(page, parent, width, height, 0);
    if (!window) return false;
    window->CenterWindow();
    // A modal window has run its course when ShowModal returns and may have deleted itself, so it
    // is not touched afterwards.
    if (parent && UiLib::CWindowWnd::FromHandle(parent)) {
        window->ShowModal();
    } else {
        window->ShowWindow(true);
    }
    return true;
}

bool window_simple_browser::show_html(const std::wstring& html, int width, int height, int seconds,
                                      int placement) {
    if (html.empty()) return false;
    auto* page = new CCefBrowserExUI;
    page->LoadHtml(html.c_str());
    window_simple_browser* window =
        make(page, nullptr, width, height, UiLib::WS_EX_TOPMOST | UiLib::WS_EX_TOOLWINDOW);
    if (!window) return false;
    QWidget* widget = window->GetWidget();
    if (placement == 0) {
        window->CenterWindow();
        window->ShowWindow(true, false);
    } else if (placement == 1) {
        UiLib::RECT area{};
        UiLib::GetWorkArea(&area);
        // The notice starts just below the work area, so the window must be allowed off the
        // screen. It stays disabled until slide_in reaches the target.
        window->SetKeepOnScreen(false);
        widget->setEnabled(false);
        window->MoveWindow(area.right - widget->width() - CDpiAware::LogicalToDevice(kRightGap), area.bottom);
        const int target = area.bottom - widget->height() - kBottomGap;
        // The widget is the timer's context: if it is destroyed first, the call is dropped and the
        // raw window pointer is not used.
        QTimer::singleShot(kSlideDelayMs, widget, [window, target] { window->slide_in(target); });
    }
    // Zero or less leaves the window open until something else closes it. The delay counts from
    // this call and so includes the time of the slide.
    if (seconds > 0)
        QTimer::singleShot(seconds * second_length(), widget, [window] { window->fade_out(255); });
    return true;
}

void window_simple_browser::slide_in(int target_y) {
    QWidget* widget = GetWidget();
    if (!widget) return;
    if (!widget->isVisible()) ShowWindow(true, false);
    // A window 300 high moves 10 at a time. Below 30 the division gives 0, so at least 1 is used
    // to keep it moving.
    const int step = std::max(1, widget->height() / kSlideSteps);
    const int next = widget->y() - step;
    // The last step may overshoot and is set exactly to the target: 300 high with a gap of 5 takes
    // 31 steps, the last one cut from 10 to 5.
    if (next <= target_y) {
        MoveWindow(widget->x(), target_y);
        widget->setEnabled(true);
        return;
    }
    MoveWindow(widget->x(), next);
    QTimer::singleShot(kStepMs, widget, [this, target_y] { slide_in(target_y); });
}

void window_simple_browser::fade_out(int alpha) {
    QWidget* widget = GetWidget();
    if (!widget) return;
    // From 255 in steps of 5, the last opacity set is 10/255; the call with 5 closes the window,
    // about half a second after the fade began.
    if (alpha < 6) {
        Close();
        return;
    }
    widget->setWindowOpacity(alpha / 255.0);
    QTimer::singleShot(kStepMs, widget, [this, alpha] { fade_out(alpha - kFadeStep); });
}

void window_simple_browser::InitWindow() {
    caption_ = dynamic_cast<UiLib::CLabelUI*>(m_PaintManager.FindControl(L"lab_caption"));
    auto* host = dynamic_cast<UiLib::CContainerUI*>(m_PaintManager.FindControl(L"layout_browser"));
    if (!host) return;
    page_->SetEventHandler(this);
    // From here the page belongs to the control tree, which is what make() tests through
    // GetManager() when Create fails.
    host->Add(page_);
    // The window closes after the page call returned.
    page_->AddScriptInvoke(L"close_window",
                           [this](UiLib::CefListValueRef, UiLib::CefScriptRetValue&) { Close(); });
    // Unlike close_window, this name also answers the page, with a JSON text; tolvs_closeWindow
    // answers through build_json_string_ret.
    page_->AddScriptInvoke(L"closeWindow", [this](UiLib::CefListValueRef, UiLib::CefScriptRetValue& result) {
        Close();
        set_text_result(build_json_data_ret(200, L"成功"), result);
    });
    page_->AddCheckedScriptInvoke(
        L"tolvs_closeWindow",
        [this](UiLib::CefListValueRef, UiLib::CefScriptRetValue& result) {
            Close();
            build_json_string_ret(200, L"成功", result);
        },
        L"window_simple_browser");
}

void window_simple_browser::OnTitleChange(UiLib::CCefBrowserUI*, const std::wstring& title) {
    // The caption label is optional in the layout, so a page title without one is ignored.
    if (caption_) caption_->SetText(title.c_str());
}

void window_simple_browser::OnFinalMessage(UiLib::HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    // Nothing may use the window after this, which is why its timers hang on the widget.
    delete this;
}

}  // namespace qel::browser
