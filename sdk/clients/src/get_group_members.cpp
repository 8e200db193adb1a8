#include "parlo_clients/get_group_members.h"

#include <algorithm>

#include "parlo_managers/group_mgr.h"
#include "parlo_schema_convert/schema_convertor.h"
#include "parlo_tables/t_group_info.h"

namespace parlo::service {

template class ServiceRequest<group::rows::GetGroupMembers>;
template class LocalFirstRequest<group::rows::GetGroupMembers>;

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
    const bool current = !manager::groupMgr.isGroupNeedDownload(groupNumber);
    const bool read = manager::groupMgr.getGroupMembers(groupNumber, block->members, limit.value);
    if (!read) PARLO_LOGE << "getGroupMembers failed.";
    block->state = blockStateOf(read && !block->members.empty(), current);
    if (block->state != blockCurrent) {
        PARLO_LOGI << " groupNumber=" << groupNumber << ", (int)result->status=" << block->state
                   << " need update members";
        refresh<GetGroupMembers>(groupNumber, limit.value, true);
    }
    return block;
}

std::shared_ptr<result::GroupMemberResultBlock> GetGroupMembers::doServiceBlock(std::uint32_t groupNumber,
                                                                                std::uint32_t reqUserNumber) {
    PARLO_LOG_AS(log::info, functionName("doServiceBlock"))
        << " groupNumber=" << groupNumber << ", reqUserNumber=" << reqUserNumber << ",";
    auto block = std::make_shared<result::GroupMemberResultBlock>();
    types::GroupMember member;
    // A stored member is current whatever the download time.
    const bool found = manager::groupMgr.getGroupMemberInfo(groupNumber, reqUserNumber, member);
    block->state = blockStateOf(found, true);
    if (found) {
        block->info = std::make_shared<types::GroupMember>(std::move(member));
        return block;
    }
    PARLO_LOGE << "getGroupMemberInfo failed.";
    if (manager::groupMgr.isGroupNeedDownload(groupNumber))
        refresh<GetGroupMembers>(groupNumber, 0u, true);
    else
        PARLO_LOGE << " groupNumber=" << groupNumber << ", reqUserNumber=" << reqUserNumber << ", "
                   << notAMemberText;
    return block;
}

GetGroupMembers::Answer GetGroupMembers::answerLocally() {
    if (manager::groupMgr.isGroupNeedDownload(groupNumber())) return nullptr;
    if (reqUserNumber != 0) {
        auto record = std::make_shared<result::GroupMemberResult>();
        if (manager::groupMgr.getGroupMemberInfo(groupNumber(), reqUserNumber, record->result)) return record;
        PARLO_LOGE << " reqid=" << getReqid() << ", groupNumber=" << groupNumber()
                   << ", reqUserNumber=" << reqUserNumber << ", getGroupMemberInfo failed.";
        return nullptr;
    }
    auto record = std::make_shared<result::GroupMembersResult>();
    record->groupNumber = groupNumber();
    if (manager::groupMgr.getGroupMembers(groupNumber(), record->result, limit) && !record->result.empty())
        return record;
    PARLO_LOGE << " reqid=" << getReqid() << ", groupNumber=" << groupNumber()
               << ", getGroupMembersInfo failed.";
    return nullptr;
}

GetGroupMembers::Answer GetGroupMembers::replyRecord(const Reply& reply) {
    return reqUserNumber != 0 ? memberRecord(reply) : listRecord(reply);
}

GetGroupMembers::Answer GetGroupMembers::memberRecord(const Reply& reply) const {
    auto record = recordOf<result::GroupMemberResult>(reply);
    if (reply.resultcode == RESULT_SUCCESS) {
        const auto found = std::find_if(reply.result.begin(), reply.result.end(), [&](const auto& member) {
            return static_cast<std::uint32_t>(member.userMember) == reqUserNumber;
        });
        if (found != reply.result.end()) {
            record->result = SchemaConvertor::From(*found);
        } else {
            record->resultcode = notAMember;
            record->resultmsg = common::Utils::toUnicode(notAMemberText);
        }
    }
    return record;
}

GetGroupMembers::Answer GetGroupMembers::listRecord(const Reply& reply) const {
    auto record = recordOf<result::GroupMembersResult>(reply);
    record->groupNumber = static_cast<std::uint32_t>(reply.groupNumber);
    const std::size_t count =
        limit == 0 ? reply.result.size() : std::min<std::size_t>(limit, reply.result.size());
    for (std::size_t i = 0; i < count; ++i) record->result.push_back(SchemaConvertor::From(reply.result[i]));
    return record;
}

bool GetGroupMembers::storeReply(const Reply& reply) {
    PARLO_LOGI << " groupNumber=" << groupNumber() << ", result.result.size()=" << reply.result.size();
    if (reply.result.empty()) {
        PARLO_LOGE << "result.result.size() is 0.";
        return false;
    }
    database::user::TGroupInfo::getInstance()->setNumbers(groupNumber(),
                                                          static_cast<std::uint32_t>(reply.result.size()));
    if (manager::groupMgr.saveGroupMembers(groupNumber(), reply.result, true)) return true;
    PARLO_LOGE << "saveGroupMembers failed. groupNumber=" << groupNumber();
    return false;
}

void GetGroupMembers::announceStored(const Reply&) {
    if (!isSyncNotify) return;
    if (const auto handler = manager::handlerMgr.getGroupSyncHandler())
        handler->OnGroupFullUpdate({groupNumber()});
}

}  // namespace group
}  // namespace parlo::service
