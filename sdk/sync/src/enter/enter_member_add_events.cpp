/*
 * Stores notices that a member joined an enterprise or that an enterprise must be fetched again in
 * full, and reports them to the enterprise handler. A joining member takes one of two paths: for
 * the logged-in user the enterprise itself is saved, for somebody else saveMemberships writes the
 * department rows and the member's card. The department rows are also collected in deptMembers,
 * which carries them from doSaveToDB to doInvokeCallback. The callback therefore has to follow the
 * save of the same notice, before another save on that object clears the list.
 */
#include "parlo_sync/enter/enter_member_add_events.h"

#include <memory>

#include "enter_event_support.h"
#include "parlo_core/log.h"
#include "parlo_schema_convert/schema_convertor.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_department_info.h"
#include "parlo_tables/t_dept_member_info.h"
#include "parlo_tables/t_enter_info.h"
#include "parlo_tables/t_enter_user_info.h"

namespace parlo::manager::sync::enter {

using common::JSONField;
using common::SchemaConvertor;
using database::AutoTransaction;
using database::user::DBUser;
using database::user::TDepartmentInfo;
using database::user::TDeptMemberInfo;
using database::user::TEnterInfo;
using database::user::TEnterUserInfo;
namespace enterprise_rpc = database::user::enterprise_rpc;

namespace {

constexpr const char* buddyAddFunction = "parlo::manager::sync::enter::EnterBuddyAdd::doSaveToDB";

}  // namespace

JSONEnterAllModify::JSONEnterAllModify()
    : enterId(addField("enterId", std::make_shared<JSONField<unsigned int>>(true, "enterId"))),
      version(addField("version", std::make_shared<JSONField<int>>(true, "version"))) {}

JSONJSONEnterBuddyAddItem::JSONJSONEnterBuddyAddItem()
    : deptId(addField("deptId", std::make_shared<JSONField<std::string>>(true, "deptId"))),
      sortNo(addField("sortNo", std::make_shared<JSONField<unsigned int>>(true, "sortNo"))),
      identity(addField("identity", std::make_shared<JSONField<unsigned int>>(false, "identity"))),
      position(addField("position", std::make_shared<JSONField<std::string>>(false, "position"))) {}

JSONEnterBuddyAdd::JSONEnterBuddyAdd()
    : enterId(addField("enterId", std::make_shared<JSONField<unsigned int>>(true, "enterId"))),
      userNumber(addField("userNumber", std::make_shared<JSONField<unsigned int>>(true, "userNumber"))),
      depts(addField("depts",
                     std::make_shared<JSONField<std::vector<JSONJSONEnterBuddyAddItem>>>(false, "depts"))),
      version(addField("version", std::make_shared<JSONField<int>>(true, "version"))) {}

bool EnterAllModify::doSaveToDB(const SyncArgs& args, const JSONEnterAllModify&) {
    constexpr const char* function = "parlo::manager::sync::enter::EnterAllModify::doSaveToDB";
    AutoTransaction transaction(DBUser::getInstance());
    auto* enterprises = TEnterInfo::getInstance();
    if (!enterprises->isEnterExsits(args.id)) {
        PARLO_LOG_AS(log::warning, function) << " enterId=" << args.id << ","
                                             << " not exists";
        // An enterprise that is not stored has no times to reset, so the notice counts as handled
        // and only a warning is logged.
        return true;
    }
    // Update time 0 asks for the profile again, download time 0 for the directory.
    if (enterprises->setUpdateTime(args.id, 0) && enterprises->setDownloadTime(args.id, 0)) return true;
    PARLO_LOG_AS(log::error, function) << "TEnterInfo setUpdateTime or setDownloadTime fail."
                                       << " enterId=" << args.id << ",";
    return false;
}

void EnterAllModify::doInvokeCallback(const SyncArgs& args, const JSONEnterAllModify&) {
    enterpriseHandler()->OnEnterFullUpdate({args.id});
}

bool EnterBuddyAdd::doSaveToDB(const SyncArgs& args, const JSONEnterBuddyAdd& payload) {
    // Drops what an earlier notice may have left, so that a failed save or the own-user path
    // leaves the list empty and the callback reports no department members.
    deptMembers.clear();
    const std::uint32_t userNumber = payload.userNumber->value;
    if (!isOwnUser(userNumber)) return saveMemberships(args, payload);

    AutoTransaction transaction(DBUser::getInstance());
    enterprise_rpc::EnterInfo enterprise;
    // The Thrift setter is used rather than plain assignment because it also raises the __isset
    // flag when the field is optional.
    enterprise.__set_enterId(static_cast<std::int32_t>(args.id));
    if (TEnterInfo::getInstance()->save(enterprise, 0)) return true;
    PARLO_LOG_AS(log::error, buddyAddFunction) << "TEnterInfo::getInstance().save fail. "
                                               << " enterId=" << args.id << ","
                                               << " userNumber=" << userNumber << ",";
    transaction.rollback();
    return false;
}

// Writes all departments of the notice in one transaction: if any of them fails, none is kept. The
// converted rows gather in a local list and reach deptMembers only after the whole loop has
// succeeded.
bool EnterBuddyAdd::saveMemberships(const SyncArgs& args, const JSONEnterBuddyAdd& payload) {
    AutoTransaction transaction(DBUser::getInstance());
    const std::uint32_t userNumber = payload.userNumber->value;
    const std::uint64_t now = nowMilliseconds();
    std::list<types::DeptMemberInfo> stored;
    // Logs, rolls back and returns false, so a failing step can leave the function with a single
    // return statement.
    const auto fail = [&](const char* what) {
        PARLO_LOG_AS(log::error, buddyAddFunction) << what << " enterId=" << args.id << ","
                                                   << " userNumber=" << userNumber << ",";
        transaction.rollback();
        return false;
    };
    for (const JSONJSONEnterBuddyAddItem& item : payload.depts->value) {
        enterprise_rpc::DeptMemberInfo membership;
        membership.__set_enterId(static_cast<std::int32_t>(args.id));
        membership.__set_deptId(item.deptId->value);
        membership.__set_userNumber(static_cast<std::int32_t>(userNumber));
        membership.__set_sortNo(static_cast<std::int32_t>(item.sortNo->value));
        membership.__set_identity(static_cast<std::int16_t>(item.identity->value));
        membership.__set_position(item.position->value);
        membership.__set_extend("");
        enterprise_rpc::EnterUserInfo card;
        card.__set_enterId(static_cast<std::int32_t>(args.id));
        card.__set_userNumber(static_cast<std::int32_t>(userNumber));
        stored.push_back(SchemaConvertor::From(membership));

        // Has to be asked before the save below, after which the member would be found in the
        // department. It keeps a repeated notice from counting twice: for a member already in A
        // and new in B, both rows are saved but only B's count rises by 1.
        const bool isNew =
            !TDeptMemberInfo::getInstance()->isUserInDepartment(args.id, item.deptId->value, userNumber);
        // The membership is stamped with the time taken before the loop, the same for all
        // departments, while the card is saved with 0.
        if (!TDeptMemberInfo::getInstance()->save(membership, now) ||
            !TEnterUserInfo::getInstance()->save(card, 0))
            return fail("TDeptMemberInfo or TEnterUserInfo save info fail.");
        if (isNew && !TDepartmentInfo::getInstance()->addUsersCount(args.id, item.deptId->value, 1))
            return fail("addUsersCount add count fail.");
    }
    deptMembers = std::move(stored);
    return true;
}

void EnterBuddyAdd::doInvokeCallback(const SyncArgs& args, const JSONEnterBuddyAdd& payload) {
    enterpriseHandler()->OnEnterMemberAdd(args.id, {payload.userNumber->value});
    // The list is empty when the logged-in user joined or when the notice named no departments,
    // and then only OnEnterMemberAdd is called.
    if (!deptMembers.empty()) enterpriseHandler()->OnEnterDeptMemberAdd(args.id, deptMembers);
    deptMembers.clear();
}

}  // namespace parlo::manager::sync::enter
