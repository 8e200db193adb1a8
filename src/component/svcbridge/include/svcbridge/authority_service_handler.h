#pragma once

#include <cstdint>
#include <memory>

#include "parlo/service/result/account_results.h"

namespace qel::pub {

// The result handler of the page-authority facade.
class AuthorityServiceHandler {
public:
    using OpenJssdkResult = parlo::service::result::OpenJssdkResult;

    // Posts EVT_GET_OPEN_JSSDK_AUTHORITY_RESULT with the code as wparam.
    static void OnGetOpenJssdkAuthorityByToken(std::uint32_t reqid, std::shared_ptr<OpenJssdkResult> result);
};

}  // namespace qel::pub
