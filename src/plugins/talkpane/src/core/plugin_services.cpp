/*
 * Reads one integer field of the settings object under its lock, or returns the fallback when
 * global data or settings are absent.
 */
#include "talkpane/plugin_services.h"

namespace qel::talkpane {

int32_t user_setting(int32_t glb::icfg_mgr::*field, int32_t fallback) {
    kx::statebank_wrapper* data = services().global_data;
    glb::icfg_mgr* settings = data && data->cfg_mgr ? data->cfg_mgr.get() : nullptr;
    if (!settings) return fallback;
    settings->lock();
    kx::interface_lock guard(settings);
    return settings->*field;
}

}  // namespace qel::talkpane
