#include "talkpane/centre_handlers.h"

#include "talkpane/event_router.h"

namespace qel::talkpane {

centre_handlers::~centre_handlers() {
    for (auto& [id, handler] : handlers_) get_event_center().RemoveEvent(id, &handler);
}

void centre_handlers::add(UiLib::UINT id, UiLib::EventHandler handler) {
    auto& added = handlers_.emplace_back(id, std::move(handler));
    get_event_center().RegisterEvent(id, &added.second);
}

}  // namespace qel::talkpane
