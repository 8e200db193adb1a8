#pragma once

#include <functional>
#include <string>
#include <uilib/notify.h>
#include <vector>

namespace UiLib {
class CControlUI;
class CPaintManagerUI;
}  // namespace UiLib

namespace qel::popkit {

// Binds a control's own notifications to a handler, as a control that reacts to its parts does:
// the hook runs the handler for the bound (sender, type) pairs. Bind once the sender has joined
// its window (DoInit); the hook leaves the window with itself. All hooks of a window share one
// notifier of that window, which finds a notification's hooks by its sender, so a window with
// thousands of rows does not hand every notification to every row.
class notify_hook {
public:
    using handler = std::function<void(UiLib::TNotifyUI&)>;

    notify_hook() = default;
    ~notify_hook();
    notify_hook(const notify_hook&) = delete;
    notify_hook& operator=(const notify_hook&) = delete;

    // False when the sender has no window yet, or another window than earlier bindings.
    bool bind(UiLib::CControlUI* sender, const wchar_t* type, handler run);
    // Runs the handler bound to the notification's sender and type; false when none is.
    bool dispatch(UiLib::TNotifyUI& msg);

private:
    struct binding {
        UiLib::CControlUI* sender;
        std::wstring type;
        handler run;
    };
    std::vector<binding> bindings_;
    UiLib::CPaintManagerUI* manager_ = nullptr;
};

}  // namespace qel::popkit
