#pragma once

// What the group service's request rows share: the service name and the generated method types.

#include <cstdint>
#include <rpc/GroupService.h>
#include <string>
#include <vector>

#include "parlo/service/result/base_result.h"
#include "parlo_clients/service_request.h"

namespace parlo::service::group {

namespace rpc = ::pro::ferlo::vod::cross::client::group::service;

namespace rows {

template <class Method, class Reply, class Record = result::BaseResult>
struct Group : MethodTypes<typename Method::pargs, typename Method::presult, Reply, Record> {
    static constexpr const char* service = "ZedorAveruvGroupService";
};

// The pargs and presult of a method, as `<name>Method`.
#define PARLO_GROUP_METHOD(NAME)                            \
    struct NAME##Method {                                   \
        using pargs = rpc::GroupService_##NAME##_pargs;     \
        using presult = rpc::GroupService_##NAME##_presult; \
    }
}  // namespace rows

// Group numbers as a log line shows them: "5;9".
template <class Number>
std::string numbersText(const std::vector<Number>& numbers) {
    std::string text;
    for (const auto number : numbers) text += (text.empty() ? "" : ";") + std::to_string(number);
    return text;
}

}  // namespace parlo::service::group
