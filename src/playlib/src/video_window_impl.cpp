/*
 * Wraps a toolkit popup window as a bare video surface: create() makes it with no size, area()
 * places it, show() reveals it, and its messages are passed to the given callback.
 */
#include "playlib/video_window_impl.h"

#include <string>
#include <uilib/window.h>

namespace playlib {

class video_window_impl::window final : public UiLib::CWindowWnd {
public:
    window(std::wstring class_name, Callback* callback)
        : class_name_(std::move(class_name)), callback_(callback) {}
    UiLib::LPCTSTR GetWindowClassName() const override { return class_name_.c_str(); }

protected:
    UiLib::LRESULT HandleMessage(UiLib::UINT message, UiLib::WPARAM first, UiLib::LPARAM second) override {
        // The callback only observes: the base class handles the message afterwards and gives the
        // result.
        if (callback_) callback_->on_window_message(message, first, second);
        return CWindowWnd::HandleMessage(message, first, second);
    }

private:
    std::wstring class_name_;
    Callback* callback_;
};

video_window_impl* video_window_impl::create(const char* class_name, void* parent, Callback* callback) {
    // Each byte becomes one wide character with no decoding, so the name should be ASCII.
    const std::string name = class_name ? class_name : "";
    auto made = std::make_unique<window>(std::wstring(name.begin(), name.end()), callback);
    // The window covers what `area` gives it, the screen's edges included.
    made->SetKeepOnScreen(false);
    // On failure the unique_ptr frees the window object.
    if (!made->Create(UiLib::HWND(parent), L"", UiLib::WS_POPUP, 0, 0, 0, 0, 0)) return nullptr;
    return new video_window_impl(std::move(made));
}

video_window_impl::video_window_impl(std::unique_ptr<window> made) : window_(std::move(made)) {}

// Defined here because unique_ptr needs the complete window type to delete it.
video_window_impl::~video_window_impl() = default;

void* video_window_impl::window_handle() {
    return window_->GetHWND();
}

void video_window_impl::release() {
    // Works only for objects made with new, as create() does; the pointer is dead afterwards.
    delete this;
}

void video_window_impl::show(bool visible) {
    window_->ShowWindow(visible, visible);
}

void video_window_impl::area(int x, int y, int width, int height) {
    window_->MoveWindow(x, y);
    window_->ResizeClient(width, height);
}

}  // namespace playlib
