#pragma once

// The member lists of several groups in one call, started by the group version sync: each group
// whose item answers 200 gets its member rows replaced and its download time set.

#include <cstdint>
#include <tuple>
#include <vector>

#include "parlo_clients/group_service_row.h"

namespace parlo::service::group {

namespace rows {
PARLO_GROUP_METHOD(getGroupsMembers);

struct GetGroupsMembers : Group<getGroupsMembersMethod, rpc::GroupsMembersResult> {
    static constexpr const char* method = "getGroupsMembers";
    static constexpr auto arguments = std::tuple{argument(&Args::groupNumbers, "groupNumbers", unlogged)};
};
}  // namespace rows

class GetGroupsMembers final : public ServiceRequest<rows::GetGroupsMembers> {
public:
    std::uint32_t doService(const std::vector<std::uint32_t>& groupNumbers) {
        return start(" groupNumbers=" + numbersText(groupNumbers) + ",",
                     std::vector<std::int32_t>(groupNumbers.begin(), groupNumbers.end()));
    }

    void onCompleted(Reply& completed) override;
};

}  // namespace parlo::service::group

namespace parlo::service {
extern template class ServiceRequest<group::rows::GetGroupsMembers>;
}
