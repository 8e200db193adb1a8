/*
 * Stores the new order of the departments listed under one department and reports it to the
 * enterprise handler; the transfer event throws in both steps. The save addresses each listed
 * department by its own id within the enterprise, in one transaction for the whole list. The id of
 * the department above them is used only in the callback.
 */
#include "parlo_sync/enter/dept_order_events.h"

#include <list>
#include <memory>

#include "enter_event_support.h"
#include "parlo/types/enterprise.h"
#include "parlo_core/log.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_department_info.h"

namespace parlo::manager::sync::enter {

using common::JSONField;
using common::Utils;
using database::AutoTransaction;
using database::user::DBUser;
using database::user::TDepartmentInfo;

JSONDeptSortItem::JSONDeptSortItem()
    : deptId(addField("deptId", std::make_shared<JSONField<std::string>>(true, "deptId"))),
      sortNo(addField("sortNo", std::make_shared<JSONField<unsigned int>>(true, "sortNo"))) {}

// The strings must match the notice's member names letter for letter, so "childrens" has to keep
// this spelling.
JSONDeptSort::JSONDeptSort()
    : enterId(addField("enterId", std::make_shared<JSONField<unsigned int>>(true, "enterId"))),
      deptId(addField("deptId", std::make_shared<JSONField<std::string>>(true, "deptId"))),
      childrens(addField("childrens",
                         std::make_shared<JSONField<std::vector<JSONDeptSortItem>>>(true, "childrens"))),
      version(addField("version", std::make_shared<JSONField<int>>(true, "version"))) {}

JSONDeptTransfer::JSONDeptTransfer()
    : version(addField("version", std::make_shared<JSONField<int>>(true, "version"))) {}

// The first child that cannot be updated undoes the numbers already set, so the siblings never
// keep a mix of old and new order. An empty list succeeds without a write.
bool DeptSort::doSaveToDB(const SyncArgs& args, const JSONDeptSort& payload) {
    AutoTransaction transaction(DBUser::getInstance());
    for (const JSONDeptSortItem& child : payload.childrens->value) {
        const std::string deptId = child.deptId->value;
        const std::uint32_t sortNo = child.sortNo->value;
        // The table takes a signed number, hence the cast; values up to 2147483647 pass unchanged.
        if (TDepartmentInfo::getInstance()->setSortNo(args.id, deptId, static_cast<std::int32_t>(sortNo)))
            continue;
        PARLO_LOG_AS(log::error, "parlo::manager::sync::enter::DeptSort::doSaveToDB")
            << "setSortNo fail."
            << " enterId=" << args.id << ","
            << " deptId=" << deptId << ","
            << " sortNo=" << sortNo << ",";
        transaction.rollback();
        return false;
    }
    return true;
}

// Each record holds a child's id, enterprise and sort number; its name is not filled in, as the
// notice has none. The parent's id goes along as a separate argument.
void DeptSort::doInvokeCallback(const SyncArgs& args, const JSONDeptSort& payload) {
    std::list<types::DepartmentInfo> records;
    for (const JSONDeptSortItem& child : payload.childrens->value) {
        types::DepartmentInfo& record = records.emplace_back();
        record.deptId = Utils::toUnicode(child.deptId->value);
        record.enterpriseId = payload.enterId->value;
        record.sortNo = child.sortNo->value;
        record.userCount = 0;  // a sort notice carries no member count
    }
    enterpriseHandler()->OnEnterDeptSortUpdate(args.id, Utils::toUnicode(payload.deptId->value), records);
}

bool DeptTransfer::doSaveToDB(const SyncArgs&, const JSONDeptTransfer&) {
    notImplemented();
}

// Throws on its own account and does not rely on the save step having ended the event first.
void DeptTransfer::doInvokeCallback(const SyncArgs&, const JSONDeptTransfer&) {
    notImplemented();
}

}  // namespace parlo::manager::sync::enter
