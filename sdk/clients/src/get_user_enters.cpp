#include "parlo_clients/get_user_enters.h"

#include <algorithm>
#include <list>

#include "parlo_clients/enterprise_sync.h"
#include "parlo_managers/enterprise_mgr.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_schema_convert/schema_convertor.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_user.h"

namespace parlo::service {

template class ServiceRequest<enter::rows::GetUserEnters>;

namespace enter {

using manager::SyncVersionMgr;

void rows::GetUserEnters::fill(Record& record, const Reply& reply) {
    record.enterId = static_cast<std::uint32_t>(reply.enterId);
    for (const auto& info : reply.result) record.result.push_back(common::SchemaConvertor::From(info));
}

std::uint32_t GetUserEnters::doService(bool isClear) {
    return start(" isClear=" + std::to_string(isClear ? 1 : 0) + ",");
}

void GetUserEnters::onServiceThread() {
    if (!answerLocally()) ServiceRequest::onServiceThread();
}

bool GetUserEnters::answerLocally() {
    if (!isModuleSyncCompleted() ||
        manager::syncVersionMgr.getModuleVersion(SyncVersionMgr::enterprise) == -1 || isNeedServerPull())
        return false;
    auto record = std::make_shared<result::UserEntersResult>();
    std::int32_t master = 0;
    if (!manager::enterpriseMgr.getUserEnters(record->result, master)) {
        PARLO_LOG_AS(log::error, functionName("onServiceThread"))
            << " reqid=" << getReqid() << ", getEntersInfo failed.";
        return false;
    }
    if (record->result.empty()) return false;
    std::list<std::uint32_t> stale;
    if (!manager::enterpriseMgr.getNeedUpdateEnters(stale)) {
        PARLO_LOG_AS(log::error, functionName("onServiceThread"))
            << " reqid=" << getReqid() << ",getNeedUpdateEnters failed.";
        return false;
    }
    for (const auto enterId : stale) {
        PARLO_LOG_AS(log::info, functionName("onServiceThread"))
            << "pull update enter info. enterId=" << enterId << ",";
        manager::serviceCenterMgr.doServiceNoCB<GetEnterInfo>(enterId, true);
    }
    record->resultcode = RESULT_SUCCESS;
    record->enterId = static_cast<std::uint32_t>(master);
    manager::handlerMgr.callback(getReqid(), std::move(record));
    return true;
}

bool GetUserEnters::store(const Reply& completed) const {
    database::AutoTransaction transaction(database::user::DBUser::getInstance());
    std::list<types::EnterInfo> stored;
    std::int32_t master = 0;
    // A failed read prunes only what it read.
    manager::enterpriseMgr.getUserEnters(stored, master);
    for (const auto& info : stored) {
        const bool listed = std::any_of(
            completed.result.begin(), completed.result.end(),
            [&](const auto& entry) { return static_cast<std::uint32_t>(entry.enterId) == info.enterId; });
        if (listed) continue;
        PARLO_LOG_AS(log::info, functionName("onCompleted"))
            << "local enter need delete. info.enterId=" << info.enterId
            << ", info.enterName=" << common::Utils::toUTF8(info.enterName) << ",";
        if (!manager::enterpriseMgr.deleteEnter(info.enterId)) {
            PARLO_LOG_AS(log::error, functionName("onCompleted"))
                << "deleteEnter failed. info.enterId=" << info.enterId << ",";
            transaction.rollback();
            return false;
        }
    }
    if (!manager::enterpriseMgr.saveUserEnters(completed.result,
                                               static_cast<std::uint32_t>(completed.enterId), false)) {
        PARLO_LOG_AS(log::error, functionName("onCompleted")) << "saveUserEnters failed..";
        transaction.rollback();
        return false;
    }
    if (!manager::syncVersionMgr.saveModuleVersion(SyncVersionMgr::enterprise, completed.version)) {
        PARLO_LOG_AS(log::error, functionName("onCompleted"))
            << "saveModuleVersion failed. result.version=" << completed.version << ",";
        transaction.rollback();
        return false;
    }
    return transaction.commit();
}

void GetUserEnters::onCompleted(Reply& completed) {
    logCompleted(completed);
    PARLO_LOG_AS(log::info, functionName("onCompleted"))
        << " result.enterId=" << completed.enterId << ", result.version=" << completed.version
        << ", result.result.size()=" << completed.result.size() << ",";
    // Only a committed pull makes the stored list current.
    if (completed.resultcode == RESULT_SUCCESS && store(completed)) setNeedServerPull(false);
    deliver(completed);
}

}  // namespace enter
}  // namespace parlo::service
