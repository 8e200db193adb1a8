#pragma once

// One group's card: answered from the contacts database while the stored card is current,
// otherwise read from the service and stored. The synchronous form reads the database on the
// caller's thread and refreshes a stale or missing card in the background, whose completion
// tells the group sync handler.

#include <cstdint>
#include <memory>
#include <tuple>

#include "parlo/service/result/block_results.h"
#include "parlo/service/result/group_results.h"
#include "parlo_clients/group_service_row.h"
#include "parlo_clients/local_first_request.h"

namespace parlo::service::group {

namespace rows {
PARLO_GROUP_METHOD(getGroupInfo);

struct GetGroupInfo : Group<getGroupInfoMethod, rpc::GetGroupInfoResult, result::GetGroupInfoResult> {
    static constexpr const char* method = "getGroupInfo";
    static constexpr auto arguments = std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber")};
    static void fill(Record& record, const Reply& reply);
};
}  // namespace rows

class GetGroupInfo final : public LocalFirstRequest<rows::GetGroupInfo> {
public:
    // With `isSyncNotify` (the background refreshes) a stored card is reported to the group sync
    // handler.
    std::uint32_t doService(std::uint32_t groupNumber, bool isSyncNotify = false);
    // State 1 current card, 2 stale card, 3 none; 2 and 3 start the background refresh.
    std::shared_ptr<result::GroupInfoResultBlock> doServiceBlock(std::uint32_t groupNumber);

protected:
    Answer answerLocally() override;
    // Only a reply that carries a card: a 200 without one stores nothing.
    bool storeReply(const Reply& reply) override;
    void announceStored(const Reply& reply) override;

private:
    std::uint32_t groupNumber() const { return static_cast<std::uint32_t>(stored<0>()); }

    bool isSyncNotify = false;
};

}  // namespace parlo::service::group

namespace parlo::service {
extern template class ServiceRequest<group::rows::GetGroupInfo>;
extern template class LocalFirstRequest<group::rows::GetGroupInfo>;
}
