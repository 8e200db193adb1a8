#include "parlo_services/enter/download_enter_file_search.h"

#include <exception>
#include <vector>

#include "enter_file_reader.h"
#include "parlo_core/function_tracer.h"
#include "parlo_core/utils.h"
#include "parlo_managers/background_requests.h"
#include "parlo_managers/enterprise_mgr.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_services/result_codes.h"
#include "parlo_tables/t_department_info.h"
#include "parlo_tables/t_dept_member_info.h"
#include "parlo_tables/t_enter_user_info.h"
#include "parlo_tables/t_user_info.h"

namespace parlo::service::enter {
namespace {

using common::Utils;
using database::user::TDepartmentInfo;
using database::user::TDeptMemberInfo;
using database::user::TEnterUserInfo;
using database::user::TUserInfo;

constexpr const char* uncompressFailedText = "uncompress data failed.";
constexpr const char* unserializeFailedText = "unserialize data failed.";
constexpr const char* databaseErrorText = "database query error!!!";

template <class Record>
void markDatabaseError(Record& record) {
    record.resultcode = RESULT_DB_ERROR;
    record.resultmsg = Utils::toUnicode(databaseErrorText);
}

}  // namespace

DownloadEnterFileSearch::DownloadEnterFileSearch()
    : BaseServiceThriftEx("ZedorAveruvEnterService", "downloadEnterFileSearch") {}

std::uint32_t DownloadEnterFileSearch::doService(const int& enterId, const std::string& deptId) {
    enterId_ = enterId;
    deptId_ = deptId.empty() ? "0" : deptId;
    PARLO_LOGI << " reqid=" << getReqid() << ", enterId=" << enterId_ << ", deptId=" << deptId_ << ",";
    return beginService(true);
}

std::uint32_t DownloadEnterFileSearch::doService(const int& enterId, const std::string& deptId,
                                                 unsigned option) {
    isFull_ = true;
    enterId_ = enterId;
    deptId_ = deptId.empty() ? "0" : deptId;
    option_ = option;
    PARLO_LOGI << " reqid=" << getReqid() << ", enterId=" << enterId_ << ", deptId=" << deptId_
               << ", option=" << option_ << ",";
    return beginService(true);
}

void DownloadEnterFileSearch::onServiceThread() {
    const auto enterId = static_cast<std::uint32_t>(enterId_);
    if (isModuleSyncCompleted() && !manager::enterpriseMgr.isEnterNeedDownload(enterId)) {
        std::list<std::uint32_t> memberCardIds;
        std::list<std::uint32_t> publicInfoIds;
        std::list<types::DeptMemberInfo> memberships;
        if (!TEnterUserInfo::getInstance()->queryNeedUpdateEnterUsers(
                enterId, maxPulledEntries + 1, memberCardIds, publicInfoIds, memberships)) {
            PARLO_LOGE << "queryNeedUpdateEnterUsers failed";
        } else {
            const auto updates = memberCardIds.size() + publicInfoIds.size() + memberships.size();
            if (updates <= maxPulledEntries) {
                useLocalData();
                pullNeedUpdates(memberCardIds, publicInfoIds, memberships);
                return;
            }
            PARLO_LOGI << " updates=" << updates << ", need pull full";
        }
    }
    rpc_enter::EnterService_downloadEnterFileSearch_pargs args;
    args.enterId = &enterId_;
    writeArgs(args);
}

void DownloadEnterFileSearch::onCompleted(rpc_enter::DownloadEnterFileResult& completed) {
    PARLO_LOGI << " reqid=" << getReqid() << ", code=" << completed.resultcode
               << ", message=" << completed.resultmsg;
    std::shared_ptr<result::BaseResult> failure;
    rpc_enter::EnterFileInfoSearch file;
    switch (readEnterFile(completed, getReqid(), file)) {
        case EnterFileRead::noFile:
            failure = failureRecord(completed.resultcode, completed.resultmsg);
            break;
        case EnterFileRead::uncompressFailed:
            failure = failureRecord(RESULT_DATA_ERROR, uncompressFailedText);
            break;
        case EnterFileRead::unserializeFailed:
            failure = failureRecord(RESULT_DATA_ERROR, unserializeFailedText);
            break;
        case EnterFileRead::decoded:
            break;
    }
    // Another enterprise's file would replace that enterprise's copy and leave this one never
    // downloaded, so that it is asked for again on every call.
    if (!failure && file.enterId != enterId_) {
        PARLO_LOGE << "the file is of another enterprise. file.enterId=" << file.enterId
                   << ", enterId=" << enterId_ << ", reqid: " << getReqid();
        failure = failureRecord(RESULT_DATA_ERROR, unserializeFailedText);
    }
    if (!failure) {
        try {
            // An enterprise without an earlier copy has nothing to answer from when storing fails.
            const bool hadCopy =
                !manager::enterpriseMgr.isEnterNeedDownload(static_cast<std::uint32_t>(enterId_));
            if (manager::enterpriseMgr.saveEnterFile(file)) {
                useLocalData();
                return;
            }
            PARLO_LOGE << " info.enterId=" << file.enterId << ",saveEnterFile failed. ";
            if (hadCopy) {
                useLocalData();
                return;
            }
            failure = failureRecord(RESULT_DB_ERROR, databaseErrorText);
        } catch (const std::exception& e) {
            PARLO_LOGE << "thrift unserialize excepton. " << e.what() << ", reqid: " << getReqid();
            failure = failureRecord(RESULT_DATA_ERROR, unserializeFailedText);
        }
    }
    if (!isNoCallback()) manager::handlerMgr.callback(getReqid(), failure);
}

std::shared_ptr<result::BaseResult> DownloadEnterFileSearch::failureRecord(std::int32_t code,
                                                                           const std::string& text) const {
    std::shared_ptr<result::BaseResult> record;
    if (isFull_)
        record = std::make_shared<result::EnterFullResult>();
    else
        record = std::make_shared<result::DepartmentTreeResult>();
    record->resultcode = code;
    record->resultmsg = Utils::toUnicode(text);
    return record;
}

void DownloadEnterFileSearch::useLocalData() {
    PARLO_FUNCTION_TRACER();
    if (isNoCallback()) return;
    std::shared_ptr<result::BaseResult> record;
    if (isFull_)
        record = getResultByFull();
    else
        record = getResult();
    manager::handlerMgr.callback(getReqid(), record);
}

std::shared_ptr<result::DepartmentTreeResult> DownloadEnterFileSearch::getResult() {
    PARLO_FUNCTION_TRACER();
    const auto enterId = static_cast<std::uint32_t>(enterId_);
    auto record = std::make_shared<result::DepartmentTreeResult>();
    record->resultcode = RESULT_SUCCESS;
    record->enterId = enterId;
    record->deptId = Utils::toUnicode(deptId_);
    if (!TDepartmentInfo::getInstance()->queryChildDepts(enterId, deptId_, false, record->depts)) {
        PARLO_LOGE << "getChildDepts failed";
        markDatabaseError(*record);
        return record;
    }
    if (!TDeptMemberInfo::getInstance()->queryDeptMemberTreeInfo(enterId, deptId_, record->deptUsers)) {
        PARLO_LOGE << "queryDeptUserDetailInfo failed";
        markDatabaseError(*record);
        return record;
    }
    record->childDeptCount =
        static_cast<std::uint32_t>(TDepartmentInfo::getInstance()->queryChildDeptsCount(enterId, deptId_));
    std::uint32_t userCount = 0;
    for (const auto& dept : record->depts) userCount += dept.userCount;
    record->userCount = userCount + static_cast<std::uint32_t>(record->deptUsers.size());
    if (!TUserInfo::getInstance()->queryPublicInfos(record->deptUsers)) {
        PARLO_LOGE << "queryPublicInfos failed";
        markDatabaseError(*record);
    }
    return record;
}

std::shared_ptr<result::EnterFullResult> DownloadEnterFileSearch::getResultByFull() {
    PARLO_FUNCTION_TRACER();
    const auto enterId = static_cast<std::uint32_t>(enterId_);
    const unsigned option =
        option_ == 0 ? (optionDeptMembers | optionUserCards | optionUserPublics | optionDepts) : option_;
    const bool withCards = (option & optionUserCards) != 0;
    const bool withPublics = (option & optionUserPublics) != 0;
    const bool whole = deptId_ == "0";
    auto record = std::make_shared<result::EnterFullResult>();
    record->resultcode = RESULT_SUCCESS;

    const char* failed = nullptr;
    if ((option & optionDepts) != 0) {
        const bool read =
            whole ? TDepartmentInfo::getInstance()->queryFull(enterId, record->depts)
                  : TDepartmentInfo::getInstance()->queryChildDepts(enterId, deptId_, true, record->depts);
        if (!read) failed = whole ? "query full department failed." : "queryChildDepts failed.";
    }
    if (!failed && (option & optionDeptMembers) != 0) {
        const bool read = whole ? TDeptMemberInfo::getInstance()->queryFull(enterId, record->deptMembers)
                                : TDeptMemberInfo::getInstance()->queryDeptMembers(enterId, deptId_, true,
                                                                                   record->deptMembers);
        if (!read) failed = whole ? "query full dept_member_info failed." : "queryDeptMembers failed.";
    }
    if (!failed && (withCards || withPublics) &&
        !TEnterUserInfo::getInstance()->queryFull(enterId, deptId_, withCards, withPublics, record->users))
        failed = "query full enter_user_info failed.";
    if (failed) {
        PARLO_LOGE << failed << " enterId=" << enterId << ",";
        markDatabaseError(*record);
    }
    return record;
}

void DownloadEnterFileSearch::pullNeedUpdates(const std::list<std::uint32_t>& memberCardIds,
                                              const std::list<std::uint32_t>& publicInfoIds,
                                              const std::list<types::DeptMemberInfo>& memberships) {
    auto& requests = manager::backgroundRequests();
    const auto enterId = static_cast<std::uint32_t>(enterId_);
    if (!memberCardIds.empty())
        requests.getEnterUserInfos(
            enterId, std::vector<std::uint32_t>(memberCardIds.begin(), memberCardIds.end()), true);
    if (!publicInfoIds.empty())
        requests.getPublicInfos(std::vector<std::uint32_t>(publicInfoIds.begin(), publicInfoIds.end()), true);
    for (const auto& membership : memberships)
        requests.getDeptMemberInfo(membership.enterId, Utils::toUTF8(membership.deptId),
                                   membership.userNumber, true);
}

}  // namespace parlo::service::enter
