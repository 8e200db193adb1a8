#pragma once

// One enterprise's organisation version as the service has it. Nothing in the SDK reads the
// answer: the completion only logs it.

#include <cstdint>
#include <tuple>

#include "parlo/service/result/base_result.h"
#include "parlo_clients/enter_service_row.h"

namespace parlo::service::enter {

namespace rows {
PARLO_ENTER_METHOD(getEnterVersion);

struct GetEnterVersion : Enter<getEnterVersionMethod, rpc_enter::EnterVersionResult, result::BaseResult> {
    static constexpr const char* method = "getEnterVersion";
    static constexpr auto arguments = std::tuple{argument<std::uint32_t>(&Args::enterId, "enterId")};
    static constexpr bool logsOnly = true;
};
}  // namespace rows

class GetEnterVersion final : public ServiceRequest<rows::GetEnterVersion> {};

}  // namespace parlo::service::enter
