#pragma once

// Makes an enterprise the signed-in user's master enterprise. The stored master changes only
// after the caller's callback has returned with 200 (a request cancelled meanwhile delivers its
// cancellation and changes nothing).

#include <cstdint>
#include <tuple>

#include "parlo/service/result/base_result.h"
#include "parlo_clients/enter_service_row.h"

namespace parlo::service::enter {

namespace rows {
PARLO_ENTER_METHOD(setMasterEnter);

struct SetMasterEnter
    : Enter<setMasterEnterMethod, ::pro::ferlo::cross::shared::service::Result, result::BaseResult> {
    static constexpr const char* method = "setMasterEnter";
    static constexpr auto arguments = std::tuple{argument<std::uint32_t>(&Args::enterId, "enterId")};
};
}  // namespace rows

class SetMasterEnter final : public ServiceRequest<rows::SetMasterEnter> {
public:
    void onCompleted(Reply& completed) override;

protected:
    void handleDB() override;
};

}  // namespace parlo::service::enter
