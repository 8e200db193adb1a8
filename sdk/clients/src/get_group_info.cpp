#include "parlo_clients/get_group_info.h"

#include "parlo_managers/group_mgr.h"
#include "parlo_schema_convert/schema_convertor.h"

namespace parlo::service {

template class ServiceRequest<group::rows::GetGroupInfo>;
template class LocalFirstRequest<group::rows::GetGroupInfo>;

namespace group {

using common::SchemaConvertor;

void rows::GetGroupInfo::fill(Record& record, const Reply& reply) {
    record.groupInfo = SchemaConvertor::From(reply.groupInfo);
}

std::uint32_t GetGroupInfo::doService(std::uint32_t groupNumber, bool isSyncNotify) {
    this->isSyncNotify = isSyncNotify;
    return start(" isSyncNotify=" + std::to_string(isSyncNotify) + ",", groupNumber);
}

std::shared_ptr<result::GroupInfoResultBlock> GetGroupInfo::doServiceBlock(std::uint32_t groupNumber) {
    PARLO_LOG_AS(log::info, functionName("doServiceBlock"))
        << " reqid=" << getReqid() << ", groupNumber=" << groupNumber << ",";
    auto block = std::make_shared<result::GroupInfoResultBlock>();
    const bool current = !manager::groupMgr.isGroupNeedUpdate(groupNumber);
    block->info = manager::groupMgr.getGroupInfo(groupNumber);
    block->state = blockStateOf(block->info != nullptr, current);
    if (block->state != blockCurrent) refresh<GetGroupInfo>(groupNumber, true);
    return block;
}

GetGroupInfo::Answer GetGroupInfo::answerLocally() {
    if (manager::groupMgr.isGroupNeedUpdate(groupNumber())) return nullptr;
    const auto card = manager::groupMgr.getGroupInfo(groupNumber());
    if (!card) {
        PARLO_LOGE << " reqid=" << getReqid() << ", groupNumber=" << groupNumber()
                   << ", getGroupInfo failed.";
        return nullptr;
    }
    auto record = std::make_shared<Record>();
    record->groupInfo = *card;
    return record;
}

bool GetGroupInfo::storeReply(const Reply& reply) {
    if (!reply.__isset.groupInfo) {
        PARLO_LOGW << " reqid=" << getReqid() << ", groupNumber=" << groupNumber()
                   << ", no card in the reply.";
        return false;
    }
    if (manager::groupMgr.saveUserGroup(reply.groupInfo)) return true;
    PARLO_LOGE << "saveUserGroup failed.";
    return false;
}

void GetGroupInfo::announceStored(const Reply&) {
    if (!isSyncNotify) return;
    if (const auto handler = manager::handlerMgr.getGroupSyncHandler())
        handler->OnGroupInfoUpdate({groupNumber()});
}

}  // namespace group
}  // namespace parlo::service
