/*
 * Holds the plug-in's event centre, constructed on the first call.
 */
#include "meetroom_event_center.h"

namespace qel::meetroom {

UiLib::EventCenter& meetroom_event_center() {
    static UiLib::EventCenter centre;
    return centre;
}

}  // namespace qel::meetroom
