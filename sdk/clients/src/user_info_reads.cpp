#include "parlo_clients/user_info_reads.h"

#include "parlo_base/account_mgr.h"
#include "parlo_core/function_tracer.h"
#include "parlo_managers/user_mgr.h"
#include "parlo_schema_convert/schema_convertor.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_user_info.h"

namespace parlo::service {

using common::SchemaConvertor;
using common::Utils;
using database::AutoTransaction;
using database::user::DBUser;
using database::user::TUserInfo;
using manager::accountMgr;
using manager::userMgr;

namespace user {
namespace {

void announceUserChange(const std::list<std::uint32_t>& userIds) {
    if (const auto handler = manager::handlerMgr.getUserSyncHandler()) handler->OnUserInfoChange(userIds);
}

std::string flagText(bool flag) {
    return flag ? "1" : "0";
}

std::uint32_t ownUserNumber() {
    return static_cast<std::uint32_t>(accountMgr.getUserId());
}

}  // namespace

namespace rows {

void GetPublicInfo::fill(Record& record, const Reply& reply) {
    record.result = SchemaConvertor::From(reply.result);
}

void GetPublicInfos::fill(Record& record, const Reply& reply) {
    record.result = SchemaConvertor::From(reply.result);
}

void GetUserInfo::fill(Record& record, const Reply& reply) {
    record.result = SchemaConvertor::From(reply.result);
}

}  // namespace rows

std::uint32_t GetPublicInfo::doService(std::int32_t reqUserNumber, bool notify) {
    isSyncNotify = notify;
    return start(std::string(), reqUserNumber);
}

GetPublicInfo::Answer GetPublicInfo::answerLocally() {
    if (!isModuleSyncCompleted()) return nullptr;
    auto record = std::make_shared<Record>();
    std::uint64_t updateTime = 0;
    const auto number = static_cast<std::uint32_t>(stored<0>());
    if (!userMgr.getUserPublicInfo(number, record->result, updateTime) || updateTime == 0) return nullptr;
    return record;
}

// The transaction ends before the handler hears of the change: a change rolled back is never
// announced, and a handler reading the row back does not wait on this worker's transaction.
bool GetPublicInfo::storeReply(const Reply& reply) {
    AutoTransaction transaction(DBUser::getInstance());
    const bool saved = userMgr.saveUserPublicInfo(reply.result);
    const bool committed = transaction.commit();
    return saved && committed;
}

void GetPublicInfo::announceStored(const Reply&) {
    if (isSyncNotify) announceUserChange({static_cast<std::uint32_t>(stored<0>())});
}

std::shared_ptr<result::PublicInfoResultBlock> GetPublicInfo::doServiceBlock(std::uint32_t userId) {
    PARLO_LOG_AS(log::info, functionName("doServiceBlock")) << " userId=" << userId << ",";
    auto block = std::make_shared<result::PublicInfoResultBlock>();
    types::UserPublicInfo found;
    std::uint64_t updateTime = 0;
    if (userId != 0 && userMgr.getUserPublicInfo(userId, found, updateTime)) {
        block->info = std::make_shared<types::UserPublicInfo>(std::move(found));
        block->state = blockStateOf(true, updateTime != 0);
    } else {
        PARLO_LOG_AS(log::error, functionName("doServiceBlock"))
            << " userId=" << userId << ", getUserPublicInfo failed";
        block->state = blockMissing;
    }
    // A number beyond the wire's i32 range names no user the service knows.
    if (block->state != blockCurrent && static_cast<std::int32_t>(userId) > 0)
        refresh<GetPublicInfo>(static_cast<std::int32_t>(userId), true);
    return block;
}

std::uint32_t GetPublicInfos::doService(const std::vector<std::int32_t>& reqUserNumbers, bool notify) {
    isSyncNotify = notify;
    return start(
        " isSyncNotify=" + flagText(notify) + ",reqUserNumbers=" + Utils::vectorToString(reqUserNumbers),
        reqUserNumbers);
}

bool GetPublicInfos::storeReply(const Reply& reply) {
    if (userMgr.saveUserPublicInfos(reply.result)) return true;
    PARLO_LOG_AS(log::error, functionName("onCompleted")) << "saveUserPublicInfos failed";
    return false;
}

// Every number asked for, also those the reply left out: the application reads them again.
void GetPublicInfos::announceStored(const Reply&) {
    if (!isSyncNotify) return;
    std::list<std::uint32_t> asked;
    for (const auto number : stored<0>()) asked.push_back(static_cast<std::uint32_t>(number));
    announceUserChange(asked);
}

std::shared_ptr<result::PublicInfosResultBlock> GetPublicInfos::doServiceBlock(
    const std::list<std::uint32_t>& ids) {
    auto block = std::make_shared<result::PublicInfosResultBlock>();
    const bool synced = isModuleSyncCompleted();
    std::vector<std::int32_t> toRefresh;
    for (const auto id : ids) {
        result::PublicInfoResultBlock entry;
        entry.info = std::make_shared<types::UserPublicInfo>();
        entry.info->userNumber = id;
        std::uint64_t updateTime = 0;
        userMgr.getUserPublicInfo(id, *entry.info, updateTime);
        entry.state = blockStateOf(true, updateTime != 0 && synced);
        if (entry.state != blockCurrent) toRefresh.push_back(static_cast<std::int32_t>(id));
        block->infos.push_back(std::move(entry));
    }
    if (!toRefresh.empty()) refresh<GetPublicInfos>(toRefresh, true);
    return block;
}

std::uint32_t GetUserInfo::doService(bool notify) {
    isSyncNotify = notify;
    return start(" isSyncNotify=" + flagText(notify) + ",");
}

// Not before a reply of this session was stored, whatever the database holds from earlier ones.
GetUserInfo::Answer GetUserInfo::answerLocally() {
    std::uint64_t updateTime = 0;
    const auto row = TUserInfo::getInstance()->queryLoginUserInfo(updateTime);
    if (!row || updateTime == 0 || !accountMgr.isOwnProfileLoaded()) return nullptr;
    auto record = std::make_shared<Record>();
    record->result = *row;
    return record;
}

bool GetUserInfo::storeReply(const Reply& reply) {
    if (!TUserInfo::getInstance()->saveUserInfo(reply.result)) {
        PARLO_LOG_AS(log::error, functionName("onCompleted"))
            << "saveUserInfo failed. reqid=" << getReqid() << ",";
        return false;
    }
    accountMgr.setOwnProfileLoaded(true);
    return true;
}

void GetUserInfo::announceStored(const Reply&) {
    if (isSyncNotify) announceUserChange({ownUserNumber()});
}

std::shared_ptr<result::UserInfoResultBlock> GetUserInfo::doServiceBlock() {
    PARLO_FUNCTION_TRACER();
    auto block = std::make_shared<result::UserInfoResultBlock>();
    std::uint64_t updateTime = 0;
    block->info = TUserInfo::getInstance()->queryLoginUserInfo(updateTime);
    block->state = blockStateOf(block->info != nullptr, updateTime != 0);
    if (block->state == blockCurrent && accountMgr.isOwnProfileLoaded()) return block;
    PARLO_LOG_AS(log::info, functionName("doServiceBlock")) << "need to pull updates";
    refresh<GetUserInfo>(true);
    return block;
}

std::uint32_t GetUserInfos::doService(const std::vector<std::int32_t>& reqUserNumbers) {
    if (reqUserNumbers.empty()) return 0;
    return start("reqUserNumbers=" + Utils::vectorToString(reqUserNumbers), reqUserNumbers);
}

}  // namespace user

template class ServiceRequest<user::rows::GetPublicInfo>;
template class ServiceRequest<user::rows::GetPublicInfos>;
template class ServiceRequest<user::rows::GetUserInfo>;
template class ServiceRequest<user::rows::GetUserInfos>;
template class LocalFirstRequest<user::rows::GetPublicInfo>;
template class LocalFirstRequest<user::rows::GetPublicInfos>;
template class LocalFirstRequest<user::rows::GetUserInfo>;

}  // namespace parlo::service
