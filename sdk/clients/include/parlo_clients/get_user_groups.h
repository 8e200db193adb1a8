#pragma once

// The cards of the signed-in user's groups: from the contacts database once the group module is
// synchronised and holds groups (stale cards then refreshed in the background), otherwise from
// the service, whose cards are stored with the group module's version. In list mode (the numbers
// overload) the caller gets the asked groups found and the numbers not found.

#include <cstdint>
#include <list>
#include <tuple>
#include <vector>

#include "parlo/service/result/group_results.h"
#include "parlo/types/group.h"
#include "parlo_clients/group_service_row.h"
#include "parlo_clients/local_first_request.h"

namespace parlo::service::group {

namespace rows {
PARLO_GROUP_METHOD(getUserGroups);

struct GetUserGroups : Group<getUserGroupsMethod, rpc::UserGroupsResult, result::UserGroupsResult> {
    static constexpr const char* method = "getUserGroups";
    static constexpr auto arguments = std::tuple{};
    static void fill(Record& record, const Reply& reply);
};
}  // namespace rows

class GetUserGroups final : public LocalFirstRequest<rows::GetUserGroups> {
public:
    // With `isClear` (the version sync's full pull) stored groups the service's list lacks are
    // removed.
    std::uint32_t doService(bool isClear = false);
    // List mode, even for an empty list (which finds nothing).
    std::uint32_t doService(const std::vector<std::uint32_t>& groupNumbers);

protected:
    Answer answerLocally() override;
    // The stale cards of a local answer, in one background read.
    void afterLocalAnswer() override;
    // The service's cards and the group module's version.
    bool storeReply(const Reply& reply) override;
    void announceStored(const Reply& reply) override;
    Answer replyRecord(const Reply& reply) override;

private:
    // Stores the service's cards and, for a full pull, drops the groups they lack; the removed
    // groups go to `removed`. False (logged, nothing changed) when a step fails.
    bool store(const Reply& completed, std::list<std::uint32_t>& removed) const;
    // The list mode's record: each asked group found in `cards` or not found.
    template <class Cards, class Convert>
    std::shared_ptr<result::GroupInfosResult> pick(const Cards& cards, Convert convert) const;

    bool isClear = false;
    bool listMode = false;
    std::vector<std::uint32_t> groupNumbers;
    std::list<std::uint32_t> removed;
};

}  // namespace parlo::service::group

namespace parlo::service {
extern template class ServiceRequest<group::rows::GetUserGroups>;
extern template class LocalFirstRequest<group::rows::GetUserGroups>;
}
