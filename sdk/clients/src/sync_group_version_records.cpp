#include "parlo_clients/sync_group_version_records.h"

#include "parlo_managers/group_mgr.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_contact_sync_info.h"

namespace parlo::service {

template class ServiceRequest<group::rows::SyncGroupVersionRecords>;

namespace group {
namespace {

using manager::SyncVersionMgr;

constexpr std::int32_t needFullRead = 5001;
constexpr std::int32_t groupGone = 5002;

bool markNeedFull(std::uint32_t groupNumber) {
    database::AutoTransaction transaction(database::user::DBUser::getInstance());
    if (manager::groupMgr.setGroupNeedFull(groupNumber)) return transaction.commit();
    transaction.rollback();
    return false;
}

}  // namespace

void SyncGroupVersionRecords::onServiceThread() {
    currentVersion = manager::groupMgr.getGroupVersion(static_cast<std::uint32_t>(stored<0>()));
    rpc::GroupService_syncGroupVersionRecords_pargs args;
    args.groupNumber = &stored<0>();
    args.currentVersion = &currentVersion;
    writeArgs(args);
}

void SyncGroupVersionRecords::onCompleted(Reply& completed) {
    logCompleted(completed);
    const auto groupNumber = static_cast<std::uint32_t>(stored<0>());
    bool handled = false;
    switch (completed.resultcode) {
        case RESULT_SUCCESS:
            handled = manager::groupMgr.syncVersionRecord(groupNumber, completed.result);
            break;
        case needFullRead:
            handled = markNeedFull(groupNumber);
            break;
        case groupGone:
            handled = manager::groupMgr.deleteGroup(groupNumber);
            break;
        default:
            break;
    }
    // Failed: the pending records stay for the next sync.
    if (handled) database::user::TSyncInfo::getInstance()->remove(SyncVersionMgr::group, groupNumber, 0);
    manager::syncVersionMgr.setModuleSyncStatus(SyncVersionMgr::group,
                                                handled ? SyncVersionMgr::succeeded : SyncVersionMgr::failed);
}

}  // namespace group
}  // namespace parlo::service
