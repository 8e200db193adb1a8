#pragma once

// Whether a user is banned from talking in a group, always from the service; nothing is stored.

#include <cstdint>
#include <tuple>

#include "parlo/service/result/group_results.h"
#include "parlo_clients/group_service_row.h"

namespace parlo::service::group {

namespace rows {
PARLO_GROUP_METHOD(getUserTalkStatusGroup);

struct GetUserTalkStatusGroup
    : Group<getUserTalkStatusGroupMethod, rpc::GroupTalkStatusResult, result::GroupTalkStatusResult> {
    static constexpr const char* method = "getUserTalkStatusGroup";
    static constexpr auto arguments =
        std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber"),
                   argument<std::uint32_t>(&Args::reqUserNumber, "reqUserNumber")};
    static void fill(Record& record, const Reply& reply);
};
}  // namespace rows

class GetUserTalkStatusGroup final : public ServiceRequest<rows::GetUserTalkStatusGroup> {};

}  // namespace parlo::service::group

namespace parlo::service {
extern template class ServiceRequest<group::rows::GetUserTalkStatusGroup>;
}
