#include "parlo_clients/get_group_info.h"

#include "parlo_managers/group_mgr.h"
#include "parlo_schema_convert/schema_convertor.h"
#include "parlo_services/service_center_mgr.h"

namespace parlo::service {

template class ServiceRequest<group::rows::GetGroupInfo>;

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
    if (manager::groupMgr.isGroupNeedUpdate(groupNumber)) block->state = 2;
    block->info = manager::groupMgr.getGroupInfo(groupNumber);
    if (!block->info) block->state = 3;
    if (block->state != 1) manager::serviceCenterMgr.doServiceNoCB<GetGroupInfo>(groupNumber, true);
    return block;
}

void GetGroupInfo::onServiceThread() {
    if (!manager::groupMgr.isGroupNeedUpdate(groupNumber())) {
        if (const auto card = manager::groupMgr.getGroupInfo(groupNumber())) {
            auto record = std::make_shared<result::GetGroupInfoResult>();
            record->resultcode = RESULT_SUCCESS;
            record->groupInfo = *card;
            manager::handlerMgr.callback(getReqid(), std::move(record));
            return;
        }
        PARLO_LOGE << " reqid=" << getReqid() << ", groupNumber=" << groupNumber()
                   << ", getGroupInfo failed.";
    }
    ServiceRequest::onServiceThread();
}

void GetGroupInfo::onCompleted(Reply& completed) {
    logCompleted(completed);
    // Stored and reported before the caller hears of it, so its callback reads the new card.
    if (completed.resultcode == RESULT_SUCCESS) {
        if (!manager::groupMgr.saveUserGroup(completed.groupInfo)) {
            PARLO_LOGE << "saveUserGroup failed.";
        } else if (isSyncNotify) {
            if (const auto handler = manager::handlerMgr.getGroupSyncHandler())
                handler->OnGroupInfoUpdate({groupNumber()});
        }
    }
    deliver(completed);
}

}  // namespace group
}  // namespace parlo::service
