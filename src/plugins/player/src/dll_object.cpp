/*
 * Connects the host to the player: it keeps the voice-message entry point it is built with, makes
 * interface objects by name and, at registration, subscribes to two recall events. Those events
 * then reach the module's own handlers through module_event_center().
 */
#include "player/dll_object.h"

#include <cwchar>
#include <iterator>

#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/module_ids.h"
#include "interface/player_interface.h"
#include "player/player_interface_impl.h"
#include "player/plugin_context.h"

namespace qel::player {
namespace {

const int32_t subscribed_events[] = {kx::events::EVT_RECALL_MESSAGE_RESULT, kx::events::EVT_MESSAGE_RECALLED};

}  // namespace

dll_object::dll_object(sipua::get_vmsg_api_fn vmsg_api) : dll_object_base(kx::module_files::player) {
    context().vmsg_api = vmsg_api;
}

dll_object::~dll_object() { context() = {}; }

bool dll_object::query_interface(void** out, const wchar_t* name) {
    // Each match makes a new object, while the players behind these objects are shared by the
    // process.
    if (!out || !name || std::wcscmp(name, player_interface::interface_name) != 0) return false;
    *out = static_cast<player_interface*>(new player_interface_impl);
    return true;
}

bool dll_object::on_regist(kx::regist_info* info, kx::regist_out*) {
    // A null info leaves the host null and subscribes to nothing, yet registration still succeeds.
    kx::imain* host = info ? info->main : nullptr;
    context().host = host;
    if (host) {
        kx::event_subscription record;
        record.event_type = kx::events::type_service;
        record.module = info->module;
        record.ids = subscribed_events;
        record.count = static_cast<int32_t>(std::size(subscribed_events));
        host->register_item(&record, kx::register_event_subscription, 0);
    }
    return true;
}

int32_t dll_object::on_event(int32_t, int32_t event_id, intptr_t wparam, intptr_t lparam, kx::event_param* param) {
    module_event_center().SendEvent(static_cast<UiLib::UINT>(event_id), static_cast<UiLib::WPARAM>(wparam),
                                    static_cast<UiLib::LPARAM>(lparam), param);
    // Released only after SendEvent returns, because the handlers are given param.
    kx::release_payload(param);
    return 0;
}

}  // namespace qel::player
