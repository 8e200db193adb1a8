#include "parlo_clients/friend_changes.h"

#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/t_friend_info.h"

// The local changes follow the server's 200 and are never reported to the caller, who already
// has that answer: a failing write is only logged, and the row keeps its old value.
namespace parlo::service {

using database::AutoTransaction;
using database::user::TFriendGroup;
using database::user::TFriendInfo;

void friends::rows::AcceptUserApplyFriend::handleDB(const std::string&, std::int32_t friendNumber,
                                                    std::int32_t friendGroupId) {
    TFriendInfo* table = TFriendInfo::getInstance();
    AutoTransaction transaction(table);
    if (!table->saveFriend(static_cast<std::uint32_t>(friendNumber),
                           static_cast<std::uint32_t>(friendGroupId), "", 0, 0))
        PARLO_LOGE << "saveFriend fail."
                   << " this->friendNumber=" << friendNumber << ","
                   << " this->friendGroupId=" << friendGroupId << ",";
}

void friends::rows::RemoveFriend::handleDB(std::int32_t friendNumber, std::int16_t) {
    TFriendInfo* table = TFriendInfo::getInstance();
    AutoTransaction transaction(table);
    // A friend without a row (2) is the table's own log line; only an SQL error is ours.
    if (table->remove(static_cast<std::uint32_t>(friendNumber)) == 1)
        PARLO_LOGE << "remove FAIL."
                   << " friendNumber=" << friendNumber << ",";
}

void friends::rows::AddFriendGroup::fill(Record& record, const Reply& reply) {
    record.friendGroupId = static_cast<std::uint32_t>(reply.friendGroupId);
}

void friends::rows::EditFriendAlias::handleDB(std::int32_t friendNumber, const std::string& friendAlias) {
    TFriendInfo* table = TFriendInfo::getInstance();
    AutoTransaction transaction(table);
    if (!table->setFriendAlias(static_cast<std::uint32_t>(friendNumber), friendAlias))
        PARLO_LOGE << "setFriendAlias fail."
                   << " this->friendNumber=" << friendNumber << ","
                   << " this->friendAlias=" << friendAlias << ",";
}

void friends::rows::EditFriendGroup::handleDB(std::int32_t friendGroupId,
                                              const std::string& friendGroupName) {
    TFriendGroup* table = TFriendGroup::getInstance();
    AutoTransaction transaction(table);
    if (!table->setGroupName(static_cast<std::uint32_t>(friendGroupId), friendGroupName))
        PARLO_LOGE << "setGroupName fail."
                   << " friendGroupName=" << friendGroupName << ","
                   << " friendGroupId=" << friendGroupId << ",";
}

void friends::rows::RemoveFriendGroup::handleDB(std::int32_t friendGroupId) {
    TFriendGroup* table = TFriendGroup::getInstance();
    AutoTransaction transaction(table);
    // No such group (2) is the table's own log line; only an SQL error is ours.
    if (table->removeGroup(static_cast<std::uint32_t>(friendGroupId)) == 1)
        PARLO_LOGE << "removeGroup fail."
                   << " friendGroupId=" << friendGroupId << ",";
}

template class ServiceRequest<friends::rows::ApplyForFriend>;
template class ServiceRequest<friends::rows::AcceptUserApplyFriend>;
template class ServiceRequest<friends::rows::RefuseUserApplyFriend>;
template class ServiceRequest<friends::rows::RemoveFriend>;
template class ServiceRequest<friends::rows::IsFriend>;
template class ServiceRequest<friends::rows::AddFriendGroup>;
template class ServiceRequest<friends::rows::EditFriendAlias>;
template class ServiceRequest<friends::rows::EditFriendGroup>;
template class ServiceRequest<friends::rows::RemoveFriendGroup>;
template class ServiceRequest<friends::rows::SortFriendGroup>;
template class ServiceRequest<friends::rows::TransferFriendToGroup>;

}  // namespace parlo::service
