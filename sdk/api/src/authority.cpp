// The web-page authority facade: what the service grants a token handed to web content.

#include "parlo/service/authority.h"

#include "parlo_clients/authority.h"
#include "parlo_core/utils.h"
#include "parlo_services/service_center_mgr.h"

namespace parlo::service {

Authority& Authority::operator=(const Authority&) = default;
Authority& Authority::operator=(Authority&&) = default;

std::uint32_t Authority::GetOpenJssdkAuthorityByToken(
    const std::wstring& token, result::ResultCallback<result::OpenJssdkResult> callback) {
    return manager::serviceCenterMgr.doService<authority::GetOpenJssdkAuthorityByToken>(
        callback, common::Utils::toUTF8(token));
}

}  // namespace parlo::service
