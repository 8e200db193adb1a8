#pragma once

// What the enterprise service's request rows share: the service name and the generated method
// types.

#include <rpc/EnterService.h>

#include "parlo_clients/service_request.h"

namespace parlo::service::enter {

namespace rpc_enter = ::pro::ferlo::vod::cross::client::enter::service;

namespace rows {

template <class Method, class Reply, class Record>
struct Enter : MethodTypes<typename Method::pargs, typename Method::presult, Reply, Record> {
    static constexpr const char* service = "ZedorAveruvEnterService";
};

// The pargs and presult of a method, as `<name>Method`.
#define PARLO_ENTER_METHOD(NAME)                                  \
    struct NAME##Method {                                         \
        using pargs = rpc_enter::EnterService_##NAME##_pargs;     \
        using presult = rpc_enter::EnterService_##NAME##_presult; \
    }

}  // namespace rows

}  // namespace parlo::service::enter
