#pragma once

// The signed-in user's member card in one enterprise. The stored card is offered only in the
// service's record form, which the contacts database does not give back, so the service is asked;
// its card is delivered, never stored.

#include <cstdint>
#include <tuple>

#include "parlo/service/result/enterprise_results.h"
#include "parlo_clients/enter_service_row.h"

namespace parlo::service::enter {

namespace rows {
PARLO_ENTER_METHOD(getSelfEnterUserInfo);

struct GetSelfEnterUserInfo
    : Enter<getSelfEnterUserInfoMethod, rpc_enter::EnterUserInfoResult, result::EnterUserInfoResult> {
    static constexpr const char* method = "getSelfEnterUserInfo";
    static constexpr auto arguments = std::tuple{argument<std::uint32_t>(&Args::enterId, "enterId")};
    // The reply's card, whatever the code.
    static void fill(Record& record, const Reply& reply);
};
}  // namespace rows

class GetSelfEnterUserInfo final : public ServiceRequest<rows::GetSelfEnterUserInfo> {
public:
    void onServiceThread() override;
};

}  // namespace parlo::service::enter
