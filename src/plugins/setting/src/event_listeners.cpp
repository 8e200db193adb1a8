#include "setting/event_listeners.h"

namespace qel::setting {

event_listeners::~event_listeners() {
    for (entry& e : entries_) e.centre->RemoveEvent(e.id, &e.handler);
}

void event_listeners::listen(UiLib::EventCenter& centre, int32_t id,
                             std::function<void(UiLib::EventArgs&)> handler) {
    entry& added = entries_.emplace_back(entry{&centre, static_cast<UiLib::UINT>(id), std::move(handler)});
    centre.RegisterEvent(added.id, &added.handler);
}

}  // namespace qel::setting
