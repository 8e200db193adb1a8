/*
 * Builds a registered player module for each test and records the event subscriptions made on its
 * host. Registration comes before the interface query, and teardown releases the interface before
 * the module.
 */
#include "player_fixture.h"

#include <cstdlib>

#include "interface/imain.h"
#include "interface/module_ids.h"

bool subscribing_host::register_item(void* item, int32_t kind, intptr_t) {
    if (kind != qel::kx::register_event_subscription || !item) return false;
    auto* record = static_cast<qel::kx::event_subscription*>(item);
    // The ids are copied, so the entry does not depend on the caller's record once the call
    // returns.
    subscriptions.push_back({record->event_type, record->module,
                             std::vector<int32_t>(record->ids, record->ids + record->count)});
    return true;
}

PlayerTest::PlayerTest(sipua::get_vmsg_api_fn vmsg_api) : plugin(new qel::player::dll_object(vmsg_api)) {
    setenv("QEL_SOUND", "file", 1);
    setenv("QEL_SOUND_OUT", speaker.c_str(), 1);
    qel::kx::regist_info info;
    info.main = &host;
    info.module = static_cast<qel::kx::idll*>(plugin);
    qel::kx::regist_out out;
    EXPECT_TRUE(plugin->on_regist(&info, &out));
    void* found = nullptr;
    EXPECT_TRUE(plugin->query_interface(&found, qel::kx::interface_names::player_interface));
    player = static_cast<qel::player::player_interface*>(found);
}

PlayerTest::~PlayerTest() {
    if (player) player->release();
    plugin->release();
}
