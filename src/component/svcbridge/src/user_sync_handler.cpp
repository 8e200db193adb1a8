/*
 * Turns a list of changed user numbers into fetch requests, one per entry: the signed-in user's
 * own record or another user's public one. The two requests are injected callables.
 */
#include "svcbridge/user_sync_handler.h"

#include "interface/log_interface.h"
#include "svcbridge/contact_records.h"
#include "svcbridge/parlo_user_impl.h"

namespace qel::pub {

// The lambdas call userFacade() at each request, not at construction.
UserSyncHandler::UserSyncHandler()
    : UserSyncHandler({[] { userFacade().GetUserInfo(); },
                       [](std::uint32_t userNumber) { userFacade().GetPublicInfo(userNumber); }}) {}

UserSyncHandler::UserSyncHandler(UserFetchRequests requests) : requests_(std::move(requests)) {}

void UserSyncHandler::OnUserInfoChange(const std::list<uint32_t>& userIds) {
    if (userIds.empty()) {
        QEL_LOG_INFO(L"UserSyncHandler::OnUserInfoChange(): user list empty");
        return;
    }
    for (const uint32_t userNumber : userIds) {
        QEL_LOG_INFO(L"UserSyncHandler::OnUserInfoChange(): user[%d]", static_cast<int>(userNumber));
        // Compared per entry, so a number listed twice is requested twice.
        if (userNumber == signedInUserNumber())
            requests_.ownInfo();
        else
            requests_.publicInfo(userNumber);
    }
}

}  // namespace qel::pub
