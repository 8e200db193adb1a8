#include "parlo_clients/sync_enter_version_records.h"

#include "parlo_managers/enterprise_mgr.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_tables/t_contact_sync_info.h"

namespace parlo::service {

template class ServiceRequest<enter::rows::SyncEnterVersionRecords>;

namespace enter {
namespace {

using manager::SyncVersionMgr;

constexpr std::int32_t needFullPull = 5001;
constexpr std::int32_t enterpriseGone = 5003;

}  // namespace

void SyncEnterVersionRecords::onServiceThread() {
    const auto enterId = stored<0>();
    currentVersion_ = manager::enterpriseMgr.getEnterVersion(static_cast<std::uint32_t>(enterId));
    PARLO_LOG_AS(log::info, functionName("onServiceThread")) << " reqid=" << getReqid() << ","
                                                             << " enterId=" << enterId << ","
                                                             << " currentVersion=" << currentVersion_ << ",";
    rpc_enter::EnterService_syncEnterVersionRecords_pargs args;
    args.enterId = &enterId;
    args.currentVersion = &currentVersion_;
    writeArgs(args);
}

void SyncEnterVersionRecords::onCompleted(Reply& completed) {
    logCompleted(completed);
    const auto enterId = static_cast<std::uint32_t>(stored<0>());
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
    // Failed: the pending records stay for the next sync.
    if (handled) database::user::TSyncInfo::getInstance()->remove(SyncVersionMgr::enterprise, enterId, 0);
    manager::syncVersionMgr.setModuleSyncStatus(SyncVersionMgr::enterprise,
                                                handled ? SyncVersionMgr::succeeded : SyncVersionMgr::failed);
}

}  // namespace enter
}  // namespace parlo::service
