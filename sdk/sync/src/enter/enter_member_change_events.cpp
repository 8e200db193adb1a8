/*
 * Applies changes to enterprise members: a new identity, edited card texts, or a member leaving.
 * The saves work on the member's card in TEnterUserInfo, and a leave also removes department
 * memberships and lowers the departments' user counts. When the one leaving is the logged-in user,
 * the whole enterprise is deleted instead, and the callback makes the same distinction. A changed
 * real name is passed on to the group handler as well, for the groups the member is in. The two
 * senior events refuse to save.
 */
#include "parlo_sync/enter/enter_member_change_events.h"

#include <list>
#include <memory>
#include <vector>

#include "enter_event_support.h"
#include "parlo/types/enterprise.h"
#include "parlo_core/log.h"
#include "parlo_managers/enterprise_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_department_info.h"
#include "parlo_tables/t_dept_member_info.h"
#include "parlo_tables/t_enter_user_info.h"
#include "parlo_tables/t_group_member_info.h"

namespace parlo::manager::sync::enter {

using common::JSONField;
using common::Utils;
using database::AutoTransaction;
using database::user::DBUser;
using database::user::TDepartmentInfo;
using database::user::TDeptMemberInfo;
using database::user::TEnterUserInfo;
using database::user::TGroupMemberInfo;

namespace {

constexpr int removeFailed = 1;  // the tables' remove: 0 deleted, 2 not stored

// The senior events' save: the service does not support them.
bool refuseSenior(const char* function) {
    // Returning false makes the senior saves report failure without opening a transaction or
    // touching a table.
    PARLO_LOG_AS(log::error, function) << "服务端问题描述是不支持该功能, 因此SDK并未实现此功能";
    return false;
}

}  // namespace

JSONEnterBuddyIdentityChange::JSONEnterBuddyIdentityChange()
    : enterId(addField("enterId", std::make_shared<JSONField<unsigned int>>(true, "enterId"))),
      userNumber(addField("userNumber", std::make_shared<JSONField<unsigned int>>(true, "userNumber"))),
      identity(addField("identity", std::make_shared<JSONField<unsigned int>>(true, "identity"))) {}

// The six texts registered with false are optional and may be missing from a notice. The two
// numbers are read without a hasValue test and are registered with true.
JSONEnterBuddyInfoModify::JSONEnterBuddyInfoModify()
    : enterId(addField("enterId", std::make_shared<JSONField<unsigned int>>(true, "enterId"))),
      userNumber(addField("userNumber", std::make_shared<JSONField<unsigned int>>(true, "userNumber"))),
      realName(addField("realName", std::make_shared<JSONField<std::string>>(false, "realName"))),
      officePhone(addField("officePhone", std::make_shared<JSONField<std::string>>(false, "officePhone"))),
      officePhoneExt(
          addField("officePhoneExt", std::make_shared<JSONField<std::string>>(false, "officePhoneExt"))),
      fax(addField("fax", std::make_shared<JSONField<std::string>>(false, "fax"))),
      email(addField("email", std::make_shared<JSONField<std::string>>(false, "email"))),
      mobile(addField("mobile", std::make_shared<JSONField<std::string>>(false, "mobile"))),
      version(addField("version", std::make_shared<JSONField<int>>(true, "version"))) {}

JSONEnterBuddyLeave::JSONEnterBuddyLeave()
    : enterId(addField("enterId", std::make_shared<JSONField<unsigned int>>(true, "enterId"))),
      userNumber(addField("userNumber", std::make_shared<JSONField<unsigned int>>(true, "userNumber"))),
      version(addField("version", std::make_shared<JSONField<int>>(true, "version"))) {}

JSONEnterBuddySeniorSetup::JSONEnterBuddySeniorSetup()
    : version(addField("version", std::make_shared<JSONField<int>>(true, "version"))) {}

JSONEnterBuddySeniorCancel::JSONEnterBuddySeniorCancel()
    : version(addField("version", std::make_shared<JSONField<int>>(true, "version"))) {}

bool EnterBuddyIdentityChange::doSaveToDB(const SyncArgs& args, const JSONEnterBuddyIdentityChange& payload) {
    const std::uint32_t userNumber = payload.userNumber->value;
    // The payload field is unsigned while the table and the handler take a signed 32-bit identity,
    // so the value is converted in both methods.
    const auto identity = static_cast<std::int32_t>(payload.identity->value);
    AutoTransaction transaction(DBUser::getInstance());
    if (TEnterUserInfo::getInstance()->setIdentity(args.id, userNumber, identity)) return true;
    PARLO_LOG_AS(log::error, "parlo::manager::sync::enter::EnterBuddyIdentityChange::doSaveToDB")
        << "TEnterUserInfo setIdentity fail."
        << " enterId=" << args.id << ","
        << " userNumber=" << userNumber << ","
        << " identity=" << identity << ",";
    transaction.rollback();
    return false;
}

void EnterBuddyIdentityChange::doInvokeCallback(const SyncArgs& args,
                                                const JSONEnterBuddyIdentityChange& payload) {
    enterpriseHandler()->OnEnterMemberIdentiyUpdate(args.id, payload.userNumber->value,
                                                    static_cast<std::int32_t>(payload.identity->value));
}

bool EnterBuddyInfoModify::doSaveToDB(const SyncArgs&, const JSONEnterBuddyInfoModify& payload) {
    using Setter = bool (TEnterUserInfo::*)(std::uint32_t, std::uint32_t, const std::string&);
    // One line per optional text and the card setter that stores it. The setters must share one
    // signature, enterprise, user and text, for the loop to call them through the same pointer
    // type.
    const std::vector<std::pair<const common::JSONField<std::string>*, Setter>> fields{
        {payload.realName, &TEnterUserInfo::setRealName},
        {payload.officePhone, &TEnterUserInfo::setOfficePhone},
        {payload.officePhoneExt, &TEnterUserInfo::setOfficePhoneExt},
        {payload.fax, &TEnterUserInfo::setFax},
        {payload.email, &TEnterUserInfo::setEmail},
        {payload.mobile, &TEnterUserInfo::setMobile}};
    AutoTransaction transaction(DBUser::getInstance());
    const std::uint32_t enterId = payload.enterId->value;
    const std::uint32_t userNumber = payload.userNumber->value;
    auto* cards = TEnterUserInfo::getInstance();
    // A member without a card gets an empty one first, so that the setters have a row to write to.
    // The insert is tried only when the card is missing, and it falls under the same transaction
    // as the texts.
    bool stored = cards->isUserInEnter(enterId, userNumber) || cards->insert(enterId, userNumber);
    for (const auto& [field, setter] : fields) {
        if (!stored) break;
        // A text that was not carried counts as stored. With only email present, the other five
        // fields leave the flag true and setEmail alone decides it. A false result ends the loop
        // on the next pass, or after the last field, and leads to the rollback, which also undoes
        // a card inserted above.
        stored = !field->hasValue || (cards->*setter)(enterId, userNumber, field->value);
    }
    if (stored) return true;
    transaction.rollback();
    return false;
}

void EnterBuddyInfoModify::doInvokeCallback(const SyncArgs& args, const JSONEnterBuddyInfoModify& payload) {
    const std::uint32_t userNumber = payload.userNumber->value;
    enterpriseHandler()->OnEnterMemberUpdate(args.id, {userNumber});
    // Other members see the real name in their groups, so the group handler is told only if the
    // notice carried one. Without such a handler the group lookup is spared.
    if (!payload.realName->hasValue || !handlerMgr.getGroupSyncHandler()) return;
    std::list<std::uint32_t> groupIds;
    // A failed lookup costs only the group callbacks, since OnEnterMemberUpdate has already been
    // delivered.
    if (!TGroupMemberInfo::getInstance()->getGroupIdsByEnterUser(args.id, userNumber, groupIds)) {
        PARLO_LOG_AS(log::error, "parlo::manager::sync::enter::EnterBuddyInfoModify::doInvokeCallback")
            << "getGroupIdsByEnterUser failed."
            << " args.id=" << args.id << ","
            << " obj.userNumber.value=" << userNumber << ",";
        return;
    }
    for (const std::uint32_t groupId : groupIds) {
        // The handler is fetched and tested again on each pass, so one that was withdrawn during
        // an earlier callback is not called.
        const auto groupHandler = handlerMgr.getGroupSyncHandler();
        if (groupHandler) groupHandler->OnGroupMemberAliasChange(groupId, userNumber);
    }
}

bool EnterBuddyLeave::doSaveToDB(const SyncArgs& args, const JSONEnterBuddyLeave& payload) {
    constexpr const char* function = "parlo::manager::sync::enter::EnterBuddyLeave::doSaveToDB";
    const std::uint32_t userNumber = payload.userNumber->value;
    AutoTransaction transaction(DBUser::getInstance());
    // Once the logged-in user has left, nothing of the enterprise is kept, so deleteEnter replaces
    // the row-by-row removal below.
    if (isOwnUser(userNumber)) {
        if (enterpriseMgr.deleteEnter(args.id)) return true;
        PARLO_LOG_AS(log::error, function) << " enterId=" << args.id << ","
                                           << " deleteEnter failed";
        transaction.rollback();
        return false;
    }
    // The departments are read before the memberships go: their chains lose this member.
    std::list<types::DepartmentInfo> departments;
    std::vector<std::string> staleDeptIds;
    // A failed query is logged but does not stop the leave. The counts are then lowered just for
    // those departments that did get into the list.
    if (!TDepartmentInfo::getInstance()->queryUserDepartments(args.id, userNumber, departments, staleDeptIds))
        PARLO_LOG_AS(log::error, function) << "queryUserDepartments failed."
                                           << " enterId=" << args.id << ","
                                           << " userNumber=" << userNumber << ",";
    // Only result 1 aborts. A member whose card was never stored gives 2 and the memberships are
    // still removed, so a repeated leave succeeds. If removing the card fails, the second remove
    // is not tried.
    if (TEnterUserInfo::getInstance()->remove(args.id, userNumber) == removeFailed ||
        TDeptMemberInfo::getInstance()->remove(args.id, userNumber) == removeFailed) {
        transaction.rollback();
        return false;
    }
    // Takes the member off the count of each department found, the reverse of the addUsersCount
    // call with 1 when a member is added. A member found in three departments lowers three counts
    // by 1. The table wants the department id as UTF-8, hence the conversion.
    for (const types::DepartmentInfo& department : departments)
        TDepartmentInfo::getInstance()->addUsersCount(args.id, Utils::toUTF8(department.deptId), -1);
    return true;
}

void EnterBuddyLeave::doInvokeCallback(const SyncArgs& args, const JSONEnterBuddyLeave& payload) {
    // Follows the branch taken in doSaveToDB: for the logged-in user the enterprise itself is
    // gone, for another member only that member is.
    if (isOwnUser(payload.userNumber->value))
        enterpriseHandler()->OnEnterRemove({payload.enterId->value});
    else
        enterpriseHandler()->OnEnterMemberRemove(args.id, {payload.userNumber->value});
}

bool EnterBuddySeniorSetup::doSaveToDB(const SyncArgs&, const JSONEnterBuddySeniorSetup&) {
    return refuseSenior("parlo::manager::sync::enter::EnterBuddySeniorSetup::doSaveToDB");
}

void EnterBuddySeniorSetup::doInvokeCallback(const SyncArgs&, const JSONEnterBuddySeniorSetup&) {
    notImplemented();
}

bool EnterBuddySeniorCancel::doSaveToDB(const SyncArgs&, const JSONEnterBuddySeniorCancel&) {
    return refuseSenior("parlo::manager::sync::enter::EnterBuddySeniorCancel::doSaveToDB");
}

void EnterBuddySeniorCancel::doInvokeCallback(const SyncArgs&, const JSONEnterBuddySeniorCancel&) {}

}  // namespace parlo::manager::sync::enter
