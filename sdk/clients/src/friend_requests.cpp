#include "parlo_clients/friend_requests.h"

#include <list>

#include "parlo_clients/read_record.h"
#include "parlo_managers/friend_mgr.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_schema_convert/schema_convertor.h"
#include "parlo_services/service_center_mgr.h"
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

void GetFriends::onServiceThread() {
    if (syncVersionMgr.getModuleSyncStatus(SyncVersionMgr::friends) == SyncVersionMgr::succeeded &&
        syncVersionMgr.getModuleVersion(SyncVersionMgr::friends) != -1) {
        auto record = std::make_shared<result::FriendsResult>();
        record->resultcode = RESULT_SUCCESS;
        if (manager::friendMgr.getFriends(record->result)) {
            manager::handlerMgr.callback(getReqid(), std::move(record));
            return;
        }
        PARLO_LOGE << "getFriends failed.";
    }
    ServiceRequest::onServiceThread();
}

void GetFriends::onCompleted(Reply& completed) {
    logCompleted(completed);
    if (completed.resultcode == RESULT_SUCCESS) {
        if (manager::friendMgr.saveFriends(completed.result, isClear_))
            syncVersionMgr.saveModuleVersion(SyncVersionMgr::friends, completed.version);
        else
            PARLO_LOGE << "saveFriends failed.";
    }
    manager::handlerMgr.callback(getReqid(), readRecord<rows::GetFriends>(completed));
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
    block->state = complete ? 1 : (found ? 2 : 3);
    if (!complete)
        manager::serviceCenterMgr.doServiceNoCB<GetUserFriends>(
            std::set<std::uint32_t>{static_cast<std::uint32_t>(friendNumber)}, true);
    return block;
}

void GetUserFriends::onServiceThread() {
    if (!isNoCallback() && isModuleSyncCompleted()) {
        auto record = std::make_shared<result::FriendInfoResult>();
        bool found = false;
        if (readLocalFriend(static_cast<std::uint32_t>(stored<0>().front()), record->result, found)) {
            record->resultcode = RESULT_SUCCESS;
            manager::handlerMgr.callback(getReqid(), std::move(record));
            return;
        }
    }
    ServiceRequest::onServiceThread();
}

void GetUserFriends::onCompleted(Reply& completed) {
    logCompleted(completed);
    if (completed.resultcode == RESULT_SUCCESS) {
        if (!manager::friendMgr.saveFriends(completed.result, false)) {
            PARLO_LOGE << "saveFriends failed.";
        } else if (notifyUpdate_) {
            std::list<std::uint32_t> updated;
            for (const auto& info : completed.result)
                updated.push_back(static_cast<std::uint32_t>(info.friendNumber));
            if (const auto handler = manager::handlerMgr.getFriendSyncHandler())
                handler->OnFriendUpdate(updated);
        }
    }
    if (!isNoCallback()) {
        manager::handlerMgr.callback(getReqid(), readRecord<rows::GetUserFriends>(completed));
    } else if (manager::serviceCenterMgr.exists(getReqid())) {
        // Nothing delivered withdraws an inner request; one refused before its exchange (the
        // friend module disabled) would otherwise stay joinable and hold every identical request.
        manager::serviceCenterMgr.remove(getReqid());
    }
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

}  // namespace parlo::service
