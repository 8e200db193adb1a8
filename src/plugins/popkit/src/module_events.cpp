#include "popkit/module_events.h"

#include "popkit/plugin_services.h"

namespace qel::popkit {

module_subscription::module_subscription(UiLib::UINT id, std::function<void(UiLib::EventArgs&)> run)
    : id_(id), handler_(std::move(run)) {
    module_event_center().RegisterEvent(id_, &handler_);
}

module_subscription::~module_subscription() {
    module_event_center().RemoveEvent(id_, &handler_);
}

}  // namespace qel::popkit
