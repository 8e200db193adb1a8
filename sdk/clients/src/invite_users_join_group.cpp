#include "parlo_clients/group_membership.h"

namespace parlo::service {

template class ServiceRequest<group::rows::InviteUsersJoinGroup>;
// The service's entries in its order; nothing is matched against the numbers sent.
void group::rows::InviteUsersJoinGroup::fill(Record& record, const Reply& reply) {
    for (const auto& invited : reply.result) {
        auto& entry = record.result.emplace_back();
        entry.resultcode = invited.resultcode;
        entry.resultmsg = common::Utils::toUnicode(invited.resultmsg);
        entry.userNumber = static_cast<std::uint32_t>(invited.userNumber);
    }
}

}  // namespace parlo::service
