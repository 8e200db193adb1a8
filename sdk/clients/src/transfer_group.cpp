#include "parlo_base/account_mgr.h"
#include "parlo_clients/group_lifecycle.h"
#include "parlo_tables/t_group_info.h"
#include "parlo_tables/t_group_member_info.h"

namespace parlo::service {

template class ServiceRequest<group::rows::TransferGroup>;

// The owner column and both roles change together: a missing member row, or nobody signed in,
// undoes the whole hand-over locally.
void group::rows::TransferGroup::handleDB(std::int32_t groupNumber, std::int32_t reqUserNumber) {
    using database::user::TGroupInfo;
    using database::user::TGroupMemberInfo;
    const auto group = static_cast<std::uint32_t>(groupNumber);
    const auto newOwner = static_cast<std::uint32_t>(reqUserNumber);
    database::AutoTransaction transaction(TGroupInfo::getInstance());
    if (!TGroupInfo::getInstance()->setUserId(group, newOwner)) {
        PARLO_LOGE << "setUserId fail."
                   << " this->groupNumber=" << groupNumber << ","
                   << " this->reqUserNumber=" << reqUserNumber << ",";
        return;
    }
    const auto uid = static_cast<std::uint32_t>(manager::accountMgr.getUserId());
    if (uid == 0) {
        PARLO_LOGE << "UID == 0";
        transaction.rollback();
        return;
    }
    if (!TGroupMemberInfo::getInstance()->setMemberIdentity(group, uid, 0)) {
        PARLO_LOGE << "setMemberIdentity fail."
                   << " groupNumber=" << groupNumber << ","
                   << " uid=" << uid << ",";
        transaction.rollback();
        return;
    }
    if (!TGroupMemberInfo::getInstance()->setMemberIdentity(group, newOwner, 2)) {
        PARLO_LOGE << "setMemberIdentity fail."
                   << " groupNumber=" << groupNumber << ","
                   << " reqUserNumber=" << reqUserNumber << ",";
        transaction.rollback();
    }
}

}  // namespace parlo::service
