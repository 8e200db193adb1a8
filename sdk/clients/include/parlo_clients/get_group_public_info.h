#pragma once

// One group's public card: from the contacts database while the group's card is current,
// otherwise from the service. Its completion only logs the reply; nothing in the SDK starts it.

#include <cstdint>
#include <tuple>

#include "parlo_clients/group_service_row.h"

namespace parlo::service::group {

namespace rows {
PARLO_GROUP_METHOD(getGroupPublicInfo);

struct GetGroupPublicInfo : Group<getGroupPublicInfoMethod, rpc::GroupPublicInfoResult> {
    static constexpr const char* method = "getGroupPublicInfo";
    static constexpr auto arguments = std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber")};
    static constexpr bool logsOnly = true;
};
}  // namespace rows

class GetGroupPublicInfo final : public ServiceRequest<rows::GetGroupPublicInfo> {
public:
    void onServiceThread() override;
};

}  // namespace parlo::service::group

namespace parlo::service {
extern template class ServiceRequest<group::rows::GetGroupPublicInfo>;
}
