/*
 * Keeps each centre in a function-local static, which C++ initialises once even under concurrent
 * calls.
 */
#include "ferlo_core/event_centers.h"

namespace ferlo {

UiLib::EventCenter& get_main_event_center() {
    static UiLib::EventCenter center;
    return center;
}

UiLib::EventCenter& get_login_event_center() {
    static UiLib::EventCenter center;
    return center;
}

}  // namespace ferlo
