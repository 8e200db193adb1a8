#pragma once

#include <functional>
#include <uilib/event_center.h>

namespace qel::popkit {

// A handler registered on popkit's module event centre for one host event, removed with the
// object.
class module_subscription {
public:
    module_subscription(UiLib::UINT id, std::function<void(UiLib::EventArgs&)> run);
    ~module_subscription();
    module_subscription(const module_subscription&) = delete;
    module_subscription& operator=(const module_subscription&) = delete;

private:
    UiLib::UINT id_;
    UiLib::EventHandler handler_;
};

}  // namespace qel::popkit
