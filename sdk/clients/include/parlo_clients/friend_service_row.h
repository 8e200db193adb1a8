#pragma once

// What the friend service's request rows share: the service name and the generated method types.

#include <rpc/FriendService.h>

#include "parlo/service/result/base_result.h"
#include "parlo_clients/service_request.h"

namespace parlo::service::friends {

namespace rpc = ::pro::ferlo::vod::cross::client::friends::service;
namespace rpc_shared = ::pro::ferlo::cross::shared::service;

namespace rows {

template <class Method, class Reply, class Record = result::BaseResult>
struct Friend : MethodTypes<typename Method::pargs, typename Method::presult, Reply, Record> {
    static constexpr const char* service = "ZedorAveruvFriendService";
};

// The pargs and presult of a method, as `<name>Method`.
#define PARLO_FRIEND_METHOD(NAME)                            \
    struct NAME##Method {                                    \
        using pargs = rpc::FriendService_##NAME##_pargs;     \
        using presult = rpc::FriendService_##NAME##_presult; \
    }

}  // namespace rows

}  // namespace parlo::service::friends
