#pragma once

// What the user service's request rows share: the service name and the generated method types.

#include <rpc/UserService.h>

#include "parlo/service/result/base_result.h"
#include "parlo_clients/service_request.h"

namespace parlo::service::user {

namespace rpc = ::pro::ferlo::vod::cross::client::user::service;
namespace rpc_shared = ::pro::ferlo::cross::shared::service;

namespace rows {

template <class Method, class Reply, class Record = result::BaseResult>
struct User : MethodTypes<typename Method::pargs, typename Method::presult, Reply, Record> {
    static constexpr const char* service = "ZedorAveruvUserService";
};

// The pargs and presult of a method, as `<name>Method`.
#define PARLO_USER_METHOD(NAME)                            \
    struct NAME##Method {                                  \
        using pargs = rpc::UserService_##NAME##_pargs;     \
        using presult = rpc::UserService_##NAME##_presult; \
    }
}  // namespace rows

}  // namespace parlo::service::user
