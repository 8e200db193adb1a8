#pragma once

// The my-page service's request class: the applications offered to the user, in sections. The
// server offers the service under the basic service's name.

#include <rpc/MyPageService.h>
#include <tuple>

#include "parlo/service/result/config_results.h"
#include "parlo_clients/service_request.h"

namespace parlo::service::myPage {

namespace rpc = ::pro::ferlo::operation::cross::server::basic::service;

namespace rows {

struct GetGroupAppList
    : MethodTypes<rpc::MyPageService_getGroupAppList_pargs, rpc::MyPageService_getGroupAppList_presult,
                  rpc::GroupAppResult, result::GroupAppResult> {
    static constexpr const char* service = "ZedorAveruvBasicService";
    static constexpr const char* method = "getGroupAppList";
    static constexpr auto arguments = std::tuple{argument(&Args::sid, "sid", shown)};
    static void fill(Record& record, const Reply& reply);
};

}  // namespace rows

class GetGroupAppList final : public ServiceRequest<rows::GetGroupAppList> {};

}  // namespace parlo::service::myPage

namespace parlo::service {

extern template class ServiceRequest<myPage::rows::GetGroupAppList>;

}  // namespace parlo::service
