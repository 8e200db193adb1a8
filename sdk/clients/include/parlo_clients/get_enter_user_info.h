#pragma once

// One member card of one enterprise: from the contacts database while the stored card is
// current (filled from the service once), otherwise from the service, whose card is stored. The
// synchronous form reads the database on the caller's thread and refreshes a never-filled or
// missing card in the background; only that refresh tells the enterprise sync handler.

#include <cstdint>
#include <memory>
#include <tuple>

#include "parlo/service/result/block_results.h"
#include "parlo/service/result/enterprise_results.h"
#include "parlo_clients/enter_service_row.h"
#include "parlo_clients/local_first_request.h"

namespace parlo::service::enter {

namespace rows {
PARLO_ENTER_METHOD(getEnterUserInfo);

struct GetEnterUserInfo
    : Enter<getEnterUserInfoMethod, rpc_enter::EnterUserInfoResult, result::EnterUserInfoResult> {
    static constexpr const char* method = "getEnterUserInfo";
    static constexpr auto arguments =
        std::tuple{argument<std::uint32_t>(&Args::enterId, "enterId"),
                   argument<std::uint32_t>(&Args::reqUserNumber, "reqUserNumber")};
    // The reply's card, whatever the code.
    static void fill(Record& record, const Reply& reply);
};
}  // namespace rows

class GetEnterUserInfo final : public LocalFirstRequest<rows::GetEnterUserInfo> {
public:
    // `notify` (the Block read's refresh) tells the enterprise sync handler of the stored card.
    std::uint32_t doService(std::uint32_t enterId, std::uint32_t reqUserNumber, bool notify = false);
    // State 1 current card, 2 card never filled from the service, 3 none; 2 and 3 start the
    // background refresh.
    std::shared_ptr<result::EnterUserInfoResultBlock> doServiceBlock(std::uint32_t enterId,
                                                                     std::uint32_t userNumber);

protected:
    Answer answerLocally() override;
    bool storeReply(const Reply& reply) override;
    void announceStored(const Reply& reply) override;

private:
    std::uint32_t enterId() const { return static_cast<std::uint32_t>(stored<0>()); }
    std::uint32_t userNumber() const { return static_cast<std::uint32_t>(stored<1>()); }

    bool notify_ = false;
};

}  // namespace parlo::service::enter

namespace parlo::service {
extern template class ServiceRequest<enter::rows::GetEnterUserInfo>;
extern template class LocalFirstRequest<enter::rows::GetEnterUserInfo>;
}  // namespace parlo::service
