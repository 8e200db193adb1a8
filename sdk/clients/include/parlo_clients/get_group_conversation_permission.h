#pragma once

// A group's conversation permissions (blacklist, whitelist, whole-group talk ban), always from the
// service; nothing is stored.

#include <cstdint>
#include <tuple>

#include "parlo/service/result/group_results.h"
#include "parlo_clients/group_service_row.h"

namespace parlo::service::group {

namespace rows {
PARLO_GROUP_METHOD(getGroupConversationPermission);

struct GetGroupConversationPermission
    : Group<getGroupConversationPermissionMethod, rpc::GroupConversationPermissionResult,
            result::GroupConversationPermissionResult> {
    static constexpr const char* method = "getGroupConversationPermission";
    static constexpr auto arguments = std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber")};
    static void fill(Record& record, const Reply& reply);
};
}  // namespace rows

class GetGroupConversationPermission final : public ServiceRequest<rows::GetGroupConversationPermission> {};

}  // namespace parlo::service::group

namespace parlo::service {
extern template class ServiceRequest<group::rows::GetGroupConversationPermission>;
}
