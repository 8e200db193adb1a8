#include "parlo_tables/t_dept_member_info.h"

#include "field_value.h"
#include "id_condition.h"
#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_database/sql_result.h"
#include "parlo_database/statement.h"
#include "parlo_tables/t_department_info.h"
#include "parlo_tables/uint64.h"
#include "row_writes.h"
#include "sql_error_text.h"

namespace parlo::database::user {
namespace {

using common::Utils;

// The stored extend survives: the sub-select reads it before the row is replaced.
constexpr char kKeepingSave[] =
    "insert or replace into dept_member_info values(?1, ?2, ?3, ?4, ?5, ?6,(select extend from dept_member_info "
    "where enter_id=?1 and dept_id=?2 and user_id=?3),?7)";

// UNION ends the downward walk where cyclic parent links would repeat a department.
constexpr char kSubtreeMembers[] =
    "with recursive dept(enter_id,dept_id,dept_name,parent_id,sort_no,synopsis,extend,user_count) as (\n\t"
    "select enter_id,dept_id,dept_name,parent_id,sort_no,synopsis,extend,user_count from department_info as d "
    "where enter_id=?1 and dept_id=?2\n\t"
    "union\n\t"
    "select d.enter_id,d.dept_id,d.dept_name,d.parent_id,d.sort_no,d.synopsis,d.extend,d.user_count from "
    "department_info as d\n\t"
    "inner join dept on dept.enter_id=d.enter_id and dept.dept_id=d.parent_id\n\t"
    ") select dm.user_id,dm.sort_no,dm.identity,dm.position,dm.extend from dept as d\n\t"
    "left join dept_member_info as dm on dm.enter_id=d.enter_id and dm.dept_id=d.dept_id";

FieldRow memberRow(TBase& table, std::uint32_t enterId, const std::string& deptId, std::uint32_t userId) {
    return FieldRow{table,
                    "dept_member_info",
                    {{"enter_id", " enterId="}, {"user_id", " userId="}},
                    {enterId, userId},
                    {{"dept_id", " deptId="}},
                    {deptId}};
}

void bindKeys(sqlite::Statement& statement, std::uint32_t enterId, const std::string& deptId,
              std::uint32_t userId) {
    statement.bind(1, static_cast<unsigned int>(enterId));
    statement.bind(2, deptId);
    statement.bind(3, static_cast<unsigned int>(userId));
}

}  // namespace

TDeptMemberInfo* TDeptMemberInfo::getInstance() {
    static TDeptMemberInfo instance;
    return &instance;
}

bool TDeptMemberInfo::save(const DeptMemberRecord& record, std::uint64_t updateTime) {
    return writeRow(
        [&] {
            auto statement = compileCachedSQL(kKeepingSave);
            bindKeys(*statement, record.enterId, record.deptId, record.userNumber);
            statement->bind(4, static_cast<unsigned int>(record.sortNo));
            statement->bind(5, static_cast<unsigned int>(record.identity));
            statement->bind(6, record.position);
            statement->bind(7, common::Uint64(updateTime).bound());
            return statement;
        },
        {PARLO_FUNCTION_NAME(), " info.enterId=" + std::to_string(record.enterId) +
                                    ", info.deptId=" + record.deptId +
                                    ", info.userNumber=" + std::to_string(record.userNumber) + ","},
        " TDeptMemberInfo save failed...");
}

bool TDeptMemberInfo::save(const enterprise_rpc::DeptMemberInfo& info, std::uint64_t updateTime) {
    return writeRow(
        [&] {
            auto statement = compileCachedSQL("replace into dept_member_info values(?, ?, ?, ?, ?, ?, ?, ?)");
            statement->bind(1, info.enterId);
            statement->bind(2, info.deptId);
            statement->bind(3, info.userNumber);
            statement->bind(4, info.sortNo);
            statement->bind(5, static_cast<int>(info.identity));
            statement->bind(6, info.position);
            statement->bind(7, info.extend);
            statement->bind(8, common::Uint64(updateTime).bound());
            return statement;
        },
        {PARLO_FUNCTION_NAME(), " info.deptId=" + info.deptId + ","}, "save failed...");
}

bool TDeptMemberInfo::save(std::uint32_t enterId, const std::string& deptId,
                           const std::vector<enterprise_rpc::DepartmentUserTree>& members,
                           std::uint64_t updateTime) {
    try {
        auto statement = compileCachedSQL(kKeepingSave);
        std::size_t changedRows = 0;
        for (const enterprise_rpc::DepartmentUserTree& member : members) {
            statement->bind(1, static_cast<unsigned int>(enterId));
            statement->bind(2, deptId);
            statement->bind(3, member.userNumber);
            statement->bind(4, member.sortNo);
            statement->bind(5, static_cast<int>(member.identity));
            statement->bind(6, member.position);
            statement->bind(7, common::Uint64(updateTime).bound());
            const int changed = statement->execDML();
            if (changed > 0)
                changedRows += static_cast<std::size_t>(changed);
            else
                PARLO_LOGE << "save dept_member_info failed.  enterId=" << enterId << ","
                           << " departId=" << deptId << ","
                           << " updateTime=" << updateTime << ",";
        }
        if (changedRows != members.size())
            PARLO_LOGE << " changedRows=" << changedRows << ","
                       << " != "
                       << " members.size()=" << members.size() << ",";
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ","
                   << " departId=" << deptId << ","
                   << " updateTime=" << updateTime << ",";
        return false;
    }
}

bool TDeptMemberInfo::insert(std::uint32_t enterId,
                             const std::vector<enterprise_rpc::DeptMemberInfo>& members,
                             std::uint64_t updateTime) {
    if (members.empty()) return true;
    return writeRows(
        [&] {
            return compileSQL(
                "insert into dept_member_info(enter_id,dept_id,user_id,sort_no,identity,position,update_time) "
                "values(?, ?, ?, ?, ?, ?, ?)");
        },
        members,
        [&](sqlite::Statement& statement, const enterprise_rpc::DeptMemberInfo& info) {
            statement.bind(1, static_cast<unsigned int>(enterId));
            statement.bind(2, info.deptId);
            statement.bind(3, info.userNumber);
            statement.bind(4, info.sortNo);
            statement.bind(5, static_cast<int>(info.identity));
            statement.bind(6, info.position);
            statement.bind(7, common::Uint64(updateTime).bound());
        },
        [&](log::RecordStream& line, const enterprise_rpc::DeptMemberInfo& info) {
            line << " enterId=" << enterId << ","
                 << " info.deptId=" << info.deptId << ","
                 << " updateTime=" << updateTime << ",";
        },
        {PARLO_FUNCTION_NAME(),
         " enterId=" + std::to_string(enterId) + "," + " updateTime=" + std::to_string(updateTime) + ",", log::error,
         "save dept_member_info failed. "});
}

int TDeptMemberInfo::removeWhere(const char* sql, std::uint32_t enterId, const std::string* deptId,
                                 const std::uint32_t* userId) {
    const bool wholeEnterprise = deptId == nullptr && userId == nullptr;
    std::string keys = " enterId=" + std::to_string(enterId) + ",";
    if (!wholeEnterprise)
        keys += " deptId=" + (deptId ? *deptId : std::string()) +
                ", userId=" + std::to_string(userId ? *userId : 0) + ",";
    const RowLine none{log::warning, "", " not exists!!"};
    const RowLine removed{log::info, "delete dept_member_info changed is row ", "", false};
    return removeRows(
        *this, sql,
        [&](sqlite::Statement& statement) {
            int index = 1;
            statement.bind(index++, static_cast<unsigned int>(enterId));
            if (deptId != nullptr) statement.bind(index++, *deptId);
            if (userId != nullptr) statement.bind(index++, static_cast<unsigned int>(*userId));
        },
        {PARLO_FUNCTION_NAME(), keys}, wholeEnterprise ? nullptr : &none,
        wholeEnterprise ? &removed : nullptr);
}

int TDeptMemberInfo::remove(std::uint32_t enterId) {
    return removeWhere("delete from dept_member_info where enter_id=?", enterId, nullptr, nullptr);
}

int TDeptMemberInfo::remove(std::uint32_t enterId, const std::string& deptId) {
    return removeWhere("delete from dept_member_info where enter_id=? and dept_id=?", enterId, &deptId,
                       nullptr);
}

int TDeptMemberInfo::remove(std::uint32_t enterId, const std::string& deptId, std::uint32_t userId) {
    const int result =
        removeWhere("delete from dept_member_info where enter_id=? and dept_id=? and user_id=?", enterId,
                    &deptId, &userId);
    if (result == 0) TDepartmentInfo::getInstance()->addUsersCount(enterId, deptId, -1);
    return result;
}

int TDeptMemberInfo::remove(std::uint32_t enterId, std::uint32_t userId) {
    return removeWhere("delete from dept_member_info where enter_id=? and user_id=?", enterId, nullptr,
                       &userId);
}

bool TDeptMemberInfo::clear() {
    try {
        const int deleted = compileSQL("delete from dept_member_info")->execDML();
        PARLO_LOGI << " deleteRows=" << deleted;
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

bool TDeptMemberInfo::isUserInDepartment(std::uint32_t enterId, const std::string& deptId,
                                         std::uint32_t userId) {
    try {
        auto statement = compileSQL(
            "select * from dept_member_info as member where enter_id=? and dept_id=? and user_id=?");
        bindKeys(*statement, enterId, deptId, userId);
        return !statement->query()->eof();
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ","
                   << " deptId=" << deptId << ","
                   << " userId=" << userId << ",";
        return false;
    }
}

std::map<std::uint32_t, std::uint64_t> TDeptMemberInfo::getUpdateTime(
    std::uint32_t enterId, const std::string& deptId, const std::vector<std::uint32_t>& userIds) {
    std::map<std::uint32_t, std::uint64_t> times;
    std::string sql = "select user_id, update_time from dept_member_info where enter_id=? and dept_id=?";
    if (!userIds.empty()) sql += " and (" + idCondition("user_id", userIds) + ")";
    try {
        auto statement = compileSQL(sql);
        statement->bind(1, static_cast<unsigned int>(enterId));
        statement->bind(2, deptId);
        for (auto row = statement->query(); !row->eof(); row->nextRow())
            times[row->getUInt(0)] = static_cast<std::uint64_t>(row->getInt64(1));
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ","
                   << " deptId=" << deptId << ",";
        times.clear();
    }
    return times;
}

std::shared_ptr<enterprise_rpc::DeptMemberInfo> TDeptMemberInfo::query(std::uint32_t enterId,
                                                                       const std::string& deptId,
                                                                       std::uint32_t userId) {
    try {
        auto statement =
            compileSQL("select * from dept_member_info where enter_id=? and dept_id=? and user_id=?;");
        bindKeys(*statement, enterId, deptId, userId);
        auto row = statement->query();
        if (row->eof()) {
            PARLO_LOGW << " enterId=" << enterId << ","
                       << " not exists!!";
            return nullptr;
        }
        auto info = std::make_shared<enterprise_rpc::DeptMemberInfo>();
        info->enterId = static_cast<std::int32_t>(enterId);
        info->deptId = deptId;
        info->__set_userNumber(static_cast<std::int32_t>(userId));
        info->__set_identity(static_cast<std::int16_t>(row->getInt(4)));
        info->__set_position(row->getString(5));
        info->__set_extend(row->getString(6));
        return info;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ","
                   << " deptId=" << deptId << ","
                   << " userId=" << userId << ",";
        return nullptr;
    }
}

bool TDeptMemberInfo::query(std::uint32_t enterId, const std::string& deptId, std::uint32_t userId,
                            types::DeptMemberInfo& member) {
    try {
        auto statement =
            compileSQL("select * from dept_member_info where enter_id=? and dept_id=? and user_id=?;");
        bindKeys(*statement, enterId, deptId, userId);
        auto row = statement->query();
        if (row->eof()) {
            PARLO_LOGW << " enterId=" << enterId << ","
                       << " departId=" << deptId << ","
                       << " uId=" << userId << ","
                       << " not exists!!";
            return false;
        }
        member.enterId = enterId;
        member.deptId = Utils::toUnicode(deptId);
        member.userNumber = userId;
        member.sortNo = row->getUInt(3);
        member.identity = static_cast<std::uint16_t>(row->getInt(4));
        member.position = row->getWString(5);
        member.extend = row->getWString(6);
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ","
                   << " deptId=" << deptId << ","
                   << " userId=" << userId << ",";
        return false;
    }
}

bool TDeptMemberInfo::queryDeptMembers(std::uint32_t enterId, const std::string& deptId, bool recursive,
                                       std::list<types::DeptMemberInfo>& members) {
    if (enterId == 0 || deptId.empty()) {
        PARLO_LOGE << " enterId=" << enterId << ","
                   << " deptId=" << deptId << ",";
        return false;
    }
    if (recursive && deptId == "0") return queryFull(enterId, members);
    try {
        auto statement = compileSQL(
            recursive ? kSubtreeMembers
                      : "select user_id,sort_no,identity,position,extend from dept_member_info where "
                        "enter_id=?1 and dept_id=?2");
        statement->bind(1, static_cast<unsigned int>(enterId));
        statement->bind(2, deptId);
        const std::wstring wideDeptId = Utils::toUnicode(deptId);
        for (auto row = statement->query(); !row->eof(); row->nextRow()) {
            if (row->getUInt(0) == 0) continue;  // a department without members
            types::DeptMemberInfo member;
            member.enterId = enterId;
            member.deptId = wideDeptId;
            member.userNumber = row->getUInt(0);
            member.sortNo = row->getUInt(1);
            member.identity = static_cast<std::uint16_t>(row->getInt(2));
            member.position = row->getWString(3);
            member.extend = row->getWString(4);
            members.push_back(std::move(member));
        }
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ","
                   << " deptId=" << deptId << ",";
        return false;
    }
}

bool TDeptMemberInfo::queryDeptMemberTreeInfo(std::uint32_t enterId, const std::string& deptId,
                                              std::list<types::DeptMemberTreeInfo>& members) {
    if (enterId == 0 || deptId.empty()) {
        PARLO_LOGE << " enterId=" << enterId << ","
                   << " deptId=" << deptId << ",";
        return false;
    }
    try {
        auto statement = compileSQL(
            "SELECT * FROM (\n\t"
            "SELECT enter_id, dept_id, user_id, sort_no, identity, position, extend FROM dept_member_info WHERE "
            "enter_id=?1 AND dept_id=?2\n\t"
            ") AS a inner join enter_user_info AS b ON a.enter_id=b.enter_id AND a.user_id=b.user_id ORDER BY "
            "a.sort_no");
        statement->bind(1, static_cast<unsigned int>(enterId));
        statement->bind(2, deptId);
        const std::wstring wideDeptId = Utils::toUnicode(deptId);
        for (auto row = statement->query(); !row->eof(); row->nextRow()) {
            types::DeptMemberTreeInfo entry;
            entry.userId = row->getUInt(2);
            entry.member.enterId = enterId;
            entry.member.deptId = wideDeptId;
            entry.member.userNumber = entry.userId;
            entry.member.sortNo = row->getUInt(3);
            entry.member.identity = static_cast<std::uint16_t>(row->getInt(4));
            entry.member.position = row->getWString(5);
            entry.member.extend = row->getWString(6);
            types::EnterUserInfo& card = entry.enterUser;
            card.enterId = enterId;
            card.userNumber = entry.userId;
            card.realName = row->getWString(9);
            card.identity = static_cast<types::BuddyIdentity>(row->getInt(10));
            card.staffid = row->getWString(11);
            card.officePhone = row->getWString(12);
            card.officePhoneExt = row->getWString(13);
            card.fax = row->getWString(14);
            card.email = row->getWString(15);
            card.mobile = row->getWString(16);
            card.state = static_cast<types::UserState>(row->getInt(17));
            card.extend = row->getWString(18);
            entry.publicInfo.userNumber = entry.userId;
            members.push_back(std::move(entry));
        }
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ","
                   << " deptId=" << deptId << ",";
        return false;
    }
}

bool TDeptMemberInfo::queryFull(std::uint32_t enterId, std::list<types::DeptMemberInfo>& members) {
    PARLO_FUNCTION_TRACER();
    try {
        auto statement = compileSQL(
            "select dept_id,user_id,sort_no,identity,position,extend from dept_member_info where enter_id=?");
        statement->bind(1, static_cast<unsigned int>(enterId));
        for (auto row = statement->query(); !row->eof(); row->nextRow()) {
            types::DeptMemberInfo member;
            member.enterId = enterId;
            member.deptId = row->getWString(0);
            member.userNumber = row->getUInt(1);
            member.sortNo = row->getUInt(2);
            member.identity = static_cast<std::uint16_t>(row->getInt(3));
            member.position = row->getWString(4);
            member.extend = row->getWString(5);
            members.push_back(std::move(member));
        }
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ",";
        return false;
    }
}

bool TDeptMemberInfo::setSortNo(std::uint32_t enterId, const std::string& deptId, std::uint32_t userId,
                                std::uint32_t value) {
    return updateFieldValue(memberRow(*this, enterId, deptId, userId), "sort_no", value);
}
std::uint32_t TDeptMemberInfo::getSortNo(std::uint32_t enterId, const std::string& deptId,
                                         std::uint32_t userId, std::uint32_t defaultValue) {
    return static_cast<std::uint32_t>(
        queryFieldValue(memberRow(*this, enterId, deptId, userId), "sort_no", std::int64_t{defaultValue}));
}
bool TDeptMemberInfo::setIdentity(std::uint32_t enterId, const std::string& deptId, std::uint32_t userId,
                                  std::uint16_t value) {
    return updateFieldValue(memberRow(*this, enterId, deptId, userId), "identity", std::int32_t{value});
}
std::uint16_t TDeptMemberInfo::getIdentity(std::uint32_t enterId, const std::string& deptId,
                                           std::uint32_t userId, std::uint16_t defaultValue) {
    return static_cast<std::uint16_t>(
        queryFieldValue(memberRow(*this, enterId, deptId, userId), "identity", std::int64_t{defaultValue}));
}
bool TDeptMemberInfo::setPosition(std::uint32_t enterId, const std::string& deptId, std::uint32_t userId,
                                  const std::string& value) {
    return updateFieldValue(memberRow(*this, enterId, deptId, userId), "position", value);
}
std::string TDeptMemberInfo::getPosition(std::uint32_t enterId, const std::string& deptId,
                                         std::uint32_t userId, const char* defaultValue) {
    return queryFieldValue(memberRow(*this, enterId, deptId, userId), "position", defaultValue);
}
bool TDeptMemberInfo::setExtend(std::uint32_t enterId, const std::string& deptId, std::uint32_t userId,
                                const std::string& value) {
    return updateFieldValue(memberRow(*this, enterId, deptId, userId), "extend", value);
}
std::string TDeptMemberInfo::getExtend(std::uint32_t enterId, const std::string& deptId, std::uint32_t userId,
                                       const char* defaultValue) {
    return queryFieldValue(memberRow(*this, enterId, deptId, userId), "extend", defaultValue);
}
bool TDeptMemberInfo::setUpdateTime(std::uint32_t enterId, const std::string& deptId, std::uint32_t userId,
                                    std::uint64_t value) {
    return updateFieldValue(memberRow(*this, enterId, deptId, userId), "update_time", value);
}
std::uint64_t TDeptMemberInfo::getUpdateTime(std::uint32_t enterId, const std::string& deptId,
                                             std::uint32_t userId, std::uint64_t defaultValue) {
    return static_cast<std::uint64_t>(queryFieldValue(memberRow(*this, enterId, deptId, userId),
                                                      "update_time", common::Uint64(defaultValue).bound()));
}

}  // namespace parlo::database::user
