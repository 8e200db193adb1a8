#include "popkit/plugin_services.h"

#include <uilib/event_center.h>

namespace qel::popkit {

plugin_services& services() {
    static plugin_services current;
    return current;
}

UiLib::EventCenter& module_event_center() {
    static UiLib::EventCenter centre;
    return centre;
}

}  // namespace qel::popkit
