#pragma once

#include <cstdint>
#include <memory>
#include <parlo/service/result/account_results.h>
#include <parlo/service/result/base_result.h>

namespace qel::pub {

// The result handlers of the presence facade.
class StatusHandler {
public:
    using BaseResult = parlo::service::result::BaseResult;
    using UserStatusResult = parlo::service::result::UserStatusResult;

    // Posts EVT_USER_STATUS_UPDATE with the code whatever it is; a change to offline that
    // succeeded first posts WM_GLB_IM2UI_IM_DISCNNT.
    static void OnChangeStatus(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    // Complete the request; post nothing.
    static void OnGetUserStatus(std::uint32_t reqid, std::shared_ptr<UserStatusResult> result);
    static void OnGetUsersStatus(std::uint32_t reqid, std::shared_ptr<UserStatusResult> result);
};

}  // namespace qel::pub
