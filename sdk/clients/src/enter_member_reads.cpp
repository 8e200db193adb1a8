#include "parlo_clients/enter_member_reads.h"

#include <memory>

#include "parlo_core/utils.h"
#include "parlo_managers/enterprise_mgr.h"
#include "parlo_schema_convert/schema_convertor.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_dept_member_info.h"

namespace parlo::service::enter {
namespace {

using common::SchemaConvertor;
using common::Utils;
using database::user::TDeptMemberInfo;

template <class Record>
std::shared_ptr<Record> localRecord() {
    auto record = std::make_shared<Record>();
    record->resultcode = RESULT_SUCCESS;
    return record;
}

}  // namespace

namespace rows {

void GetDeptMemberInfo::fill(Record& record, const Reply& reply) {
    record.result = SchemaConvertor::From(reply.result);
}

void GetDeptMemberInfos::fill(Record& record, const Reply& reply) {
    record.result = SchemaConvertor::From(reply.result);
}

void GetDeptMembers::fill(Record& record, const Reply& reply) {
    record.result = SchemaConvertor::From(reply.result);
}

}  // namespace rows

std::uint32_t GetDeptMemberInfo::doService(std::uint32_t enterId, const std::string& deptId,
                                           std::uint32_t userNumber, bool isSyncNotify) {
    isSyncNotify_ = isSyncNotify;
    return start(" isSyncNotify=" + std::to_string(isSyncNotify ? 1 : 0) + ",", enterId, deptId, userNumber);
}

void GetDeptMemberInfo::onServiceThread() {
    const auto enterId = static_cast<std::uint32_t>(stored<0>());
    const auto& deptId = stored<1>();
    const auto userNumber = static_cast<std::uint32_t>(stored<2>());
    if (isModuleSyncCompleted()) {
        checkEnterNeedDownload(stored<0>(), true);
        if (!manager::enterpriseMgr.isDeptMemberNeedUpdate(enterId, deptId, userNumber)) {
            auto record = localRecord<result::DeptMemberInfoResult>();
            if (TDeptMemberInfo::getInstance()->query(enterId, deptId, userNumber, record->result)) {
                manager::handlerMgr.callback(getReqid(), record);
                return;
            }
            PARLO_LOG_AS(log::error, functionName("onServiceThread"))
                << " reqid=" << getReqid() << ", enterId=" << enterId << ", getDepartMemberInfo failed.";
        }
    }
    ServiceRequest::onServiceThread();
}

void GetDeptMemberInfo::onCompleted(Reply& completed) {
    logCompleted(completed);
    if (completed.resultcode == RESULT_SUCCESS) {
        if (!manager::enterpriseMgr.saveDeptMemberInfo(completed.result)) {
            PARLO_LOG_AS(log::error, functionName("onCompleted"))
                << " reqid=" << getReqid() << ", saveDeptMemberInfo failed";
        } else if (isSyncNotify_) {
            if (const auto handle = manager::handlerMgr.getEnterpriseSyncHandle())
                handle->OnEnterDeptMemberUpdate(static_cast<std::uint32_t>(stored<0>()),
                                                {SchemaConvertor::From(completed.result)});
        }
    }
    auto record = std::make_shared<result::DeptMemberInfoResult>();
    record->resultcode = completed.resultcode;
    record->resultmsg = Utils::toUnicode(completed.resultmsg);
    rows::GetDeptMemberInfo::fill(*record, completed);
    manager::handlerMgr.callback(getReqid(), record);
}

void GetDeptMemberInfos::onServiceThread() {
    const auto enterId = static_cast<std::uint32_t>(stored<0>());
    const auto& deptId = stored<1>();
    const std::vector<std::uint32_t> userNumbers(stored<2>().begin(), stored<2>().end());
    if (isModuleSyncCompleted()) {
        checkEnterNeedDownload(stored<0>(), true);
        if (!manager::enterpriseMgr.isDeptMembersNeedUpdate(enterId, deptId, userNumbers)) {
            auto record = localRecord<result::DeptMemberInfosResult>();
            bool complete = true;
            for (const auto userNumber : userNumbers) {
                types::DeptMemberInfo member;
                if (!TDeptMemberInfo::getInstance()->query(enterId, deptId, userNumber, member)) {
                    complete = false;
                    break;
                }
                record->result.push_back(std::move(member));
            }
            if (complete) {
                manager::handlerMgr.callback(getReqid(), record);
                return;
            }
        }
    }
    ServiceRequest::onServiceThread();
}

void GetDeptMemberInfos::onCompleted(Reply& completed) {
    logCompleted(completed);
    if (completed.resultcode == RESULT_SUCCESS) {
        database::AutoTransaction transaction(database::user::DBUser::getInstance());
        const auto now = static_cast<std::uint64_t>(Utils::getNowMilliseconds());
        for (const auto& member : completed.result) {
            if (!TDeptMemberInfo::getInstance()->save(member, now))
                PARLO_LOG_AS(log::error, functionName("onCompleted"))
                    << "save dept member info failed. info.enterId=" << member.enterId
                    << ", info.deptId=" << member.deptId << ", info.userNumber=" << member.userNumber << ",";
        }
        if (!transaction.commit())
            PARLO_LOG_AS(log::error, functionName("onCompleted"))
                << " reqid=" << getReqid() << ", commit failed.";
    }
    auto record = std::make_shared<result::DeptMemberInfosResult>();
    record->resultcode = completed.resultcode;
    record->resultmsg = Utils::toUnicode(completed.resultmsg);
    rows::GetDeptMemberInfos::fill(*record, completed);
    manager::handlerMgr.callback(getReqid(), record);
}

void GetDeptMembers::onServiceThread() {
    const auto enterId = static_cast<std::uint32_t>(stored<0>());
    const auto& deptId = stored<1>();
    if (!checkEnterNeedDownload(stored<0>(), true)) {
        auto record = localRecord<result::DeptMemberInfosResult>();
        if (TDeptMemberInfo::getInstance()->queryDeptMembers(enterId, deptId, false, record->result)) {
            manager::handlerMgr.callback(getReqid(), record);
            return;
        }
        PARLO_LOG_AS(log::error, functionName("onServiceThread"))
            << "quer dept_member_info failed. enterId=" << enterId << ", deptId=" << deptId << ",";
    }
    ServiceRequest::onServiceThread();
}

}  // namespace parlo::service::enter
