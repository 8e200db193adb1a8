#pragma once

// One user's member cards in several enterprises, always from the service and never stored.

#include <cstdint>
#include <tuple>
#include <vector>

#include "parlo/service/result/enterprise_results.h"
#include "parlo_clients/enter_service_row.h"

namespace parlo::service::enter {

namespace rows {
PARLO_ENTER_METHOD(getEntersUserInfos);

struct GetEntersUserInfos
    : Enter<getEntersUserInfosMethod, rpc_enter::EnterUserInfosResult, result::EnterUserInfosResult> {
    static constexpr const char* method = "getEntersUserInfos";
    static constexpr auto arguments =
        std::tuple{argument(&Args::enterIds, "enterIds", unlogged),
                   argument<std::uint32_t>(&Args::reqUserNumber, "reqUserNumber")};
    // Every card of the reply in reply order, whatever the code.
    static void fill(Record& record, const Reply& reply);
};
}  // namespace rows

class GetEntersUserInfos final : public ServiceRequest<rows::GetEntersUserInfos> {
public:
    std::uint32_t doService(const std::vector<std::uint32_t>& enterIds, std::uint32_t reqUserNumber);
};

}  // namespace parlo::service::enter
