#include "parlo_clients/get_group_members.h"

#include <algorithm>

#include "parlo_managers/group_mgr.h"
#include "parlo_schema_convert/schema_convertor.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_tables/t_group_info.h"

namespace parlo::service {

template class ServiceRequest<group::rows::GetGroupMembers>;

namespace group {
namespace {

using common::SchemaConvertor;

constexpr std::int32_t notAMember = 1501;
constexpr const char* notAMemberText = "用户非该群的成员";

}  // namespace

std::uint32_t GetGroupMembers::doService(std::uint32_t groupNumber, std::uint32_t limit, bool isSyncNotify) {
    this->limit = limit;
    this->isSyncNotify = isSyncNotify;
    return start(" limit=" + std::to_string(limit) + ", isSyncNotify=" + std::to_string(isSyncNotify) + ",",
                 groupNumber);
}

std::uint32_t GetGroupMembers::doService(std::uint32_t groupNumber, bool isSyncNotify,
                                         std::uint32_t reqUserNumber) {
    this->isSyncNotify = isSyncNotify;
    this->reqUserNumber = reqUserNumber;
    return start(" isSyncNotify=" + std::to_string(isSyncNotify) + ",", groupNumber);
}

std::shared_ptr<result::GroupMembersResultBlock> GetGroupMembers::doServiceBlock(std::uint32_t groupNumber,
                                                                                 Limit limit) {
    PARLO_LOG_AS(log::info, functionName("doServiceBlock"))
        << " groupNumber=" << groupNumber << ", limit=" << limit.value << ",";
    auto block = std::make_shared<result::GroupMembersResultBlock>();
    if (manager::groupMgr.isGroupNeedDownload(groupNumber)) block->state = 2;
    if (!manager::groupMgr.getGroupMembers(groupNumber, block->members, limit.value)) {
        PARLO_LOGE << "getGroupMembers failed.";
        block->state = 3;
    }
    if (block->members.empty()) block->state = 3;
    if (block->state != 1) {
        PARLO_LOGI << " groupNumber=" << groupNumber << ", (int)result->status=" << block->state
                   << " need update members";
        manager::serviceCenterMgr.doServiceNoCB<GetGroupMembers>(groupNumber, limit.value, true);
    }
    return block;
}

std::shared_ptr<result::GroupMemberResultBlock> GetGroupMembers::doServiceBlock(std::uint32_t groupNumber,
                                                                                std::uint32_t reqUserNumber) {
    PARLO_LOG_AS(log::info, functionName("doServiceBlock"))
        << " groupNumber=" << groupNumber << ", reqUserNumber=" << reqUserNumber << ",";
    auto block = std::make_shared<result::GroupMemberResultBlock>();
    types::GroupMember member;
    if (manager::groupMgr.getGroupMemberInfo(groupNumber, reqUserNumber, member)) {
        block->info = std::make_shared<types::GroupMember>(std::move(member));
        return block;
    }
    PARLO_LOGE << "getGroupMemberInfo failed.";
    block->state = 3;
    if (manager::groupMgr.isGroupNeedDownload(groupNumber))
        manager::serviceCenterMgr.doServiceNoCB<GetGroupMembers>(groupNumber, 0u, true);
    else
        PARLO_LOGE << " groupNumber=" << groupNumber << ", reqUserNumber=" << reqUserNumber << ", "
                   << notAMemberText;
    return block;
}

bool GetGroupMembers::answerLocally() {
    if (reqUserNumber != 0) {
        auto record = std::make_shared<result::GroupMemberResult>();
        if (!manager::groupMgr.getGroupMemberInfo(groupNumber(), reqUserNumber, record->result)) {
            PARLO_LOGE << " reqid=" << getReqid() << ", groupNumber=" << groupNumber()
                       << ", reqUserNumber=" << reqUserNumber << ", getGroupMemberInfo failed.";
            return false;
        }
        record->resultcode = RESULT_SUCCESS;
        manager::handlerMgr.callback(getReqid(), std::move(record));
        return true;
    }
    auto record = std::make_shared<result::GroupMembersResult>();
    record->groupNumber = groupNumber();
    if (!manager::groupMgr.getGroupMembers(groupNumber(), record->result, limit) || record->result.empty()) {
        PARLO_LOGE << " reqid=" << getReqid() << ", groupNumber=" << groupNumber()
                   << ", getGroupMembersInfo failed.";
        return false;
    }
    record->resultcode = RESULT_SUCCESS;
    manager::handlerMgr.callback(getReqid(), std::move(record));
    return true;
}

void GetGroupMembers::onServiceThread() {
    if (!manager::groupMgr.isGroupNeedDownload(groupNumber()) && answerLocally()) return;
    ServiceRequest::onServiceThread();
}

void GetGroupMembers::deliverMember(const Reply& completed) {
    auto record = std::make_shared<result::GroupMemberResult>();
    record->resultcode = completed.resultcode;
    record->resultmsg = common::Utils::toUnicode(completed.resultmsg);
    if (completed.resultcode == RESULT_SUCCESS) {
        const auto found =
            std::find_if(completed.result.begin(), completed.result.end(), [&](const auto& member) {
                return static_cast<std::uint32_t>(member.userMember) == reqUserNumber;
            });
        if (found != completed.result.end()) {
            record->result = SchemaConvertor::From(*found);
        } else {
            record->resultcode = notAMember;
            record->resultmsg = common::Utils::toUnicode(notAMemberText);
        }
    }
    manager::handlerMgr.callback(getReqid(), std::move(record));
}

void GetGroupMembers::deliverList(const Reply& completed) {
    auto record = std::make_shared<result::GroupMembersResult>();
    record->resultcode = completed.resultcode;
    record->resultmsg = common::Utils::toUnicode(completed.resultmsg);
    record->groupNumber = static_cast<std::uint32_t>(completed.groupNumber);
    const std::size_t count =
        limit == 0 ? completed.result.size() : std::min<std::size_t>(limit, completed.result.size());
    for (std::size_t i = 0; i < count; ++i)
        record->result.push_back(SchemaConvertor::From(completed.result[i]));
    manager::handlerMgr.callback(getReqid(), std::move(record));
}

void GetGroupMembers::storeMembers(const Reply& completed) const {
    PARLO_LOGI << " groupNumber=" << groupNumber() << ", result.result.size()=" << completed.result.size();
    if (completed.result.empty()) {
        PARLO_LOGE << "result.result.size() is 0.";
        return;
    }
    database::user::TGroupInfo::getInstance()->setNumbers(
        groupNumber(), static_cast<std::uint32_t>(completed.result.size()));
    if (!manager::groupMgr.saveGroupMembers(groupNumber(), completed.result, true)) {
        PARLO_LOGE << "saveGroupMembers failed. groupNumber=" << groupNumber();
        return;
    }
    if (!isSyncNotify) return;
    if (const auto handler = manager::handlerMgr.getGroupSyncHandler())
        handler->OnGroupFullUpdate({groupNumber()});
}

void GetGroupMembers::onCompleted(Reply& completed) {
    logCompleted(completed);
    // The caller hears first; the store follows, so its callback still reads the old rows.
    if (reqUserNumber != 0)
        deliverMember(completed);
    else
        deliverList(completed);
    if (completed.resultcode == RESULT_SUCCESS) storeMembers(completed);
}

}  // namespace group
}  // namespace parlo::service
