#include "parlo_clients/enter_info_reads.h"

#include <list>
#include <sstream>

#include "parlo_core/utils.h"
#include "parlo_managers/enterprise_mgr.h"
#include "parlo_schema_convert/schema_convertor.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_user.h"

namespace parlo::service::enter {

using common::SchemaConvertor;
using common::Utils;

void rows::GetEnterPublicInfo::fill(Record& record, const Reply& reply) {
    record.result = SchemaConvertor::From(reply.result);
}

std::uint32_t GetDepartmentInfo::doService(std::int32_t enterId, const std::string& deptId,
                                           bool containChilds, bool isSyncNotify) {
    isSyncNotify_ = isSyncNotify;
    return start(" isSyncNotify=" + std::to_string(isSyncNotify ? 1 : 0) + ",", enterId, deptId,
                 containChilds);
}

std::shared_ptr<result::DepartmentInfoResultBlock> GetDepartmentInfo::doServiceBlock(
    std::int32_t enterId, const std::string& deptId, bool containChilds) {
    auto block = std::make_shared<result::DepartmentInfoResultBlock>();
    types::DepartmentInfo stored;
    std::uint64_t updateTime = 0;
    if (manager::enterpriseMgr.getDepartmentInfo(static_cast<std::uint32_t>(enterId), deptId, stored,
                                                 updateTime)) {
        block->info = std::make_shared<types::DepartmentInfo>(std::move(stored));
        if (updateTime == 0) block->state = 2;
    } else {
        block->state = 3;
    }
    if (block->state != 1)
        manager::serviceCenterMgr.doServiceNoCB<GetDepartmentInfo>(enterId, deptId, containChilds, true);
    return block;
}

void GetDepartmentInfo::onServiceThread() {
    if (isModuleSyncCompleted()) {
        auto record = std::make_shared<result::DepartmentInfoResult>();
        std::uint64_t updateTime = 0;
        if (manager::enterpriseMgr.getDepartmentInfo(static_cast<std::uint32_t>(stored<0>()), stored<1>(),
                                                     record->result, updateTime) &&
            updateTime != 0) {
            record->resultcode = RESULT_SUCCESS;
            manager::handlerMgr.callback(getReqid(), record);
            return;
        }
    }
    ServiceRequest::onServiceThread();
}

void GetDepartmentInfo::onCompleted(Reply& completed) {
    logCompleted(completed);
    const auto enterId = static_cast<std::uint32_t>(stored<0>());
    const auto& deptId = stored<1>();
    if (completed.resultcode == RESULT_SUCCESS) {
        if (!manager::enterpriseMgr.saveDepartmentInfo(completed.result)) {
            PARLO_LOG_AS(log::error, functionName("onCompleted"))
                << " reqid=" << getReqid() << ", saveDepartmentInfo failed";
        } else if (isSyncNotify_) {
            if (const auto handle = manager::handlerMgr.getEnterpriseSyncHandle())
                handle->OnEnterDeptUpdate(enterId, {Utils::toUnicode(deptId)});
        }
    }
    auto record = std::make_shared<result::DepartmentInfoResult>();
    record->resultcode = completed.resultcode;
    record->resultmsg = Utils::toUnicode(completed.resultmsg);
    std::uint64_t updateTime = 0;
    if (!manager::enterpriseMgr.getDepartmentInfo(enterId, deptId, record->result, updateTime)) {
        PARLO_LOG_AS(log::error, functionName("onCompleted"))
            << "getDepartmentInfo failed.  enterId=" << enterId << ", deptId=" << deptId << ",";
        record->result = types::DepartmentInfo();
    }
    manager::handlerMgr.callback(getReqid(), record);
}

void GetDepartmentInfos::onCompleted(Reply& completed) {
    logCompleted(completed);
    if (completed.resultcode != RESULT_SUCCESS) return;
    const auto enterId = stored<0>();
    std::list<std::wstring> saved;
    {
        database::AutoTransaction transaction(database::user::DBUser::getInstance());
        for (const auto& element : completed.result) {
            PARLO_LOG_AS(log::info, functionName("onCompleted"))
                << " enterId=" << enterId << ", info.result.deptId=" << element.result.deptId
                << ", result.resultcode=" << element.resultcode << ", result.resultmsg=" << element.resultmsg
                << ",";
            // An element the service could not answer carries no department.
            if (element.resultcode != RESULT_SUCCESS) {
                PARLO_LOG_AS(log::error, functionName("onCompleted"))
                    << "department not answered. enterId=" << enterId << ", code=" << element.resultcode
                    << ",";
                continue;
            }
            if (manager::enterpriseMgr.saveDepartmentInfo(element.result))
                saved.push_back(Utils::toUnicode(element.result.deptId));
            else
                PARLO_LOG_AS(log::error, functionName("onCompleted"))
                    << "saveDepartmentInfo failed.  enterId=" << enterId
                    << ", info.result.deptId=" << element.result.deptId << ",";
        }
        // The application hears only of rows that exist: after the commit, never inside it.
        if (!transaction.commit()) {
            PARLO_LOG_AS(log::error, functionName("onCompleted"))
                << " enterId=" << enterId << ", commit failed.";
            return;
        }
    }
    std::ostringstream ids;
    for (const auto& id : saved) ids << Utils::toUTF8(id) << ", ";
    PARLO_LOG_AS(log::info, functionName("onCompleted"))
        << "OnEnterDeptUpdate enterId=" << enterId << ", deptIds=[" << ids.str() << "]";
    if (saved.empty()) return;
    if (const auto handle = manager::handlerMgr.getEnterpriseSyncHandle())
        handle->OnEnterDeptUpdate(static_cast<std::uint32_t>(enterId), saved);
}

}  // namespace parlo::service::enter
