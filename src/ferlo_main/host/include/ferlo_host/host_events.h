#pragma once

#include <cstdint>

#include "interface/event_ids.h"

// Event ids and records of the host core not shared with the modules.
namespace ferlo {

// wparam 1: the network is available, 0: it is not.
inline constexpr int32_t EVT_NET_ADAPTER_CHANGED = 21266;
// The login window's own ids on the login centre. wparam: the row index of the saved login to delete.
inline constexpr int32_t EVT_DELETE_SAVED_LOGIN = 21233;
// wparam: a negative error code, lparam: its detail; or wparam 0 with lparam 30602 (load the
// animation page). The global name of the id is EVT_LOGIN_PRECHECK_FAILED.
inline constexpr int32_t EVT_LOGIN_ERROR = qel::kx::events::EVT_LOGIN_PRECHECK_FAILED;
// An update hand-off started: the login window leaves.
inline constexpr int32_t EVT_PATCH_UPDATE_LAUNCHED = 2030;
// The main window's own ids. 21250 goes to a tab's module when its page is shown; 21259 and
// 21262 come from the search panel (closed; caret back into the box); 21230 selects the tab whose
// wide name the payload points at.
using qel::kx::events::EVT_SELECT_MAIN_TAB;
using qel::kx::events::EVT_MAIN_TAB_SHOWN;
using qel::kx::events::EVT_SEARCH_CLOSE;
using qel::kx::events::EVT_SEARCH_FOCUS_EDIT;
// Message code of imain::post_message records that are broadcasts to the host windows.
inline constexpr int32_t post_kind_broadcast = 3;

// A record posted to the main object: kind, message code, two words the host does not read, and a
// pointer to the integer that becomes the event's wparam.
struct imain_post_record {
    int32_t kind = 0;
    int32_t code = 0;
    intptr_t unused[2] = {};
    const int32_t* value = nullptr;
};

}  // namespace ferlo
