#pragma once

#include <cstdint>
#include <memory>

#include "parlo/service/result/account_results.h"

namespace qel::pub {

// The result handler of the page-authority facade.
class AuthorityServiceHandler {
public:
    using OpenJssdkResult = parlo::service::result::OpenJssdkResult;

    // Success files the authority in the common data under its token; a failure erases the
    // token the request carried (filed first). Posts EVT_GET_OPEN_JSSDK_AUTHORITY_RESULT with the
    // request id as wparam and the code as lparam.
    static void OnGetOpenJssdkAuthorityByToken(std::uint32_t reqid, std::shared_ptr<OpenJssdkResult> result);
};

}  // namespace qel::pub
