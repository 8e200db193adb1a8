#pragma once

// Several enterprises' organisation versions as the service has them. Nothing in the SDK reads
// the answer: the completion only logs it.

#include <cstdint>
#include <tuple>
#include <vector>

#include "parlo/service/result/base_result.h"
#include "parlo_clients/enter_service_row.h"

namespace parlo::service::enter {

namespace rows {
PARLO_ENTER_METHOD(getEnterVersions);

struct GetEnterVersions : Enter<getEnterVersionsMethod, rpc_enter::EnterVersionsResult, result::BaseResult> {
    static constexpr const char* method = "getEnterVersions";
    static constexpr auto arguments = std::tuple{argument(&Args::enterIds, "enterIds", unlogged)};
    static constexpr bool logsOnly = true;
};
}  // namespace rows

class GetEnterVersions final : public ServiceRequest<rows::GetEnterVersions> {
public:
    std::uint32_t doService(const std::vector<std::uint32_t>& enterIds);
};

}  // namespace parlo::service::enter
