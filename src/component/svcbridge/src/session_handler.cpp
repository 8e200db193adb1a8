/*
 * Handles the answers to changes of recent sessions. The answer itself does not name the session,
 * so the handlers read it from the arguments filed with the request. After a 200 from the service
 * they post the update and bring the local state in line through the functions of
 * recent_session_option.
 */
#include "svcbridge/session_handler.h"

#include <parlo/types/session.h>

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "svcbridge/post_objects.h"
#include "svcbridge/recent_session_option.h"
#include "svcbridge/result_callback.h"
#include "svcbridge/session_params.h"

namespace qel::pub {

namespace ev = qel::kx::events;
using parlo::types::RecentSessionOption;

void SessionHandler::OnRecentSessionMaintain(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    RunResultCallback(
        QEL_CALLBACK_SITE(L"SessionHandler::OnRecentSessionMaintain"), reqid, result,
        [](const FiledArguments& args, BaseResult& answer) {
            if (args.empty()) return;
            const auto sessionId = args.Get<std::uint32_t>(session_params::kSessionId);
            const auto sessionType = args.Get<std::uint32_t>(session_params::kSessionType);
            // Read as the enum and converted afterwards, because std::any gives a value back only
            // as the exact type it was stored with.
            const auto option =
                static_cast<std::int32_t>(args.Get<RecentSessionOption>(session_params::kOption));
            QEL_LOG_INFO(L"SessionHandler::OnRecentSessionMaintain: session id[%u], option[%d]", sessionId,
                         static_cast<int>(option));
            // Refused by the service: the pin or deletion did not happen.
            if (answer.resultcode != 200) return;
            RecentSessionUpdateImpl* update = NewRecentSessionUpdate(
                sessionId, sessionType, option, L"SessionHandler::OnRecentSessionMaintain");
            // A session that could not be resolved gets neither the event nor the local change.
            if (!update) return;
            // The cast to the interface comes before the one to a number, so that listeners can
            // turn the number back into an interface pointer even if the base lies at another
            // address than the object.
            postWithObjects(ev::EVT_RECENT_SESSION_UPDATE,
                            reinterpret_cast<intptr_t>(static_cast<IRecentSessionUpdate*>(update)), 0,
                            update);
            // Works from the copied values, not from update, which has been handed over by now.
            ApplyRecentSessionOption(sessionId, sessionType, option);
        });
}

void SessionHandler::OnSessionClearAllBadge(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    RunResultCallback(QEL_CALLBACK_SITE(L"SessionHandler::OnSessionClearAllBadge"), reqid, result,
                      [](const FiledArguments& args, BaseResult& answer) {
                          if (args.empty()) return;
                          if (args.Get<bool>(session_params::kNotify) && answer.resultcode == 200)
                              ApplyClearAllBadges();
                      });
}

}  // namespace qel::pub
