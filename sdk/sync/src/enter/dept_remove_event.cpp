/*
 * Deletes a department together with its child departments and their memberships, then tells the
 * enterprise handler. The ids are collected first and cleared one by one in a single transaction,
 * so either the whole set goes or nothing does.
 */
#include "parlo_sync/enter/dept_remove_event.h"

#include <memory>
#include <set>

#include "enter_event_support.h"
#include "parlo_core/log.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_department_info.h"
#include "parlo_tables/t_dept_member_info.h"

namespace parlo::manager::sync::enter {

using common::JSONField;
using common::Utils;
using database::AutoTransaction;
using database::user::DBUser;
using database::user::TDepartmentInfo;
using database::user::TDeptMemberInfo;

namespace {

constexpr const char* saveFunction = "parlo::manager::sync::enter::DeptRemove::doSaveToDB";
constexpr int removeFailed = 1;  // the tables' remove: 0 deleted, 2 not stored

}  // namespace

JSONDeptRemove::JSONDeptRemove()
    : enterId(addField("enterId", std::make_shared<JSONField<unsigned int>>(true, "enterId"))),
      deptId(addField("deptId", std::make_shared<JSONField<std::string>>(true, "deptId"))),
      version(addField("version", std::make_shared<JSONField<int>>(true, "version"))) {}

bool DeptRemove::doSaveToDB(const SyncArgs& args, const JSONDeptRemove& payload) {
    const std::string deptId = payload.deptId->value;
    // Refused before any table is touched, so there is nothing to roll back.
    if (deptId.empty()) {
        PARLO_LOG_AS(log::error, saveFunction) << "empty deptId refused."
                                               << " enterId=" << args.id << ",";
        return false;
    }
    AutoTransaction transaction(DBUser::getInstance());
    auto* departments = TDepartmentInfo::getInstance();
    // The children must be looked up before the first deletion, while their rows are still there
    // to be found.
    std::set<std::string> removed = departments->getChildDepart(args.id, deptId);
    // Adds the department itself; being a set, it holds the id once even if the lookup returned it
    // too. With children "b" and "c" of "a", three ids are cleared.
    removed.insert(deptId);
    for (const std::string& id : removed) {
        // Members go first, and && leaves the department row alone if that fails. A department
        // without members gives 2, which passes, so its row is still removed.
        if (TDeptMemberInfo::getInstance()->remove(args.id, id) != removeFailed &&
            departments->remove(args.id, id) != removeFailed)
            continue;
        PARLO_LOG_AS(log::error, saveFunction) << "clear dept info fail."
                                               << " enterId=" << args.id << ","
                                               << " deptId=" << deptId << ",";
        transaction.rollback();
        return false;
    }
    return true;
}

// Only the department named in the notice is reported, not the children deleted with it.
void DeptRemove::doInvokeCallback(const SyncArgs& args, const JSONDeptRemove& payload) {
    enterpriseHandler()->OnEnterDeptRemove(args.id, {Utils::toUnicode(payload.deptId->value)});
}

}  // namespace parlo::manager::sync::enter
