#include "parlo_clients/friend_requests.h"

#include <list>

#include "parlo_managers/friend_mgr.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_schema_convert/schema_convertor.h"
#include "parlo_tables/t_friend_info.h"
#include "parlo_tables/t_user_info.h"

namespace parlo::service {

using common::SchemaConvertor;
using common::Utils;
using database::user::TFriendInfo;
using database::user::TUserInfo;
using manager::SyncVersionMgr;
using manager::syncVersionMgr;

namespace {

// One friend as the contacts database holds it; true only when its friend row and its user row
// were both read from the service (update time not 0).
bool readLocalFriend(std::uint32_t friendNumber, types::FriendInfo& info, bool& found) {
    std::uint64_t friendTime = 0;
    found = TFriendInfo::getInstance()->getFriendInfo(friendNumber, info, friendTime);
    if (!found) return false;
    std::uint64_t userTime = 0;
    const bool userRead = TUserInfo::getInstance()->queryUserInfoByFriend(info, userTime);
    return friendTime != 0 && userRead && userTime != 0;
}

// A reply's friends into the store; a failure is logged.
template <class Friends>
bool storeFriends(const Friends& friends, bool isClear) {
    if (manager::friendMgr.saveFriends(friends, isClear)) return true;
    PARLO_LOGE << "saveFriends failed.";
    return false;
}

}  // namespace

void friends::rows::GetFriends::fill(Record& record, const Reply& reply) {
    record.result = SchemaConvertor::From(reply.result);
}

void friends::rows::GetUserFriends::fill(Record& record, const Reply& reply) {
    if (!reply.result.empty()) record.result = SchemaConvertor::From(reply.result.front());
}

void friends::rows::SearchFriend::fill(Record& record, const Reply& reply) {
    record.result = SchemaConvertor::From(reply.result);
}

namespace friends {

std::uint32_t GetFriends::doService(bool isClear) {
    isClear_ = isClear;
    return start(" isClear=" + std::to_string(isClear ? 1 : 0) + ",");
}

GetFriends::Answer GetFriends::answerLocally() {
    if (syncVersionMgr.getModuleSyncStatus(SyncVersionMgr::friends) != SyncVersionMgr::succeeded ||
        syncVersionMgr.getModuleVersion(SyncVersionMgr::friends) == -1)
        return nullptr;
    auto record = std::make_shared<Record>();
    if (manager::friendMgr.getFriends(record->result)) return record;
    PARLO_LOGE << "getFriends failed.";
    return nullptr;
}

bool GetFriends::storeReply(const Reply& reply) {
    if (!storeFriends(reply.result, isClear_)) return false;
    syncVersionMgr.saveModuleVersion(SyncVersionMgr::friends, reply.version);
    return true;
}

std::uint32_t GetUserFriends::doService(const std::set<std::uint32_t>& friendNumbers, bool notifyUpdate) {
    if (friendNumbers.empty()) return 0;
    // A set is ascending already.
    const std::vector<std::int32_t> ids(friendNumbers.begin(), friendNumbers.end());
    notifyUpdate_ = notifyUpdate;
    return start(" friendNumbers=" + Utils::vectorToString(ids) + ",", ids);
}

std::shared_ptr<result::FriendInfoResultBlock> GetUserFriends::doServiceBlock(std::int32_t friendNumber) {
    PARLO_LOG_AS(log::info, functionName("doServiceBlock")) << " reqid=" << getReqid() << ","
                                                            << " friendId=" << friendNumber << ",";
    auto block = std::make_shared<result::FriendInfoResultBlock>();
    auto info = std::make_shared<types::FriendInfo>();
    bool found = false;
    const bool complete = readLocalFriend(static_cast<std::uint32_t>(friendNumber), *info, found);
    if (found) block->info = std::move(info);
    block->state = blockStateOf(found, complete);
    if (block->state != blockCurrent)
        refresh<GetUserFriends>(std::set<std::uint32_t>{static_cast<std::uint32_t>(friendNumber)}, true);
    return block;
}

// Inner requests (the friend sync's, the Block read's) are refreshes: they always ask.
GetUserFriends::Answer GetUserFriends::answerLocally() {
    if (isNoCallback() || !isModuleSyncCompleted()) return nullptr;
    auto record = std::make_shared<Record>();
    bool found = false;
    if (!readLocalFriend(static_cast<std::uint32_t>(stored<0>().front()), record->result, found))
        return nullptr;
    return record;
}

bool GetUserFriends::storeReply(const Reply& reply) {
    return storeFriends(reply.result, false);
}

void GetUserFriends::announceStored(const Reply& reply) {
    if (!notifyUpdate_) return;
    std::list<std::uint32_t> updated;
    for (const auto& info : reply.result) updated.push_back(static_cast<std::uint32_t>(info.friendNumber));
    if (const auto handler = manager::handlerMgr.getFriendSyncHandler()) handler->OnFriendUpdate(updated);
}

std::uint32_t SearchFriend::doService(const std::string& searchKey) {
    return start(" searchKey.size()=" + std::to_string(searchKey.size()) + ",", searchKey);
}

std::uint32_t AdvancedSearchFriend::doService(const std::string& searchKey,
                                              const rpc::UserSearchParam& searchParam) {
    return start(" searchKey.size()=" + std::to_string(searchKey.size()) + ",", searchKey, searchParam);
}

}  // namespace friends

template class ServiceRequest<friends::rows::GetFriends>;
template class ServiceRequest<friends::rows::GetUserFriends>;
template class ServiceRequest<friends::rows::SearchFriend>;
template class ServiceRequest<friends::rows::AdvancedSearchFriend>;
template class ServiceRequest<friends::rows::GetUnFriends>;
template class LocalFirstRequest<friends::rows::GetFriends>;
template class LocalFirstRequest<friends::rows::GetUserFriends>;

}  // namespace parlo::service
