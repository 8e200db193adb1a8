/*
 * Writes what the server sends about enterprises into the local tables: the enterprise list, a
 * whole enterprise file, and single cards, departments and memberships. The larger saves run in
 * one AutoTransaction and roll back when an essential step fails, so half a replacement is not
 * left behind. saveEnterFile first clears an enterprise's departments, memberships and cards, then
 * inserts the new ones with the totals from memberCounts. A stored time of 0 is the shared signal
 * for stale data: setEnterNeedFull sets it on purpose, and saveEnterUserInfo stores it for a new
 * card saved without a time.
 */
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "enterprise_card_fields.h"
#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_managers/enterprise_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_contact_sync_info.h"
#include "parlo_tables/t_department_info.h"
#include "parlo_tables/t_dept_member_info.h"
#include "parlo_tables/t_enter_info.h"
#include "parlo_tables/t_enter_user_info.h"
#include "parlo_tables/t_group_info.h"
#include "parlo_tables/t_user_info.h"

namespace parlo::manager {
namespace {

using common::Utils;
using database::AutoTransaction;
using database::user::DBUser;
using database::user::TDepartmentInfo;
using database::user::TDeptMemberInfo;
using database::user::TEnterInfo;
using database::user::TEnterUserInfo;
using database::user::TGroupInfo;
using database::user::TSyncInfo;
using database::user::TUserInfo;
using enterprise_detail::CardField;

constexpr int removeFailed = 1;
constexpr int enterpriseModule = 1;

std::uint64_t nowMilliseconds() {
    return static_cast<std::uint64_t>(Utils::getNowMilliseconds());
}

// Per department of the file (list order): the memberships in it and below it. Each membership
// climbs from its department to the root "0"; the server's ids may leave the file's departments
// or loop, so a climb ends at an unknown id (logged) and visits a department once.
std::vector<std::uint32_t> memberCounts(const enterprise_rpc::EnterFileInfoSearch& file) {
    struct Entry {
        // Points into the file's departments, which spares a string copy; the index is valid only
        // while that list is alive and unchanged.
        const std::string* parentId;
        std::size_t index;
    };
    std::vector<std::uint32_t> counts(file.depts.size(), 0);
    std::unordered_map<std::string, Entry> index;
    // emplace keeps the first entry for a repeated department id, so a later duplicate in the list
    // keeps a count of 0.
    for (std::size_t i = 0; i < file.depts.size(); ++i)
        index.emplace(file.depts[i].deptId, Entry{&file.depts[i].parentId, i});
    for (const auto& membership : file.deptUsers) {
        // Fresh for each membership, as it guards a single climb. With A under B and B under A, a
        // membership in A adds one to A and one to B, then stops when A comes up again.
        std::unordered_set<std::string> visited;
        const std::string* deptId = &membership.deptId;
        while (*deptId != "0" && visited.insert(*deptId).second) {
            const auto found = index.find(*deptId);
            if (found == index.end()) {
                PARLO_LOGW << "department outside the file."
                           << " enterId=" << file.enterId << ","
                           << " deptId=" << *deptId << ",";
                break;
            }
            // Counts memberships, not people. With A under "0" and B under A, two memberships in B
            // and one in A give A 3 and B 2; somebody listed in both departments adds two to A.
            ++counts[found->second.index];
            deptId = found->second.parentId;
        }
    }
    return counts;
}

}  // namespace

bool EnterpriseMgr::saveUserEnters(const std::vector<enterprise_rpc::EnterInfo>& enters,
                                   std::uint32_t masterEnterId, bool isClear) {
    PARLO_FUNCTION_TRACER();
    AutoTransaction transaction(DBUser::getInstance());
    PARLO_LOGI << " masterEnterId=" << masterEnterId << ","
               << " isClear=" << (isClear ? 1 : 0) << ",";
    // The master id is written inside the same transaction, so it does not change without the list
    // it belongs to.
    if (!setMasterEnter(masterEnterId)) {
        PARLO_LOGE << "setMasterEnter failed.";
        transaction.rollback();
        return false;
    }
    // Clearing empties these tables for every enterprise, so departments, memberships and cards go
    // too. Without it, stored enterprises missing from the new list stay.
    if (isClear) {
        const struct {
            std::function<bool()> clear;
            const char* failure;
        } tables[] = {
            {[] { return TEnterInfo::getInstance()->clear(); }, "TEnterInfo clear failed."},
            {[] { return TDepartmentInfo::getInstance()->clear(); }, "TDepartmentInfo clear failed."},
            {[] { return TDeptMemberInfo::getInstance()->clear(); }, "TDeptMemberInfo clear failed."},
            {[] { return TEnterUserInfo::getInstance()->clear(); }, "TEnterUserInfo clear failed."}};
        for (const auto& table : tables) {
            if (!table.clear()) {
                PARLO_LOGE << table.failure;
                transaction.rollback();
                return false;
            }
        }
    }
    // Taken once so that the whole list carries one update time.
    const std::uint64_t now = nowMilliseconds();
    for (const auto& info : enters) {
        PARLO_LOGI << " info.enterId=" << info.enterId << ","
                   << " info.enterName=" << info.enterName << ",";
        if (!TEnterInfo::getInstance()->save(info, now)) {
            PARLO_LOGE << "save failed. "
                       << " info.enterId=" << info.enterId << ",";
            transaction.rollback();
            return false;
        }
    }
    return transaction.commit();
}

bool EnterpriseMgr::saveEnterInfo(const enterprise_rpc::EnterInfo& info) {
    if (!TEnterInfo::getInstance()->save(info, nowMilliseconds())) {
        PARLO_LOGE << "saveEnterInfo failed."
                   << " info.enterId=" << info.enterId << ",";
        return false;
    }
    return true;
}

bool EnterpriseMgr::saveEnterFile(const enterprise_rpc::EnterFileInfoSearch& file) {
    PARLO_FUNCTION_TRACER();
    const auto enterId = static_cast<std::uint32_t>(file.enterId);
    const std::uint64_t now = nowMilliseconds();
    PARLO_LOGI << " enterId=" << enterId << ","
               << " updateTime=" << now << ",";
    AutoTransaction transaction(DBUser::getInstance());
    const struct {
        std::function<int()> remove;
        const char* failure;
    } removals[] = {
        {[&] { return TDepartmentInfo::getInstance()->remove(enterId); }, "delete department_info failed."},
        {[&] { return TDeptMemberInfo::getInstance()->remove(enterId); },
         "delete depart_menter_info failed."},
        {[&] { return TEnterUserInfo::getInstance()->remove(enterId); }, "delete enter_user_info failed."}};
    // Old rows go first, since the file describes the full state and a member who has left would
    // otherwise linger. The enterprise's own row is not removed; its version and download time are
    // set further down.
    for (const auto& removal : removals) {
        if (removal.remove() == removeFailed) {
            PARLO_LOGE << removal.failure << " enterId=" << enterId << ",";
            transaction.rollback();
            return false;
        }
    }
    // The counts line up with file.depts by index, so both must come from the same unchanged list.
    if (!TDepartmentInfo::getInstance()->insert(enterId, file.depts, memberCounts(file), now)) {
        PARLO_LOGE << "save info.depts failed..";
        transaction.rollback();
        return false;
    }
    if (!TDeptMemberInfo::getInstance()->insert(enterId, file.deptUsers, now)) {
        PARLO_LOGE << "save info.deptUsers failed..";
        transaction.rollback();
        return false;
    }
    if (!TEnterUserInfo::getInstance()->insert(enterId, file.users, now)) {
        PARLO_LOGE << "save info.users failed...";
        transaction.rollback();
        return false;
    }
    // Failures to set the version or the download time are only logged, and the file's contents
    // can still commit. If the download time stays 0, isEnterNeedDownload keeps reporting true and
    // the file can be fetched again.
    if (!TEnterInfo::getInstance()->setVersion(enterId, file.version)) PARLO_LOGE << "setVersion failed.";
    if (!TEnterInfo::getInstance()->setDownloadTime(enterId, now)) PARLO_LOGE << "updateDownloadTime failed.";
    // The full file supersedes pending changes for this enterprise, so its sync record is dropped
    // in the same transaction.
    TSyncInfo::getInstance()->remove(enterpriseModule, enterId, 0);
    {
        AutoTransaction publicData(DBUser::getInstance());
        if (!TUserInfo::getInstance()->saveUserInfoByEnterTree(file.userPublics, now)) {
            PARLO_LOGE << "save info.users failed.";
            publicData.rollback();
        }
    }
    // The nested rollback turns this commit into a rollback: then nothing of the call stays.
    return transaction.commit();
}

bool EnterpriseMgr::saveEnterUserInfo(const enterprise_rpc::EnterUserInfo& card, bool withUpdateTime) {
    // Zero ids are refused before the transaction opens, as a card needs both to be addressed.
    if (card.enterId == 0 || card.userNumber == 0) {
        PARLO_LOGW << "info error."
                   << " info.enterId=" << card.enterId << ","
                   << " info.userNumber=" << card.userNumber << ",";
        return false;
    }
    const auto enterId = static_cast<std::uint32_t>(card.enterId);
    const auto userId = static_cast<std::uint32_t>(card.userNumber);
    const std::uint64_t now = nowMilliseconds();
    AutoTransaction transaction(DBUser::getInstance());
    TEnterUserInfo* table = TEnterUserInfo::getInstance();
    // An existing card is merged: fields the server left out keep their stored values. An unknown
    // one is inserted whole at the end of the method.
    if (table->isUserInEnter(enterId, userId)) {
        for (const CardField& field : enterprise_detail::cardFields()) {
            // Goes on after an absent field or a successful write, so the lines below run for a
            // failed setter and undo the fields already written.
            if (!field.isSet(card) || field.write(enterId, userId, card)) continue;
            PARLO_LOGE << (field.failure ? field.failure : "") << " info.enterId=" << card.enterId << ","
                       << " info.userNumber=" << card.userNumber << "," << field.valuePiece
                       << field.value(card) << ",";
            PARLO_LOGE << "rollback.";
            transaction.rollback();
            return false;
        }
        // A failed time update is logged but does not undo the card; the fields written above
        // still go to the commit.
        if (withUpdateTime && !table->setUpdateTime(enterId, userId, now)) {
            PARLO_LOGE << "set updateTime fail."
                       << " info.enterId=" << card.enterId << ","
                       << " info.userNumber=" << card.userNumber << ","
                       << " now_time=" << now << ",";
        }
        return transaction.commit();
    }
    // Storing 0 keeps the new card due for a refresh, because isEnterUserNeedUpdate reads 0 as not
    // yet updated.
    if (table->save(card, withUpdateTime ? now : 0)) return transaction.commit();
    PARLO_LOGE << "save fail."
               << " info.enterId=" << card.enterId << ","
               << " info.userNumber=" << card.userNumber << ",";
    PARLO_LOGE << "rollback.";
    transaction.rollback();
    return false;
}

bool EnterpriseMgr::saveDepartmentInfo(const enterprise_rpc::DepartmentInfo& department) {
    return TDepartmentInfo::getInstance()->save(department, nowMilliseconds());
}

bool EnterpriseMgr::saveDeptMemberInfo(const enterprise_rpc::DeptMemberInfo& membership) {
    return TDeptMemberInfo::getInstance()->save(membership, nowMilliseconds());
}

bool EnterpriseMgr::setEnterNeedFull(std::uint32_t enterId) {
    TEnterInfo* enters = TEnterInfo::getInstance();
    // Zeroing both times makes a known enterprise look as if it had not been downloaded. No
    // transaction is opened here, so a later failure can leave earlier steps in place unless the
    // caller has one open.
    if (enters->isEnterExsits(enterId)) {
        if (!enters->setUpdateTime(enterId, 0)) {
            PARLO_LOGE << " enterId=" << enterId << ","
                       << " update time failed.";
            return false;
        }
        if (!enters->setDownloadTime(enterId, 0)) {
            PARLO_LOGE << " enterId=" << enterId << ","
                       << " setDownloadTime failed.";
            return false;
        }
    } else if (!enters->insertEnter(enterId)) {
        PARLO_LOGE << " enterId=" << enterId << ","
                   << " insert enter failed.";
        return false;
    }
    // The enterprise's groups are marked as well; if this fails the method reports false although
    // the enterprise row has already been changed.
    if (!TGroupInfo::getInstance()->setGroupNeedDownloadByEnter(enterId)) {
        PARLO_LOGE << " enterId=" << enterId << ","
                   << " setGroupNeedDownloadByEnter failed.";
        return false;
    }
    return true;
}

}  // namespace parlo::manager
