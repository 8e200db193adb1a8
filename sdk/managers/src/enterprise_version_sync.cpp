/*
 * Brings the stored enterprises up to date with the versions the server reports.
 * startSyncLatestVersion takes the pending ids as deletions, full downloads and updates, handles
 * the first two locally and starts background requests for the updates. A change record goes
 * through syncVersionRecord, which lets applyRecord call the sync methods in a fixed order inside
 * one transaction. Field tables pair a presence test with a setter, so that values the server left
 * out stay as stored. Handlers are called after the commit, from what RecordNotices or the id sets
 * collected meanwhile.
 */
#include <functional>
#include <vector>

#include "enterprise_card_fields.h"
#include "parlo_base/account_mgr.h"
#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_managers/background_requests.h"
#include "parlo_managers/enterprise_mgr.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_contact_sync_info.h"
#include "parlo_tables/t_department_info.h"
#include "parlo_tables/t_dept_member_info.h"
#include "parlo_tables/t_enter_info.h"
#include "parlo_tables/t_enter_user_info.h"

namespace parlo::manager {
namespace {

using common::Utils;
using database::AutoTransaction;
using database::user::DBUser;
using database::user::TDepartmentInfo;
using database::user::TDeptMemberInfo;
using database::user::TEnterInfo;
using database::user::TEnterUserInfo;
using database::user::TSyncInfo;
using Info = enterprise_rpc::EnterInfo;
using Dept = enterprise_rpc::DepartmentInfo;
using Member = enterprise_rpc::DeptMemberInfo;

constexpr int removeFailed = 1;
constexpr unsigned module = SyncVersionMgr::enterprise;

// Drops the pending sync records of an enterprise once they are dealt with. A failure is logged
// but not passed on, so the caller carries on.
void dropRecords(std::uint32_t enterId) {
    if (TSyncInfo::getInstance()->remove(module, enterId, 0) == removeFailed)
        PARLO_LOG_AS(log::error, "parlo::manager::EnterpriseMgr::startSyncLatestVersion")
            << "remove sync failed."
            << " enterId=" << enterId << ",";
}

// One updatable field of a record. The id passed to write depends on the table: enterFields
// expects the enterprise id, memberFields the user id. Both are plain 32-bit numbers, so the types
// will not catch a mix-up.
template <class Record>
struct Field {
    std::function<bool(const Record&)> isSet;
    std::function<bool(std::uint32_t, const Record&)> write;
};

// Some numeric fields use -1 for "no change" even when their presence flag is set.
bool notMinusOne(int value) {
    return value != -1;
}

// Setters for an enterprise that is already stored, run in this order by updateEnterInfo.
// openInvitation, openInformation and state must also pass notMinusOne, so a 0 is written while a
// -1 leaves the stored value.
const std::vector<Field<Info>>& enterFields() {
    static const std::vector<Field<Info>> fields = {
        {[](const Info& i) { return i.__isset.sid; },
         [](std::uint32_t e, const Info& i) { return TEnterInfo::getInstance()->setSid(e, i.sid); }},
        {[](const Info& i) { return i.__isset.enterName; },
         [](std::uint32_t e, const Info& i) {
             return TEnterInfo::getInstance()->setEnterName(e, i.enterName);
         }},
        {[](const Info& i) { return i.__isset.shortName; },
         [](std::uint32_t e, const Info& i) {
             return TEnterInfo::getInstance()->setShortName(e, i.shortName);
         }},
        {[](const Info& i) { return i.__isset.userNumber; },
         [](std::uint32_t e, const Info& i) {
             return TEnterInfo::getInstance()->setUserId(e, static_cast<std::uint32_t>(i.userNumber));
         }},
        {[](const Info& i) { return i.__isset.telephone; },
         [](std::uint32_t e, const Info& i) {
             return TEnterInfo::getInstance()->setTelephone(e, i.telephone);
         }},
        {[](const Info& i) { return i.__isset.fax; },
         [](std::uint32_t e, const Info& i) { return TEnterInfo::getInstance()->setFax(e, i.fax); }},
        {[](const Info& i) { return i.__isset.address; },
         [](std::uint32_t e, const Info& i) { return TEnterInfo::getInstance()->setAddress(e, i.address); }},
        {[](const Info& i) { return i.__isset.postcode; },
         [](std::uint32_t e, const Info& i) {
             return TEnterInfo::getInstance()->setPostcode(e, i.postcode);
         }},
        {[](const Info& i) { return i.__isset.website; },
         [](std::uint32_t e, const Info& i) { return TEnterInfo::getInstance()->setWebsite(e, i.website); }},
        {[](const Info& i) { return i.__isset.industryId; },
         [](std::uint32_t e, const Info& i) {
             return TEnterInfo::getInstance()->setIndustryId(e, i.industryId);
         }},
        {[](const Info& i) { return i.__isset.synopsis; },
         [](std::uint32_t e, const Info& i) {
             return TEnterInfo::getInstance()->setSynopsis(e, i.synopsis);
         }},
        {[](const Info& i) { return i.__isset.openInvitation && notMinusOne(i.openInvitation); },
         [](std::uint32_t e, const Info& i) {
             return TEnterInfo::getInstance()->setOpenInvitation(e,
                                                                 static_cast<std::int32_t>(i.openInvitation));
         }},
        {[](const Info& i) { return i.__isset.openInformation && notMinusOne(i.openInformation); },
         [](std::uint32_t e, const Info& i) {
             return TEnterInfo::getInstance()->setOpenInformation(
                 e, static_cast<std::int32_t>(i.openInformation));
         }},
        {[](const Info& i) { return i.__isset.state && notMinusOne(i.state); },
         [](std::uint32_t e, const Info& i) {
             return TEnterInfo::getInstance()->setState(e, static_cast<std::int32_t>(i.state));
         }},
        {[](const Info& i) { return i.__isset.extend; },
         [](std::uint32_t e, const Info& i) { return TEnterInfo::getInstance()->setExtend(e, i.extend); }},
    };
    return fields;
}

// Department fields in update order, each with its failure line.
struct DeptField {
    std::function<bool(const Dept&)> isSet;
    // Returns false on failure, which makes syncDepartRecords log this row and stop.
    std::function<bool(std::uint32_t, const Dept&)> write;
    const char* failure;
    const char* valuePiece;
    // Called only after a failed write, to build the log line.
    std::function<std::string(const Dept&)> value;
};

const std::vector<DeptField>& deptFields() {
    static const std::vector<DeptField> fields = {
        {[](const Dept& d) { return d.__isset.deptName; },
         [](std::uint32_t e, const Dept& d) {
             return TDepartmentInfo::getInstance()->setDepartName(e, d.deptId, d.deptName);
         },
         "setDepartName failed.", " deptInfo.deptName=", [](const Dept& d) { return d.deptName; }},
        {[](const Dept& d) { return d.__isset.parentId; },
         [](std::uint32_t e, const Dept& d) {
             return TDepartmentInfo::getInstance()->setParentId(e, d.deptId, d.parentId);
         },
         "setParentId failed.", " deptInfo.parentId=", [](const Dept& d) { return d.parentId; }},
        {[](const Dept& d) { return d.__isset.sortNo; },
         [](std::uint32_t e, const Dept& d) {
             return TDepartmentInfo::getInstance()->setSortNo(e, d.deptId, d.sortNo);
         },
         "setSortNo failed.", " deptInfo.sortNo=", [](const Dept& d) { return std::to_string(d.sortNo); }},
        {[](const Dept& d) { return d.__isset.synopsis; },
         [](std::uint32_t e, const Dept& d) {
             // The failure text of this row is an empty string and not nullptr, because
             // syncDepartRecords streams it unchecked.
             return TDepartmentInfo::getInstance()->setSynopsis(e, d.deptId, d.synopsis);
         },
         "", " deptInfo.synopsis=", [](const Dept& d) { return d.synopsis; }},
    };
    return fields;
}

// Takes the enterprise and department ids from the membership itself, so a field goes to the row
// named by the member entry and not by the surrounding record.
const std::vector<Field<Member>>& memberFields() {
    static const std::vector<Field<Member>> fields = {
        {[](const Member& m) { return m.__isset.sortNo && notMinusOne(m.sortNo); },
         [](std::uint32_t u, const Member& m) {
             // sortNo is made unsigned here, so the -1 test in isSet has to come first; a -1 let
             // through would become 4294967295.
             return TDeptMemberInfo::getInstance()->setSortNo(static_cast<std::uint32_t>(m.enterId), m.deptId,
                                                              u, static_cast<std::uint32_t>(m.sortNo));
         }},
        {[](const Member& m) { return m.__isset.identity; },
         [](std::uint32_t u, const Member& m) {
             return TDeptMemberInfo::getInstance()->setIdentity(
                 static_cast<std::uint32_t>(m.enterId), m.deptId, u, static_cast<std::uint16_t>(m.identity));
         }},
        {[](const Member& m) { return m.__isset.position; },
         [](std::uint32_t u, const Member& m) {
             return TDeptMemberInfo::getInstance()->setPosition(static_cast<std::uint32_t>(m.enterId),
                                                                m.deptId, u, m.position);
         }},
        {[](const Member& m) { return m.__isset.extend; },
         [](std::uint32_t u, const Member& m) {
             return TDeptMemberInfo::getInstance()->setExtend(static_cast<std::uint32_t>(m.enterId), m.deptId,
                                                              u, m.extend);
         }},
    };
    return fields;
}

// The member-card fields in the order a change record applies them.
const std::vector<const enterprise_detail::CardField*>& recordCardFields() {
    // Holds pointers to the shared rows rather than copies; they stay valid because cardFields
    // returns a constant static vector.
    static const std::vector<const enterprise_detail::CardField*> fields = [] {
        const auto& all = enterprise_detail::cardFields();
        // realName, identity, staffid, officePhone, officePhoneExt, fax, email, mobile, state, extend
        return std::vector<const enterprise_detail::CardField*>{&all[7], &all[3], &all[8], &all[5], &all[6],
                                                                &all[2], &all[0], &all[4], &all[9], &all[1]};
    }();
    return fields;
}

std::shared_ptr<handler::IEnterpriseSyncHandle> syncHandle() {
    return handlerMgr.getEnterpriseSyncHandle();
}

std::list<std::uint32_t> listOf(const std::set<std::uint32_t>& ids) {
    return {ids.begin(), ids.end()};
}

// done also covers records that end early on purpose, so the caller commits what was written up to
// then.
enum class Applied { failed, done };

// The parts of a change record, in order; Applied::failed asks the caller to roll back.
Applied applyRecord(EnterpriseMgr& mgr, std::uint32_t enterId,
                    const enterprise_rpc::EnterVersionRecord& record, EnterpriseMgr::RecordNotices& notices) {
    const char* const where = "parlo::manager::EnterpriseMgr::syncVersionRecord";
    if (record.__isset.deleteUsers) {
        // Runs first so that the outcome for the account's own user is known before anything else
        // is written.
        if (!mgr.syncDeleteUsers(enterId, record.deleteUsers, notices)) {
            PARLO_LOG_AS(log::error, where) << "syncDeleteUsers failed.";
            return Applied::failed;
        }
        // The user left: the enterprise is gone, and the rest of the record would store it again.
        if (notices.selfLeft) return Applied::done;
    }
    // Enterprise data is applied even when the enterprise file has not been downloaded, so this
    // step stands before the download check.
    if (record.__isset.enterInfo && !mgr.updateEnterInfo(record.enterInfo)) {
        PARLO_LOG_AS(log::error, where) << "updateEnterInfo failed."
                                        << " record.enterInfo.enterId=" << record.enterInfo.enterId << ",";
        return Applied::failed;
    }
    // Without a downloaded file there is no base for member and department changes, so they are
    // skipped and the version stays as it was. The sync record goes all the same, and the
    // enterprise data written above is kept.
    if (TEnterInfo::getInstance()->getDownloadTime(enterId, 0) == 0) {
        PARLO_LOG_AS(log::warning, where) << " enterId=" << enterId << ","
                                          << " not download";
        TSyncInfo::getInstance()->remove(module, enterId, 0);
        return Applied::done;
    }
    // Cards precede the department records, so a new member's card is stored before the membership
    // that refers to it.
    if (record.__isset.enterUsers && !mgr.syncEnterUsers(enterId, record.enterUsers)) {
        PARLO_LOG_AS(log::error, where) << "syncEnterUsers failed."
                                        << " enterId=" << enterId << ",";
        return Applied::failed;
    }
    if (record.__isset.deptRecords && !mgr.syncDepartRecords(enterId, record.deptRecords, notices)) {
        PARLO_LOG_AS(log::error, where) << "syncDepartRecords failed";
        return Applied::failed;
    }
    // Departments are deleted after the department records are applied, so one that appears in
    // both ends up removed.
    if (record.__isset.deleteDepts && !mgr.syncDeleteDeparts(enterId, record.deleteDepts)) {
        PARLO_LOG_AS(log::error, where) << "syncDeleteDeparts failed";
        return Applied::failed;
    }
    // The version moves forward after the contents it stands for; a failure makes the caller roll
    // back both, so the stored version does not run ahead of the data.
    if (!TEnterInfo::getInstance()->setVersion(enterId, record.version)) {
        PARLO_LOG_AS(log::error, where) << "updateVersion failed. ";
        return Applied::failed;
    }
    TSyncInfo::getInstance()->remove(module, enterId, 0);
    return Applied::done;
}

}  // namespace

// Settles one round of enterprise sync. Take updates {5, 9} with only 5 stored: a change request
// starts for 5, the enterprise info is requested for 9, and 9 leaves the set with its sync records
// dropped. The module status then waits for the request for 5. With updates {9} alone the set ends
// up empty and the status is decided here at once.
bool EnterpriseMgr::startSyncLatestVersion() {
    PARLO_FUNCTION_TRACER();
    bool result = true;
    std::set<std::uint32_t> removed;
    std::set<std::uint32_t> marked;
    std::vector<std::uint32_t> changeRequests;
    bool counting = false;
    bool outstanding = false;
    bool committed = false;
    {
        AutoTransaction transaction(DBUser::getInstance());
        SyncInfoSets sets = syncVersionMgr.getSyncInfo(module);
        for (std::uint32_t id : sets.deletes) {
            // The first failed removal ends the loop and skips the full and update sets, so their
            // sync records are not dropped in this round.
            if (!removeEnter(id)) {
                PARLO_LOGE << "removeEnter failed.. "
                           << " enterId=" << id << ",";
                result = false;
                break;
            }
            removed.insert(id);
            dropRecords(id);
        }
        if (result) {
            for (std::uint32_t id : sets.fulls) {
                // A failed mark does not fail the round: the id is left out of the notice and
                // keeps its sync records.
                if (!setEnterNeedFull(id)) continue;
                marked.insert(id);
                dropRecords(id);
            }
            std::vector<std::uint32_t> stored;
            std::vector<std::uint32_t> unknown;
            for (std::uint32_t id : sets.updates)
                (TEnterInfo::getInstance()->isEnterExsits(id) ? stored : unknown).push_back(id);
            // The change requests' completions settle the status together, counted from here.
            counting = !stored.empty();
            if (counting) syncVersionMgr.countModuleCompletions(module);
            // The returned request ids are kept so that expectModuleCompletions can name the
            // requests whose completions count.
            for (std::uint32_t id : stored)
                changeRequests.push_back(backgroundRequests().syncEnterVersionRecords(id));
            // An enterprise that is not stored has no version to build changes on, so its basic
            // data is requested instead.
            for (std::uint32_t id : unknown) backgroundRequests().getEnterInfo(id, true);
            for (std::uint32_t id : unknown) {
                // The separate list makes this erase possible: removing ids from sets.updates
                // while iterating over it would invalidate the iterator.
                sets.updates.erase(id);
                dropRecords(id);
            }
        }
        outstanding = !sets.updates.empty();
        // Kept in a variable outside the block, because the transaction object is gone by the time
        // the status and the handlers need the result.
        committed = transaction.commit();
    }
    // Statuses and notices only after the commit: a status of 2 replays held notices, which
    // write the contacts database under the notice lock.
    if (counting)
        syncVersionMgr.expectModuleCompletions(module, changeRequests);
    else if (!outstanding)
        syncVersionMgr.setModuleSyncStatus(
            module, result && committed ? SyncVersionMgr::succeeded : SyncVersionMgr::failed);
    if (!committed) return false;
    // Also runs when a removal failed, since ids removed before the failure are committed and the
    // handler has to hear of them.
    notifySyncResult(marked, removed);
    return result;
}

bool EnterpriseMgr::syncVersionRecord(std::uint32_t enterId,
                                      const enterprise_rpc::EnterVersionRecord& record) {
    PARLO_FUNCTION_TRACER();
    // Collected while the record is applied and used after the commit, so the handler is not told
    // of changes that were rolled back.
    RecordNotices notices;
    {
        AutoTransaction transaction(DBUser::getInstance());
        if (applyRecord(*this, enterId, record, notices) == Applied::failed) {
            transaction.rollback();
            return false;
        }
        if (!transaction.commit()) return false;
    }
    const auto handle = syncHandle();
    // A missing handler is no failure: the record is already committed.
    if (!handle) return true;
    if (notices.selfLeft) handle->OnEnterRemove({enterId});
    // One call per entry, each with a single id, in the order the records came; a department
    // recorded twice is announced twice.
    for (const std::wstring& deptId : notices.updatedDepts) handle->OnEnterDeptUpdate(enterId, {deptId});
    return true;
}

// Runs inside the transaction of syncVersionRecord when called from applyRecord. A rollback here
// therefore also undoes what the surrounding record has written.
bool EnterpriseMgr::updateEnterInfo(const enterprise_rpc::EnterInfo& info) {
    PARLO_FUNCTION_TRACER();
    AutoTransaction transaction(DBUser::getInstance());
    const auto time = static_cast<std::uint64_t>(Utils::getNowMilliseconds());
    const auto enterId = static_cast<std::uint32_t>(info.enterId);
    // An unknown enterprise is saved whole; the field setters are kept for one that already has a
    // row.
    if (!TEnterInfo::getInstance()->isEnterExsits(enterId)) {
        if (TEnterInfo::getInstance()->save(info, time)) return transaction.commit();
        PARLO_LOGE << "save enter failed."
                   << " info.enterId=" << info.enterId << ",";
        return false;
    }
    for (const auto& field : enterFields()) {
        // Absent fields and successful writes pass on to the next row; the first failed setter
        // undoes the earlier ones.
        if (!field.isSet(info) || field.write(enterId, info)) continue;
        PARLO_LOGE << " enterId=" << enterId << ","
                   << " update failed.";
        transaction.rollback();
        return false;
    }
    // Stamped after the fields, so the new time stands for a complete update.
    TEnterInfo::getInstance()->setUpdateTime(enterId, time);
    return transaction.commit();
}

bool EnterpriseMgr::syncDeleteUsers(std::uint32_t enterId, const std::set<std::int32_t>& deleteUsers,
                                    RecordNotices& notices) {
    PARLO_FUNCTION_TRACER();
    PARLO_LOGI << "deleteUsers=" << Utils::setToString(deleteUsers);
    // If the account's own user is in the set, the whole enterprise goes and the other ids need no
    // handling: for account 12 and {7, 12} the loop below does not run.
    if (deleteUsers.count(accountMgr.getUserId()) != 0) {
        if (!removeEnter(enterId)) {
            PARLO_LOGE << "removeEnter failed. "
                       << " enterId=" << enterId << ",";
            return false;
        }
        // Tells applyRecord to stop and syncVersionRecord to report the enterprise as removed.
        notices.selfLeft = true;
        return true;
    }
    for (std::int32_t user : deleteUsers) {
        const auto userId = static_cast<std::uint32_t>(user);
        // A member is held in two tables, the card and the department memberships, and both
        // entries must go. On false the caller rolls back users removed earlier in the loop.
        if (TEnterUserInfo::getInstance()->remove(enterId, userId) == removeFailed ||
            TDeptMemberInfo::getInstance()->remove(enterId, userId) == removeFailed) {
            PARLO_LOGE << " enterId=" << enterId << ","
                       << " id=" << user << ","
                       << " remove failed!!";
            return false;
        }
    }
    return true;
}

// Opens no transaction of its own: on false, the cards already written are left for the caller to
// roll back.
bool EnterpriseMgr::syncEnterUsers(std::uint32_t enterId,
                                   const std::vector<enterprise_rpc::EnterUserInfo>& users) {
    for (const auto& card : users) {
        const auto userId = static_cast<std::uint32_t>(card.userNumber);
        // A stored card gets the changed fields and its update time is not set here; a new one is
        // saved with time 0, so isEnterUserNeedUpdate asks for a fresh copy later.
        if (TEnterUserInfo::getInstance()->isUserInEnter(enterId, userId)) {
            for (const enterprise_detail::CardField* field : recordCardFields()) {
                // Skips fields the record does not carry. For identity and state a value of -1
                // counts as not carried, whereas the same text in staffid is written, since that
                // row leaves minusOneAbsent false.
                if (!field->isSet(card) || (field->minusOneAbsent && field->value(card) == "-1")) continue;
                if (!field->write(enterId, userId, card)) return false;
            }
        } else if (!TEnterUserInfo::getInstance()->save(card, 0)) {
            PARLO_LOGE << "syncEnterUsers failed!!"
                       << " userId=" << card.userNumber << ",";
            return false;
        }
    }
    return true;
}

bool EnterpriseMgr::syncDepartRecords(std::uint32_t enterId,
                                      const std::vector<enterprise_rpc::DeptVersionRecord>& records,
                                      RecordNotices& notices) {
    // Within a record the department itself comes first, then its members, then the deletions, so
    // a user found in both lists ends up outside the department.
    for (const auto& record : records) {
        if (record.__isset.deptInfo) {
            const Dept& dept = record.deptInfo;
            // Existence decides between a field-by-field update, which keeps what the server left
            // out, and saving the department whole.
            if (TDepartmentInfo::getInstance()->isExistDept(enterId, dept.deptId)) {
                for (const DeptField& field : deptFields()) {
                    if (!field.isSet(dept) || field.write(enterId, dept)) continue;
                    PARLO_LOGE << field.failure << " enterId=" << enterId << ","
                               << " deptId=" << dept.deptId << "," << field.valuePiece << field.value(dept)
                               << ",";
                    return false;
                }
            } else if (!TDepartmentInfo::getInstance()->save(
                           dept, static_cast<std::uint64_t>(Utils::getNowMilliseconds()))) {
                PARLO_LOGE << "saveDepartmentInfo failed.";
                return false;
            }
            // Reached only when department data came along, so a record with nothing but member
            // changes leads to no department notice. The id is converted because the notices hold
            // wide strings.
            notices.updatedDepts.push_back(Utils::toUnicode(record.deptId));
        }
        const auto time = static_cast<std::uint64_t>(Utils::getNowMilliseconds());
        for (const Member& member : record.deptMembers) {
            const auto userId = static_cast<std::uint32_t>(member.userNumber);
            // The membership is looked up with the ids in the member entry, whereas the deletions
            // below use the enterprise and department of the record.
            if (TDeptMemberInfo::getInstance()->isUserInDepartment(static_cast<std::uint32_t>(member.enterId),
                                                                   member.deptId, userId)) {
                for (const auto& field : memberFields())
                    if (field.isSet(member) && !field.write(userId, member)) return false;
            } else if (!TDeptMemberInfo::getInstance()->save(member, time)) {
                PARLO_LOGE << "save failed...";
                return false;
            }
        }
        for (std::int32_t user : record.deletes) {
            // Names the department as well as the user, unlike syncDeleteUsers, so it is aimed at
            // this one membership and not at the card.
            if (TDeptMemberInfo::getInstance()->remove(enterId, record.deptId,
                                                       static_cast<std::uint32_t>(user)) == removeFailed) {
                PARLO_LOGE << " enterId=" << enterId << ","
                           << " deptId=" << record.deptId << ","
                           << " id=" << user << ","
                           << " remove failed.";
                return false;
            }
        }
    }
    return true;
}

bool EnterpriseMgr::syncDeleteDeparts(std::uint32_t enterId, const std::set<std::string>& deptIds) {
    for (const std::string& deptId : deptIds) {
        // Stops at the first failure; departments already removed come back through the rollback
        // in syncVersionRecord.
        if (TDepartmentInfo::getInstance()->remove(enterId, deptId) == removeFailed) {
            PARLO_LOGE << " enterId=" << enterId << ","
                       << " depId=" << deptId << ","
                       << "remove failed";
            return false;
        }
    }
    return true;
}

void EnterpriseMgr::notifySyncResult(const std::set<std::uint32_t>& fulls,
                                     const std::set<std::uint32_t>& deletes) {
    const auto handle = syncHandle();
    if (!handle) return;
    // Empty sets are not reported, so a call from here carries at least one id.
    if (!fulls.empty()) handle->OnEnterFullUpdate(listOf(fulls));
    if (!deletes.empty()) handle->OnEnterRemove(listOf(deletes));
}

}  // namespace parlo::manager
