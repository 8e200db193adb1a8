/*
 * Stores the memberships a notice lists and the later changes to a member's identity or position,
 * then passes the listed members to the enterprise handler. Both payloads hold a vector of items,
 * each naming its own department and user, so one notice can span several departments. A save
 * walks the items inside a single transaction, and the first failing item undoes the ones before
 * it. The callbacks build their records from the payload alone, without reading the tables back.
 */
#include "parlo_sync/enter/dept_member_events.h"

#include <list>
#include <memory>

#include "enter_event_support.h"
#include "parlo/types/enterprise.h"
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
using database::user::DeptMemberRecord;
using database::user::TDepartmentInfo;
using database::user::TDeptMemberInfo;

namespace {

// The record the application gets of one listed membership.
template <class Item>
types::DeptMemberInfo memberInfo(std::uint32_t enterId, const Item& item, std::uint32_t sortNo) {
    // The item type is a template parameter because the add and modify items are unrelated structs
    // that share these four fields. The sort number is a separate argument since only the add item
    // has one.
    types::DeptMemberInfo info;
    info.enterId = enterId;
    info.deptId = Utils::toUnicode(item.deptId->value);
    info.userNumber = item.userNumber->value;
    info.sortNo = sortNo;
    // The application's type is 16 bits wide: values up to 65535 pass unchanged, larger ones keep
    // their low 16 bits.
    info.identity = static_cast<std::uint16_t>(item.identity->value);
    info.position = Utils::toUnicode(item.position->value);
    return info;
}

}  // namespace

// One membership. Identity and position are optional, and the add event copies them without asking
// hasValue, so an absent one is saved as the field's unfilled value.
JSONDeptMemberAddItem::JSONDeptMemberAddItem()
    : deptId(addField("deptId", std::make_shared<JSONField<std::string>>(true, "deptId"))),
      userNumber(addField("userNumber", std::make_shared<JSONField<unsigned int>>(true, "userNumber"))),
      sortNo(addField("sortNo", std::make_shared<JSONField<unsigned int>>(true, "sortNo"))),
      identity(addField("identity", std::make_shared<JSONField<unsigned int>>(false, "identity"))),
      position(addField("position", std::make_shared<JSONField<std::string>>(false, "position"))) {}

// The vector field holds one item object per element of "depts", each with its own set of
// registered fields.
JSONDeptMemberAdd::JSONDeptMemberAdd()
    : enterId(addField("enterId", std::make_shared<JSONField<unsigned int>>(true, "enterId"))),
      depts(
          addField("depts", std::make_shared<JSONField<std::vector<JSONDeptMemberAddItem>>>(true, "depts"))),
      version(addField("version", std::make_shared<JSONField<int>>(true, "version"))) {}

// Identity and position are optional here for another reason than in the add item: an absent one
// means that the stored value is to be kept.
JSONDeptMemberInfoModifyItem::JSONDeptMemberInfoModifyItem()
    : deptId(addField("deptId", std::make_shared<JSONField<std::string>>(true, "deptId"))),
      userNumber(addField("userNumber", std::make_shared<JSONField<unsigned int>>(true, "userNumber"))),
      identity(addField("identity", std::make_shared<JSONField<unsigned int>>(false, "identity"))),
      position(addField("position", std::make_shared<JSONField<std::string>>(false, "position"))) {}

JSONDeptMemberInfoModify::JSONDeptMemberInfoModify()
    : enterId(addField("enterId", std::make_shared<JSONField<unsigned int>>(true, "enterId"))),
      depts(addField("depts",
                     std::make_shared<JSONField<std::vector<JSONDeptMemberInfoModifyItem>>>(true, "depts"))),
      version(addField("version", std::make_shared<JSONField<int>>(true, "version"))) {}

// Saves each listed membership and keeps the departments' user counts in step. An empty list
// writes nothing and still counts as success.
bool DeptMemberAdd::doSaveToDB(const SyncArgs& args, const JSONDeptMemberAdd& payload) {
    AutoTransaction transaction(DBUser::getInstance());
    const std::uint32_t enterId = args.id;
    // Read once before the loop, so that all rows of one notice carry the same time.
    const std::uint64_t now = nowMilliseconds();
    auto* members = TDeptMemberInfo::getInstance();
    for (const JSONDeptMemberAddItem& item : payload.depts->value) {
        DeptMemberRecord record;
        record.enterId = enterId;
        record.deptId = item.deptId->value;
        record.userNumber = item.userNumber->value;
        record.sortNo = item.sortNo->value;
        record.identity = item.identity->value;
        record.position = item.position->value;
        // This must be asked before the save, because afterwards the user would be found in the
        // department and the count would not rise. A new member adds 1; a replayed notice for a
        // stored member adds 0 and only saves the row again.
        if (!members->isUserInDepartment(enterId, record.deptId, record.userNumber))
            TDepartmentInfo::getInstance()->addUsersCount(enterId, record.deptId, 1);
        if (members->save(record, now)) continue;
        PARLO_LOG_AS(log::error, "parlo::manager::sync::enter::DeptMemberAdd::doSaveToDB")
            << "TDeptMemberInfo save fail."
            << " dbInfo.deptId=" << record.deptId << ","
            << " dbInfo.enterId=" << enterId << ","
            << " dbInfo.userNumber=" << record.userNumber << ",";
        // The rollback takes back the counts raised in this loop as well as the rows, so the two
        // cannot drift apart when a later item fails.
        transaction.rollback();
        return false;
    }
    return true;
}

// The records keep the notice's order and include members that were already stored, so the list is
// not limited to new ones.
void DeptMemberAdd::doInvokeCallback(const SyncArgs&, const JSONDeptMemberAdd& payload) {
    std::list<types::DeptMemberInfo> records;
    for (const JSONDeptMemberAddItem& item : payload.depts->value)
        records.push_back(memberInfo(payload.enterId->value, item, item.sortNo->value));
    enterpriseHandler()->OnEnterDeptMemberAdd(payload.enterId->value, records);
}

// Changes identity and position of the listed members, each only when its item carries it. With
// three items of which the last fails, the changes of the first two are undone as well.
bool DeptMemberInfoModify::doSaveToDB(const SyncArgs& args, const JSONDeptMemberInfoModify& payload) {
    constexpr const char* function = "parlo::manager::sync::enter::DeptMemberInfoModify::doSaveToDB";
    AutoTransaction transaction(DBUser::getInstance());
    const std::uint32_t enterId = args.id;
    auto* members = TDeptMemberInfo::getInstance();
    for (const JSONDeptMemberInfoModifyItem& item : payload.depts->value) {
        const std::string& deptId = item.deptId->value;
        const std::uint32_t userNumber = item.userNumber->value;
        // The && skips the setter when identity is absent; such an item goes straight on to its
        // position and is no failure.
        if (item.identity->hasValue &&
            !members->setIdentity(enterId, deptId, userNumber,
                                  static_cast<std::uint16_t>(item.identity->value))) {
            PARLO_LOG_AS(log::error, function) << "handleDB setIdentity fail. "
                                               << " enterId=" << enterId << ","
                                               << " deptId=" << deptId << ","
                                               << " userNumber=" << userNumber << ","
                                               << " identity=" << item.identity->value << ",";
            transaction.rollback();
            return false;
        }
        if (item.position->hasValue &&
            !members->setPosition(enterId, deptId, userNumber, item.position->value)) {
            PARLO_LOG_AS(log::error, function) << "handleDB setPosition fail. "
                                               << " enterId=" << enterId << ","
                                               << " deptId=" << deptId << ","
                                               << " userNumber=" << userNumber << ","
                                               << " position=" << item.position->value << ",";
            transaction.rollback();
            return false;
        }
    }
    return true;
}

void DeptMemberInfoModify::doInvokeCallback(const SyncArgs& args, const JSONDeptMemberInfoModify& payload) {
    std::list<types::DeptMemberInfo> records;
    // The modify item has no sort number, so 0 is a filler and not the member's place: one stored
    // with 12 is reported with 0 here while its row keeps 12. An identity or position absent from
    // the notice likewise goes out as its unfilled value.
    for (const JSONDeptMemberInfoModifyItem& item : payload.depts->value)
        records.push_back(memberInfo(payload.enterId->value, item, 0));
    enterpriseHandler()->OnEnterDeptMemberUpdate(args.id, records);
}

}  // namespace parlo::manager::sync::enter
