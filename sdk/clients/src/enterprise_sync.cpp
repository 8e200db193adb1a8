#include "parlo_clients/enterprise_sync.h"

#include "parlo/service/result/enterprise_results.h"
#include "parlo_core/utils.h"
#include "parlo_managers/enterprise_mgr.h"
#include "parlo_schema_convert/schema_convertor.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_services/service_center_mgr.h"

namespace parlo::service::enter {

GetEnterInfo::GetEnterInfo() : BaseServiceThriftEx("ZedorAveruvEnterService", "getEnterInfo") {}

GetEnterInfo::GetEnterInfo(std::uint32_t enterId, bool isSyncNotify) : GetEnterInfo() {
    enterId_ = static_cast<std::int32_t>(enterId);
    isSyncNotify_ = isSyncNotify;
}

std::uint32_t GetEnterInfo::doService(std::uint32_t enterId, bool isSyncNotify) {
    enterId_ = static_cast<std::int32_t>(enterId);
    isSyncNotify_ = isSyncNotify;
    PARLO_LOGI << " reqid=" << getReqid() << ","
               << " enterId=" << enterId << ","
               << " isSyncNotify=" << isSyncNotify << ",";
    return beginService(true);
}

std::shared_ptr<result::EnterInfoResultBlock> GetEnterInfo::doServiceBlock(std::uint32_t enterId) {
    auto block = std::make_shared<result::EnterInfoResultBlock>();
    types::EnterInfo stored;
    std::uint64_t updateTime = 0;
    if (manager::enterpriseMgr.getEnterInfo(enterId, stored, updateTime)) {
        block->info = std::make_shared<types::EnterInfo>(std::move(stored));
        if (updateTime == 0) block->state = 2;
    } else {
        block->state = 3;
    }
    if (block->state != 1) manager::serviceCenterMgr.doServiceNoCB<GetEnterInfo>(enterId, true);
    return block;
}

void GetEnterInfo::onServiceThread() {
    if (isModuleSyncCompleted()) {
        auto record = std::make_shared<result::EnterInfoResult>();
        std::uint64_t updateTime = 0;
        if (manager::enterpriseMgr.getEnterInfo(static_cast<std::uint32_t>(enterId_), record->result,
                                                updateTime) &&
            updateTime != 0) {
            record->resultcode = RESULT_SUCCESS;
            manager::handlerMgr.callback(getReqid(), record);
            return;
        }
    }
    rpc_enter::EnterService_getEnterInfo_pargs args;
    args.enterId = &enterId_;
    writeArgs(args);
}

void GetEnterInfo::onCompleted(rpc_enter::EnterInfoResult& completed) {
    PARLO_LOGI << " reqid=" << getReqid() << ", code=" << completed.resultcode
               << ", message=" << completed.resultmsg;
    if (completed.resultcode == RESULT_SUCCESS) {
        if (!manager::enterpriseMgr.saveEnterInfo(completed.result)) {
            PARLO_LOGE << "saveEnterInfo failed.";
        } else if (isSyncNotify_) {
            if (const auto handle = manager::handlerMgr.getEnterpriseSyncHandle())
                handle->OnEnterInfoUpdate({static_cast<std::uint32_t>(enterId_)});
        }
    }
    auto record = std::make_shared<result::EnterInfoResult>();
    record->resultcode = completed.resultcode;
    record->resultmsg = common::Utils::toUnicode(completed.resultmsg);
    if (completed.resultcode == RESULT_SUCCESS)
        record->result = common::SchemaConvertor::From(completed.result);
    manager::handlerMgr.callback(getReqid(), record);
}

}  // namespace parlo::service::enter
