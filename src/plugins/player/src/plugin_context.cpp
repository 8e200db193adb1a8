/*
 * Holds the module's shared context and event center, each built on first use.
 */
#include "player/plugin_context.h"

namespace qel::player {

plugin_context& context() {
    static plugin_context shared;
    return shared;
}

UiLib::EventCenter& module_event_center() {
    static UiLib::EventCenter center;
    return center;
}

}  // namespace qel::player
