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
// a notifier of the sender's window that runs the handler for the bound (sender, type) pairs.
// Bind once the sender has joined its window (DoInit); the hook leaves the window with itself.
class notify_hook : public UiLib::INotifyUI {
public:
    using handler = std::function<void(UiLib::TNotifyUI&)>;

    notify_hook() = default;
    ~notify_hook() override;
    notify_hook(const notify_hook&) = delete;
    notify_hook& operator=(const notify_hook&) = delete;

    // False when the sender has no window yet, or another window than earlier bindings.
    bool bind(UiLib::CControlUI* sender, const wchar_t* type, handler run);
    void Notify(UiLib::TNotifyUI& msg) override;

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
