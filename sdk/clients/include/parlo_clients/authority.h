#pragma once

// The authority service's request class: what the service grants a page-bridge token.

#include <rpc/AuthorityService.h>
#include <tuple>

#include "parlo/service/result/account_results.h"
#include "parlo_clients/service_request.h"

namespace parlo::service::authority {

namespace rpc = ::pro::ferlo::aas::cross::client::authority::service;

namespace rows {

// The token is a secret: it is sent, never logged.
struct GetOpenJssdkAuthorityByToken : MethodTypes<rpc::AuthorityService_getOpenJssdkAuthorityByToken_pargs,
                                                  rpc::AuthorityService_getOpenJssdkAuthorityByToken_presult,
                                                  rpc::OpenJssdkResult, result::OpenJssdkResult> {
    static constexpr const char* service = "ZedorAveruvAuthorityService";
    static constexpr const char* method = "getOpenJssdkAuthorityByToken";
    static constexpr auto arguments = std::tuple{argument(&Args::openJssdkToken, "openJssdkToken", unlogged)};
    static void fill(Record& record, const Reply& reply);
};

}  // namespace rows

class GetOpenJssdkAuthorityByToken final : public ServiceRequest<rows::GetOpenJssdkAuthorityByToken> {};

}  // namespace parlo::service::authority

namespace parlo::service {

extern template class ServiceRequest<authority::rows::GetOpenJssdkAuthorityByToken>;

}  // namespace parlo::service
