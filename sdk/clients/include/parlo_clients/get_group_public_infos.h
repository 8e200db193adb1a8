#pragma once

// The public cards of several groups, always from the service. Its completion only logs the
// reply; nothing in the SDK starts it.

#include <cstdint>
#include <tuple>
#include <vector>

#include "parlo_clients/group_service_row.h"

namespace parlo::service::group {

namespace rows {
PARLO_GROUP_METHOD(getGroupPublicInfos);

struct GetGroupPublicInfos : Group<getGroupPublicInfosMethod, rpc::GroupPublicInfosResult> {
    static constexpr const char* method = "getGroupPublicInfos";
    static constexpr auto arguments = std::tuple{argument(&Args::groupNumbers, "groupNumbers", unlogged)};
    static constexpr bool logsOnly = true;
};
}  // namespace rows

class GetGroupPublicInfos final : public ServiceRequest<rows::GetGroupPublicInfos> {
public:
    std::uint32_t doService(const std::vector<std::uint32_t>& groupNumbers) {
        return start(std::string(), std::vector<std::int32_t>(groupNumbers.begin(), groupNumbers.end()));
    }
};

}  // namespace parlo::service::group

namespace parlo::service {
extern template class ServiceRequest<group::rows::GetGroupPublicInfos>;
}
