#pragma once

// The enterprises the signed-in user shares with another user, always from the service and never
// stored.

#include <cstdint>
#include <tuple>

#include "parlo/service/result/enterprise_results.h"
#include "parlo_clients/enter_service_row.h"

namespace parlo::service::enter {

namespace rows {
PARLO_ENTER_METHOD(getMutualEnterprise);

struct GetMutualEnterprise
    : Enter<getMutualEnterpriseMethod, rpc_enter::EnterMutualInfosResult, result::EnterMutualInfosResult> {
    static constexpr const char* method = "getMutualEnterprise";
    static constexpr auto arguments =
        std::tuple{argument<std::uint32_t>(&Args::reqUserNumber, "reqUserNumber")};
    // The reply's entries in reply order, whatever the code.
    static void fill(Record& record, const Reply& reply);
};
}  // namespace rows

class GetMutualEnterprise final : public ServiceRequest<rows::GetMutualEnterprise> {};

}  // namespace parlo::service::enter
