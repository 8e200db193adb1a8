/*
 * Removes listed memberships and stores new sort numbers for the members of one department, then
 * reports the same items to the enterprise handler; the transfer event is announced but not
 * applied. Removal items each name their department, while a sort notice names one department for
 * its whole list. Each of the two saves runs in one transaction that the first failing item rolls
 * back. The callbacks fill only what their notice carries.
 */
#include "parlo_sync/enter/dept_member_order_events.h"

#include <list>
#include <memory>

#include "enter_event_support.h"
#include "parlo/types/enterprise.h"
#include "parlo_core/log.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_dept_member_info.h"

namespace parlo::manager::sync::enter {

using common::JSONField;
using common::Utils;
using database::AutoTransaction;
using database::user::DBUser;
using database::user::TDeptMemberInfo;

namespace {

constexpr int removeFailed = 1;  // TDeptMemberInfo::remove: 0 deleted, 2 not stored

}  // namespace

JSONDeptMemberRemoveItem::JSONDeptMemberRemoveItem()
    : deptId(addField("deptId", std::make_shared<JSONField<std::string>>(true, "deptId"))),
      userNumber(addField("userNumber", std::make_shared<JSONField<unsigned int>>(true, "userNumber"))) {}

// Here "depts" is a list of department and user pairs, not of whole departments to delete.
JSONDeptMemberRemove::JSONDeptMemberRemove()
    : enterId(addField("enterId", std::make_shared<JSONField<unsigned int>>(true, "enterId"))),
      depts(addField("depts",
                     std::make_shared<JSONField<std::vector<JSONDeptMemberRemoveItem>>>(true, "depts"))),
      version(addField("version", std::make_shared<JSONField<int>>(true, "version"))) {}

JSONDeptMemberSortItem::JSONDeptMemberSortItem()
    : userNumber(addField("userNumber", std::make_shared<JSONField<unsigned int>>(true, "userNumber"))),
      sortNo(addField("sortNo", std::make_shared<JSONField<unsigned int>>(true, "sortNo"))) {}

// The department stands beside the list, so its id applies to all the members in it.
JSONDeptMemberSort::JSONDeptMemberSort()
    : enterId(addField("enterId", std::make_shared<JSONField<unsigned int>>(true, "enterId"))),
      deptId(addField("deptId", std::make_shared<JSONField<std::string>>(true, "deptId"))),
      members(addField("members",
                       std::make_shared<JSONField<std::vector<JSONDeptMemberSortItem>>>(true, "members"))),
      version(addField("version", std::make_shared<JSONField<int>>(true, "version"))) {}

// Only the version is registered, as neither step of this event reads anything from the payload.
JSONDeptMemberTransfer::JSONDeptMemberTransfer()
    : version(addField("version", std::make_shared<JSONField<int>>(true, "version"))) {}

// Deletes the listed memberships, all or none. An empty list succeeds without a write.
bool DeptMemberRemove::doSaveToDB(const SyncArgs& args, const JSONDeptMemberRemove& payload) {
    AutoTransaction transaction(DBUser::getInstance());
    for (const JSONDeptMemberRemoveItem& item : payload.depts->value) {
        const std::string deptId = item.deptId->value;
        const std::uint32_t userNumber = item.userNumber->value;
        // Results 0 and 2 both go on to the next item, so a replayed notice whose members are
        // already gone still succeeds; only 1 ends the loop and undoes the earlier deletions.
        if (TDeptMemberInfo::getInstance()->remove(args.id, deptId, userNumber) != removeFailed) continue;
        PARLO_LOG_AS(log::error, "parlo::manager::sync::enter::DeptMemberRemove::doSaveToDB")
            << "TDeptMemberInfo remove fail."
            << " enterId=" << args.id << ","
            << " deptId=" << deptId << ","
            << " userNumber=" << userNumber << ",";
        transaction.rollback();
        return false;
    }
    return true;
}

void DeptMemberRemove::doInvokeCallback(const SyncArgs&, const JSONDeptMemberRemove& payload) {
    std::list<types::DeptMemberInfo> records;
    for (const JSONDeptMemberRemoveItem& item : payload.depts->value) {
        // The reference returned by emplace_back lets the record be filled in place. Sort number,
        // identity and position are left as the type initializes them, since a removal item has
        // none.
        types::DeptMemberInfo& record = records.emplace_back();
        record.enterId = payload.enterId->value;
        record.deptId = Utils::toUnicode(item.deptId->value);
        record.userNumber = item.userNumber->value;
    }
    enterpriseHandler()->OnEnterDeptMemberRemove(payload.enterId->value, records);
}

// Stores a new sort number for each listed member; members the notice leaves out keep theirs. If
// user 5 is set to 10 and user 8 then fails, user 5 gets the old number back, so no half-applied
// order remains.
bool DeptMemberSort::doSaveToDB(const SyncArgs& args, const JSONDeptMemberSort& payload) {
    AutoTransaction transaction(DBUser::getInstance());
    const std::string deptId = payload.deptId->value;
    for (const JSONDeptMemberSortItem& item : payload.members->value) {
        const std::uint32_t userNumber = item.userNumber->value;
        const std::uint32_t sortNo = item.sortNo->value;
        if (TDeptMemberInfo::getInstance()->setSortNo(args.id, deptId, userNumber, sortNo)) continue;
        PARLO_LOG_AS(log::error, "parlo::manager::sync::enter::DeptMemberSort::doSaveToDB")
            << "TDeptMemberInfo setSortNo fail."
            << " enterId=" << args.id << ","
            << " deptId=" << deptId << ","
            << " userNumber=" << userNumber << ","
            << " sortNo=" << sortNo << ",";
        transaction.rollback();
        return false;
    }
    return true;
}

void DeptMemberSort::doInvokeCallback(const SyncArgs& args, const JSONDeptMemberSort& payload) {
    std::list<types::DeptMemberInfo> records;
    for (const JSONDeptMemberSortItem& item : payload.members->value) {
        // The record's deptId is left unset, because the department goes to the handler as an
        // argument of its own.
        types::DeptMemberInfo& record = records.emplace_back();
        record.enterId = payload.enterId->value;
        record.userNumber = item.userNumber->value;
        record.sortNo = item.sortNo->value;
    }
    enterpriseHandler()->OnEnterDeptMemberSortUpdate(args.id, Utils::toUnicode(payload.deptId->value),
                                                     records);
}

// The exception stands in for a result: notImplemented is [[noreturn]], so this bool function
// needs no return statement.
bool DeptMemberTransfer::doSaveToDB(const SyncArgs&, const JSONDeptMemberTransfer&) {
    notImplemented();
}

// Throws like the save step, so the event ends in an exception whichever of the two is run.
void DeptMemberTransfer::doInvokeCallback(const SyncArgs&, const JSONDeptMemberTransfer&) {
    notImplemented();
}

}  // namespace parlo::manager::sync::enter
