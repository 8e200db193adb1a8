#pragma once

#include <list>
#include <uilib/event_center.h>
#include <utility>

namespace qel::talkpane {

// Handlers of one owner on the plug-in's event centre, removed together when it goes.
class centre_handlers {
public:
    centre_handlers() = default;
    ~centre_handlers();
    centre_handlers(const centre_handlers&) = delete;
    centre_handlers& operator=(const centre_handlers&) = delete;

    void add(UiLib::UINT id, UiLib::EventHandler handler);

private:
    // A list: each handler's address identifies its registration and never moves.
    std::list<std::pair<UiLib::UINT, UiLib::EventHandler>> handlers_;
};

}  // namespace qel::talkpane
