#pragma once

// The cards of several groups, refreshed in the background: each card returned is stored, and
// with `isSyncNotify` the group sync handler hears which groups were stored. No result record.

#include <cstdint>
#include <tuple>
#include <vector>

#include "parlo_clients/group_service_row.h"

namespace parlo::service::group {

namespace rows {
PARLO_GROUP_METHOD(getGroupInfos);

struct GetGroupInfos : Group<getGroupInfosMethod, rpc::GroupInfosByUserNumberAndGroupNumbersResult> {
    static constexpr const char* method = "getGroupInfos";
    static constexpr auto arguments = std::tuple{argument(&Args::groupNumbers, "groupNumbers", unlogged)};
};
}  // namespace rows

class GetGroupInfos final : public ServiceRequest<rows::GetGroupInfos> {
public:
    std::uint32_t doService(const std::vector<std::uint32_t>& groupNumbers, bool isSyncNotify);

    void onServiceThread() override;
    void onCompleted(Reply& completed) override;

private:
    bool isSyncNotify = false;
};

}  // namespace parlo::service::group

namespace parlo::service {
extern template class ServiceRequest<group::rows::GetGroupInfos>;
}
