#include "parlo_clients/enter_membership_commands.h"

namespace parlo::service {

template class ServiceRequest<enter::rows::InviteUsersJoinEnter>;

namespace enter {

void rows::InviteUsersJoinEnter::fill(Record& record, const Reply& reply) {
    for (const auto& invited : reply.result) {
        auto& entry = record.result.emplace_back();
        entry.resultcode = invited.resultcode;
        entry.resultmsg = common::Utils::toUnicode(invited.resultmsg);
        entry.mobile = common::Utils::toUnicode(invited.mobile);
    }
}

std::uint32_t InviteUsersJoinEnter::doService(const std::vector<std::string>& invitees, std::uint32_t enterId,
                                              const std::string& deptId) {
    std::vector<std::string> accounts;
    std::vector<std::string> userNames;
    for (const auto& invitee : invitees) {
        const auto separator = invitee.find('\0');
        accounts.push_back(invitee.substr(0, separator));
        userNames.push_back(separator == std::string::npos ? std::string() : invitee.substr(separator + 1));
    }
    return start(std::string(), accounts, userNames, enterId, deptId);
}

}  // namespace enter
}  // namespace parlo::service
