/*
 * Applies two department notices to the local table, the creation of a department and a change of
 * its name or synopsis, and tells the application's enterprise handler about them. Each payload
 * constructor registers the JSON members to read, and the save and callback steps read the values
 * through the pointers it keeps. A save writes inside one transaction and rolls it back before
 * returning false; on success it returns and leaves the transaction to end with its scope. The
 * notice's version is not stored here, as SyncBase::updateVersion does that in a step of its own.
 */
#include "parlo_sync/enter/dept_info_events.h"

#include <list>
#include <memory>

#include "enter_event_support.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_department_info.h"

namespace parlo::manager::sync::enter {

using common::JSONField;
using common::Utils;
using database::AutoTransaction;
using database::user::DBUser;
using database::user::DepartmentRecord;
using database::user::TDepartmentInfo;

// Each initializer hands a new field to addField and keeps the raw pointer that comes back, so the
// pointers are of use only while the payload lives. The flag marks a field as required, and the
// string is the JSON member it is filled from; only synopsis may be absent.
JSONDeptCreate::JSONDeptCreate()
    : enterId(addField("enterId", std::make_shared<JSONField<unsigned int>>(true, "enterId"))),
      deptId(addField("deptId", std::make_shared<JSONField<std::string>>(true, "deptId"))),
      deptName(addField("deptName", std::make_shared<JSONField<std::string>>(true, "deptName"))),
      synopsis(addField("synopsis", std::make_shared<JSONField<std::string>>(false, "synopsis"))),
      parentDeptId(addField("parentDeptId", std::make_shared<JSONField<std::string>>(true, "parentDeptId"))),
      sortNo(addField("sortNo", std::make_shared<JSONField<unsigned int>>(true, "sortNo"))),
      version(addField("version", std::make_shared<JSONField<int>>(true, "version"))) {}

// There is no parentDeptId or sortNo here, so this event cannot move or reorder a department.
JSONDeptInfoModify::JSONDeptInfoModify()
    : enterId(addField("enterId", std::make_shared<JSONField<unsigned int>>(true, "enterId"))),
      deptId(addField("deptId", std::make_shared<JSONField<std::string>>(true, "deptId"))),
      deptName(addField("deptName", std::make_shared<JSONField<std::string>>(true, "deptName"))),
      synopsis(addField("synopsis", std::make_shared<JSONField<std::string>>(false, "synopsis"))),
      version(addField("version", std::make_shared<JSONField<int>>(true, "version"))) {}

bool DeptCreate::doSaveToDB(const SyncArgs&, const JSONDeptCreate& payload) {
    constexpr const char* function = "parlo::manager::sync::enter::DeptCreate::doSaveToDB";
    DepartmentRecord record;
    // Taken from the payload, where DeptInfoModify uses args.id; for the enterprise module both
    // come from the notice's "enterId".
    record.enterId = payload.enterId->value;
    record.deptId = payload.deptId->value;
    record.deptName = payload.deptName->value;
    record.synopsis = payload.synopsis->value;
    record.parentId = payload.parentDeptId->value;
    record.sortNo = static_cast<std::int32_t>(payload.sortNo->value);
    // A department "7" with parent "7" would be a loop in the tree. The test comes before the
    // transaction is opened, so refusing needs no rollback.
    if (record.parentId == record.deptId) {
        PARLO_LOG_AS(log::error, function) << "department is its own parent."
                                           << " info.enterId=" << record.enterId << ","
                                           << " info.deptId=" << record.deptId << ",";
        return false;
    }
    AutoTransaction transaction(DBUser::getInstance());
    if (TDepartmentInfo::getInstance()->save(record, nowMilliseconds())) return true;
    PARLO_LOG_AS(log::error, function) << "save Department info failed."
                                       << " info.enterId=" << record.enterId << ","
                                       << " info.deptId=" << record.deptId << ","
                                       << " info.deptName=" << record.deptName << ",";
    transaction.rollback();
    return false;
}

void DeptCreate::doInvokeCallback(const SyncArgs& args, const JSONDeptCreate& payload) {
    enterpriseHandler()->OnEnterDeptAdd(args.id, Utils::toUnicode(payload.parentDeptId->value),
                                        Utils::toUnicode(payload.deptId->value));
}

// Only the fields the notice carries are written, each by its own setter. The shared transaction
// makes them one change: if the name is stored and the synopsis then fails, the old name comes
// back too.
bool DeptInfoModify::doSaveToDB(const SyncArgs& args, const JSONDeptInfoModify& payload) {
    constexpr const char* function = "parlo::manager::sync::enter::DeptInfoModify::doSaveToDB";
    AutoTransaction transaction(DBUser::getInstance());
    const std::uint32_t enterId = args.id;
    const std::string deptId = payload.deptId->value;
    const std::string deptName = payload.deptName->value;
    auto* departments = TDepartmentInfo::getInstance();
    if (payload.deptName->hasValue && !departments->setDepartName(enterId, deptId, deptName)) {
        PARLO_LOG_AS(log::error, function) << "TDepartmentInfo::setDepartName fail."
                                           << " enterId=" << enterId << ","
                                           << " deptId=" << deptId << ","
                                           << " name=" << deptName << ",";
        transaction.rollback();
        return false;
    }
    // Without a synopsis in the notice, hasValue is false and the setter is not called, so the
    // stored text stays instead of being overwritten by an unfilled value.
    if (payload.synopsis->hasValue && !departments->setSynopsis(enterId, deptId, payload.synopsis->value)) {
        PARLO_LOG_AS(log::error, function) << "TDepartmentInfo::setSynopsis fail."
                                           << " enterId=" << enterId << ","
                                           << " deptId=" << deptId << ","
                                           << " name=" << deptName << ","
                                           << " synopsis=" << payload.synopsis->value << ",";
        transaction.rollback();
        return false;
    }
    return true;
}

// The application gets the department's id alone, as a list of one, and not the new name or
// synopsis.
void DeptInfoModify::doInvokeCallback(const SyncArgs& args, const JSONDeptInfoModify& payload) {
    enterpriseHandler()->OnEnterDeptUpdate(args.id, {Utils::toUnicode(payload.deptId->value)});
}

}  // namespace parlo::manager::sync::enter
