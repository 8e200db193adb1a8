/*
 * Limits how often the enterprise list and each enterprise's full record are requested, with one
 * throttle for the list and one per enterprise id.
 */
#include "orgpane/ent_request_throttle.h"

#include "interface/module_ids.h"
#include "interface/pub/iiment.h"
#include "orgpane/plugin_services.h"

namespace qel::orgpane {

ent_request_throttle& ent_request_throttle::instance() {
    static ent_request_throttle throttle;
    return throttle;
}

void ent_request_throttle::RequestEntList() {
    if (!list_.due()) return;
    if (with_plugin<pub::IImEnt>(kx::module_ids::svcbridge,
                                 [](pub::IImEnt& ents) { ents.GetUserEnters(true); }))
        list_.mark();
}

void ent_request_throttle::RequestEntFull(uint32_t ent_id) {
    if (ent_id == 0) return;
    // The first request for an id creates its throttle and later ones find it again. It is marked
    // only once the plugin was reached, so a failed attempt does not use up the interval.
    kx::utility::request_throttle& throttle = full_.try_emplace(ent_id, kInterval).first->second;
    if (!throttle.due()) return;
    if (with_plugin<pub::IImEnt>(kx::module_ids::svcbridge,
                                 [ent_id](pub::IImEnt& ents) { ents.GetEnterFull(ent_id, 0); }))
        throttle.mark();
}

}  // namespace qel::orgpane
