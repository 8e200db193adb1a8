#include "parlo_clients/enterprise_sync.h"

#include "parlo/service/result/enterprise_results.h"
#include "parlo_core/utils.h"
#include "parlo_managers/enterprise_mgr.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_schema_convert/schema_convertor.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_tables/t_contact_sync_info.h"
#include "parlo_tables/t_enter_info.h"

namespace parlo::service::enter {
namespace {

using database::user::TEnterInfo;
using manager::SyncVersionMgr;

constexpr std::int32_t needFullPull = 5001;
constexpr std::int32_t enterpriseGone = 5003;

}  // namespace

SyncEnterVersionRecords::SyncEnterVersionRecords()
    : BaseServiceThriftEx("ZedorAveruvEnterService", "syncEnterVersionRecords") {}

SyncEnterVersionRecords::SyncEnterVersionRecords(std::uint32_t enterId) : SyncEnterVersionRecords() {
    enterId_ = static_cast<std::int32_t>(enterId);
}

std::uint32_t SyncEnterVersionRecords::doService(std::uint32_t enterId) {
    enterId_ = static_cast<std::int32_t>(enterId);
    PARLO_LOGI << " reqid=" << getReqid() << ","
               << " enterId=" << enterId << ",";
    return beginService(false);
}

void SyncEnterVersionRecords::onServiceThread() {
    currentVersion_ = TEnterInfo::getInstance()->getVersion(static_cast<std::uint32_t>(enterId_), -1);
    PARLO_LOGI << " reqid=" << getReqid() << ","
               << " enterId=" << enterId_ << ","
               << " currentVersion=" << currentVersion_ << ",";
    rpc_enter::EnterService_syncEnterVersionRecords_pargs args;
    args.enterId = &enterId_;
    args.currentVersion = &currentVersion_;
    writeArgs(args);
}

void SyncEnterVersionRecords::onCompleted(rpc_enter::EnterVersionRecordsResult& completed) {
    PARLO_LOGI << " reqid=" << getReqid() << ", code=" << completed.resultcode
               << ", message=" << completed.resultmsg;
    const auto enterId = static_cast<std::uint32_t>(enterId_);
    bool handled = false;
    switch (completed.resultcode) {
        case RESULT_SUCCESS:
            handled = manager::enterpriseMgr.syncVersionRecord(enterId, completed.result);
            break;
        case needFullPull:
            handled = manager::enterpriseMgr.setEnterNeedFull(enterId);
            break;
        case enterpriseGone:
            handled = manager::enterpriseMgr.deleteEnter(enterId);
            break;
        default:
            break;
    }
    if (handled) database::user::TSyncInfo::getInstance()->remove(SyncVersionMgr::enterprise, enterId, 0);
    manager::syncVersionMgr.setModuleSyncStatus(SyncVersionMgr::enterprise,
                                                handled ? SyncVersionMgr::succeeded : SyncVersionMgr::failed);
}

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
