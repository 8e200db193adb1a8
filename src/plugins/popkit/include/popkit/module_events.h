#pragma once

#include <functional>
#include <uilib/event_center.h>

#include "interface/event_ids.h"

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

namespace qel::popkit {

// The search rows' events on popkit's module centre, handled by the main search panel: a row
// was double-clicked (wparam the row type, the row id as a shared text) or took a key
// (wparam the virtual-key code).
inline constexpr UiLib::UINT EVT_SEARCH_ITEM_OPEN = 21260;
inline constexpr UiLib::UINT EVT_SEARCH_ITEM_KEY = 21261;

}  // namespace qel::popkit

namespace qel::popkit {

using qel::kx::events::EVT_SEARCH_CLOSE;
using qel::kx::events::EVT_SEARCH_FOCUS_EDIT;

}  // namespace qel::popkit
