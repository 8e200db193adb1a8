// The enterprise facade's department questions answered from the contacts database alone: a
// user's departments, a department's chain of parents (one, or many on the SDK pool) and whether
// a user is a member of a department.

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "parlo/service/enterprise.h"
#include "parlo_clients/enter_info_reads.h"
#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_managers/enterprise_mgr.h"
#include "parlo_services/result_codes.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_tables/t_department_info.h"
#include "pool_task.h"

namespace parlo::service {

namespace {

using common::Utils;
using manager::enterpriseMgr;

constexpr std::uint32_t stateNotFound = 3;

// "[a, b, ]": each id followed by a comma and a blank.
std::string bracketed(const std::vector<std::string>& ids) {
    std::string text = "[";
    for (const auto& id : ids) text += id + ", ";
    return text + "]";
}

// The pairs of one enterprise together, each enterprise's in the caller's order; enterprises in
// the order they first appear. A pair given twice stays twice.
std::list<types::EnterDeptPair> groupedByEnterprise(const std::list<types::EnterDeptPair>& pairs) {
    std::vector<std::list<types::EnterDeptPair>> groups;
    std::unordered_map<std::uint32_t, std::size_t> groupOf;
    for (const auto& pair : pairs) {
        const auto [at, added] = groupOf.try_emplace(pair.enterId, groups.size());
        if (added) groups.emplace_back();
        groups[at->second].push_back(pair);
    }
    std::list<types::EnterDeptPair> grouped;
    for (auto& group : groups) grouped.splice(grouped.end(), group);
    return grouped;
}

// Every pair's chain, root first; a failed query answers the database failure with no entries,
// so a caller can tell it from departments that are simply not stored.
void answerParents(std::uint32_t reqid, result::ResultCallback<result::ParentsDepartmentsResult> callback,
                   const std::list<types::EnterDeptPair>& pairs) {
    const std::string taskName = "parlo::service::Enterprise::GetParentsDepartmentsTask";
    PARLO_LOG_AS(log::info, taskName) << " reqid=" << reqid << ",";
    log::FunctionTracer tracer("GetParentsDepartments", __LINE__);
    auto record = std::make_shared<result::ParentsDepartmentsResult>();
    if (database::user::TDepartmentInfo::getInstance()->queryParentsDepartments(groupedByEnterprise(pairs),
                                                                                record->result)) {
        record->resultcode = RESULT_SUCCESS;
    } else {
        PARLO_LOG_AS(log::error, taskName) << "getParentDepartments failed."
                                           << " reqid=" << reqid << ",";
        record->resultcode = RESULT_DB_ERROR;
        record->result.clear();
    }
    callback(reqid, std::move(record));
}

}  // namespace

// Departments never refreshed are fetched in the background; they still count as found.
std::shared_ptr<result::UserDepartmentsBlock> Enterprise::GetUserDepartmentsBlock(std::uint32_t enterId,
                                                                                  std::uint32_t userId) {
    PARLO_LOGI << " enterId=" << enterId << ","
               << " userId=" << userId << ",";
    auto block = std::make_shared<result::UserDepartmentsBlock>();
    std::vector<std::string> stale;
    if (!enterpriseMgr.getUserDepartments(enterId, userId, block->departments, stale)) {
        PARLO_LOGE << "getUserDepartments failed.";
        block->state = stateNotFound;
    }
    if (!stale.empty()) {
        PARLO_LOGI << "updates=" << bracketed(stale);
        manager::serviceCenterMgr.doServiceNoCB<enter::GetDepartmentInfos>(enterId, stale);
    }
    return block;
}

// Nothing is fetched: a chain the store lacks is only reported.
std::shared_ptr<result::ParentDepartmentsBlock> Enterprise::GetParentDepartmentsBlock(
    std::uint32_t enterId, const std::wstring& deptId) {
    PARLO_LOGI << " enterId=" << enterId << ","
               << " deptId=" << Utils::toUTF8(deptId) << ",";
    auto block = std::make_shared<result::ParentDepartmentsBlock>();
    if (!enterpriseMgr.getParentDepartments(enterId, Utils::toUTF8(deptId), block->departments)) {
        PARLO_LOGE << "getParentDepartments failed.";
        block->state = stateNotFound;
    }
    return block;
}

// A task of the SDK pool, neither filed nor joined: equal calls are two tasks.
std::uint32_t Enterprise::GetParentsDepartments(
    const std::list<types::EnterDeptPair>& departments,
    result::ResultCallback<result::ParentsDepartmentsResult> callback) {
    return api::startPoolTask(
        PARLO_FUNCTION_NAME(), callback, [](std::uint32_t) {},
        [departments](std::uint32_t reqid, result::ResultCallback<result::ParentsDepartmentsResult> answer) {
            answerParents(reqid, answer, departments);
        });
}

bool Enterprise::IsDepartmentExistsUser(std::uint32_t enterId, const std::wstring& deptId,
                                        std::uint32_t userId) {
    return enterpriseMgr.isDepartmentExistsUser(enterId, Utils::toUTF8(deptId), userId);
}

}  // namespace parlo::service
