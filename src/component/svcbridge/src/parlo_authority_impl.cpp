#include "svcbridge/parlo_authority_impl.h"

#include "parlo/service/authority.h"
#include "svcbridge/authority_service_handler.h"
#include "svcbridge/request_mgr.h"

namespace qel::pub {

uint32_t ParloAuthorityImpl::GetOpenJssdkAuthorityByToken(const std::wstring& openJssdkToken) {
    return requestMgr().DoRequest(parlo::service::Authority::GetOpenJssdkAuthorityByToken,
                                  "parlo::service::Authority::GetOpenJssdkAuthorityByToken",
                                  AuthorityServiceHandler::OnGetOpenJssdkAuthorityByToken, openJssdkToken);
}

ParloAuthorityImpl& authorityFacade() {
    static ParloAuthorityImpl facade;
    return facade;
}

}  // namespace qel::pub
