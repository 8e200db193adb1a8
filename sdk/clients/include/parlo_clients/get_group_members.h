#pragma once

// The members of one group, as a list (cut to a limit) or one member: from the contacts database
// once the group's members were downloaded, otherwise the service's whole list, stored after the
// caller has had its answer. The synchronous forms read the database on the caller's thread and
// refresh stale or missing members in the background.

#include <cstdint>
#include <memory>
#include <tuple>

#include "parlo/service/result/block_results.h"
#include "parlo/service/result/group_results.h"
#include "parlo_clients/group_service_row.h"
#include "parlo_clients/local_first_request.h"

namespace parlo::service::group {

namespace rows {
PARLO_GROUP_METHOD(getGroupMembers);

struct GetGroupMembers : Group<getGroupMembersMethod, rpc::GroupMembersResult, result::GroupMembersResult> {
    static constexpr const char* method = "getGroupMembers";
    static constexpr auto arguments = std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber")};
    // The caller hears first; the store follows, so its callback still reads the old rows.
    static constexpr bool storesAfterDelivery = true;
};
}  // namespace rows

class GetGroupMembers final : public LocalFirstRequest<rows::GetGroupMembers> {
public:
    // The list block read's limit, told apart from the single-member read's user number.
    struct Limit {
        std::uint32_t value = 0;
    };

    // The list, at most `limit` members (0: all).
    std::uint32_t doService(std::uint32_t groupNumber, std::uint32_t limit, bool isSyncNotify = false);
    // One member: a 200 list without it answers 1501.
    std::uint32_t doService(std::uint32_t groupNumber, bool isSyncNotify, std::uint32_t reqUserNumber);
    // State 1 current, 2 members never downloaded (refreshed), 3 none (refreshed).
    std::shared_ptr<result::GroupMembersResultBlock> doServiceBlock(std::uint32_t groupNumber, Limit limit);
    // State 1 the stored member, 3 none (a full refresh when the members were never downloaded).
    std::shared_ptr<result::GroupMemberResultBlock> doServiceBlock(std::uint32_t groupNumber,
                                                                   std::uint32_t reqUserNumber);

protected:
    Answer answerLocally() override;
    // A non-empty list replaces the group's member rows.
    bool storeReply(const Reply& reply) override;
    void announceStored(const Reply& reply) override;
    // The one member or the list cut to the limit.
    Answer replyRecord(const Reply& reply) override;

private:
    std::uint32_t groupNumber() const { return static_cast<std::uint32_t>(stored<0>()); }
    Answer memberRecord(const Reply& reply) const;
    Answer listRecord(const Reply& reply) const;

    std::uint32_t limit = 0;
    std::uint32_t reqUserNumber = 0;
    bool isSyncNotify = false;
};

}  // namespace parlo::service::group

namespace parlo::service {
extern template class ServiceRequest<group::rows::GetGroupMembers>;
extern template class LocalFirstRequest<group::rows::GetGroupMembers>;
}
