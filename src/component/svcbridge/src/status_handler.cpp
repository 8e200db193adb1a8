/*
 * Brings the stored presence in line with the answers to status requests. OnChangeStatus reads the
 * requested status from the filed arguments, lets ApplyOwnPresence store it after a 200 and then
 * posts the user's id, so that listeners read the status anew. The two query handlers only
 * complete their requests.
 */
#include "svcbridge/status_handler.h"

#include <parlo/types/presence.h>

#include "interface/container_impl.h"
#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/statebank_wrapper.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/im_msg_cache.h"
#include "svcbridge/post_objects.h"
#include "svcbridge/result_callback.h"
#include "svcbridge/session_params.h"

namespace qel::pub {
namespace {

namespace ev = qel::kx::events;
using parlo::types::IMStatus;

// A value of the local scale, which lies one below the service's: a requested 4 is stored as 3 and
// does not mean offline.
constexpr std::int32_t kOffline = 4;

// Offline again: messages are held until the next login and every cached user shows offline.
void GoOffline(glb::iuser_status_mgr& statuses, std::int32_t previous) {
    imMsgCache()->ResetCache();
    statuses.set_all_status(kOffline);
    // Sent only on the change to offline, so going offline twice does not report a second
    // disconnect.
    if (previous != kOffline) notify_event(0, ev::WM_GLB_IM2UI_IM_DISCNNT, 0, 0, nullptr);
}

// The presence the service confirmed, stored for the signed-in user.
void ApplyOwnPresence(glb::iuser_status_mgr& statuses, std::uint32_t me, std::int32_t requested) {
    // Read before anything is stored, since GoOffline needs the old status to decide about the
    // disconnect event.
    const std::int32_t previous = statuses.get_my_status();
    // Requested 1 to 4 become stored 0 to 3. A 0 means offline, and a value outside 0 to 4 keeps
    // the present status: an offline user goes through GoOffline again, any other has the old
    // status set once more.
    if (requested >= 1 && requested <= 4) {
        statuses.set_status(me, requested - 1);
    } else if (requested == 0 || previous == kOffline) {
        GoOffline(statuses, previous);
    } else {
        statuses.set_status(me, previous);
    }
}

}  // namespace

void StatusHandler::OnChangeStatus(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    RunResultCallback(
        QEL_CALLBACK_SITE(L"StatusHandler::OnChangeStatus"), reqid, result,
        [](const FiledArguments& args, BaseResult& answer) {
            const auto requested = static_cast<std::int32_t>(args.Get<IMStatus>(session_params::kStatus));
            kx::statebank_wrapper* globalData = bridgeState().globalData;
            // Without global data the id is 0. No status is stored in that case, but the event
            // below still goes out with that id.
            const auto me =
                static_cast<std::uint32_t>(globalData ? globalData->user_mgr.get_user_number() : 0);
            QEL_LOG_INFO(L"StatusHandler::OnChangeStatusResult(): user[%d], IMStatus[%d]",
                         static_cast<int>(me), static_cast<int>(requested));
            if (answer.resultcode == 200 && globalData && globalData->user_status_mgr)
                ApplyOwnPresence(*globalData->user_status_mgr.get(), me, requested);
            // Also after a refusal: the plug-ins show the presence as it now is.
            auto* ids = new kx::ivec_uint32_impl;
            ids->push_back(me);
            postWithObjects(ev::EVT_USER_STATUS_UPDATE,
                            reinterpret_cast<intptr_t>(static_cast<kx::ivec_uint32*>(ids)), 0, ids);
        });
}

// The empty callback is intended to do nothing with the statuses; running it through
// RunResultCallback still handles the answer as for other requests. The same holds for the next
// method.
void StatusHandler::OnGetUserStatus(std::uint32_t reqid, std::shared_ptr<UserStatusResult> result) {
    RunResultCallback(QEL_CALLBACK_SITE(L"StatusHandler::OnGetUserStatus"), reqid, result,
                      [](const FiledArguments&, UserStatusResult&) {});
}

void StatusHandler::OnGetUsersStatus(std::uint32_t reqid, std::shared_ptr<UserStatusResult> result) {
    RunResultCallback(QEL_CALLBACK_SITE(L"StatusHandler::OnGetUsersStatus"), reqid, result,
                      [](const FiledArguments&, UserStatusResult&) {});
}

}  // namespace qel::pub
