#include "parlo_tables/t_enter_user_info.h"

#include "field_value.h"
#include "id_condition.h"
#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_database/sql_result.h"
#include "parlo_database/statement.h"
#include "parlo_tables/t_group_member_info.h"
#include "parlo_tables/uint64.h"
#include "row_writes.h"
#include "sql_error_text.h"

namespace parlo::database::user {
namespace {

// The users with a membership in the department's subtree (?1 enterprise, ?2 department). UNION
// ends the walk where cyclic parent links would repeat a department.
constexpr char kSubtreeUsers[] =
    "with recursive dept(enter_id,dept_id,parent_id) as (\n\t"
    "select enter_id,dept_id,parent_id from department_info where enter_id=?1 and dept_id=?2\n\t"
    "union\n\t"
    "select t2.enter_id,t2.dept_id,t2.parent_id from department_info as t2\n\t"
    "inner join dept on dept.enter_id=t2.enter_id and dept.dept_id=t2.parent_id\n\t"
    ") select dm.user_id from dept as d\n\t"
    "left join dept_member_info as dm on dm.enter_id=d.enter_id and dm.dept_id=d.dept_id";

constexpr char kCardColumns[] =
    "eu.user_id,eu.real_name,eu.identity,eu.staffid,eu.office_phone,eu.office_phone_ext,eu.fax,eu.email,"
    "eu.mobile,eu.state,eu.extend";
constexpr char kNoCardColumns[] = "'','','','','','','','','',''";
constexpr char kProfileColumns[] = "u.nick_name,u.personal_signature,u.sex,u.avatar,u.extend";

// A missing user_info row counts as a stale profile (time 0); the user id is the card's.
constexpr char kNeedUpdate[] =
    "select * from (\n\t"
    "select dm.dept_id,eu.user_id,ifnull(u.update_time,0) as user_time,eu.update_time as enter_user_time,"
    "dm.update_time as dept_member_time from enter_user_info as eu\n\t"
    "left join user_info as u on u.user_id=eu.user_id\n\t"
    "left join dept_member_info as dm on dm.enter_id=eu.enter_id and dm.user_id=eu.user_id\n\t"
    "where eu.enter_id=?1\n\t"
    ")  where user_time=0 or enter_user_time=0 or dept_member_time=0\n\t"
    "limit ?2";

// The six forms: cards and/or profiles, of the whole enterprise or of a department subtree.
std::string fullQuery(bool withCards, bool withProfiles, bool subtree) {
    const std::string inSubtree = std::string(" in (") + kSubtreeUsers + ")";
    if (!withCards) {
        if (subtree)
            return std::string("select u.user_id,") + kNoCardColumns + "," + kProfileColumns +
                   " from user_info as u where u.user_id" + inSubtree;
        return std::string("select eu.user_id,") + kNoCardColumns + "," + kProfileColumns +
               " from enter_user_info as eu inner join user_info as u on u.user_id=eu.user_id where eu.enter_id=?1";
    }
    std::string sql = std::string("select ") + kCardColumns;
    if (withProfiles)
        sql += std::string(",") + kProfileColumns +
               " from enter_user_info as eu inner join user_info as u on u.user_id=eu.user_id";
    else
        sql += " from enter_user_info as eu";
    sql += " where eu.enter_id=?1";
    if (subtree) sql += " and eu.user_id" + inSubtree;
    return sql;
}

FieldRow cardRow(TBase& table, std::uint32_t enterId, std::uint32_t userId) {
    return FieldRow{
        table, "enter_user_info", {{"enter_id", " enterId="}, {"user_id", " userId="}}, {enterId, userId}};
}

// Columns 0 to 11 of `select * from enter_user_info`.
enterprise_rpc::EnterUserInfo toRpcCard(const sqlite::SqlResult& row) {
    enterprise_rpc::EnterUserInfo info;
    info.enterId = row.getInt(0);
    info.userNumber = row.getInt(1);
    info.__set_realName(row.getString(2));
    info.__set_identity(static_cast<decltype(info.identity)>(row.getInt(3)));
    info.__set_staffid(row.getString(4));
    info.__set_officePhone(row.getString(5));
    info.__set_officePhoneExt(row.getString(6));
    info.__set_fax(row.getString(7));
    info.__set_email(row.getString(8));
    info.__set_mobile(row.getString(9));
    info.__set_state(static_cast<decltype(info.state)>(row.getInt(10)));
    info.__set_extend(row.getString(11));
    return info;
}

// Card columns starting at `first`: real_name, identity, staffid, office_phone, office_phone_ext,
// fax, email, mobile, state, extend.
void fillCard(const sqlite::SqlResult& row, int first, types::EnterUserInfo& card) {
    card.realName = row.getWString(first);
    card.identity = static_cast<types::BuddyIdentity>(row.getInt(first + 1));
    card.staffid = row.getWString(first + 2);
    card.officePhone = row.getWString(first + 3);
    card.officePhoneExt = row.getWString(first + 4);
    card.fax = row.getWString(first + 5);
    card.email = row.getWString(first + 6);
    card.mobile = row.getWString(first + 7);
    card.state = static_cast<types::UserState>(row.getInt(first + 8));
    card.extend = row.getWString(first + 9);
}

// Ids are bound unsigned, as everywhere in the contacts tables.
void bindCard(sqlite::Statement& statement, std::uint32_t enterId, const enterprise_rpc::EnterUserInfo& info,
              std::uint64_t updateTime) {
    statement.bind(1, static_cast<unsigned int>(enterId));
    statement.bind(2, static_cast<unsigned int>(info.userNumber));
    statement.bind(3, info.realName);
    statement.bind(4, static_cast<int>(info.identity));
    statement.bind(5, info.staffid);
    statement.bind(6, info.officePhone);
    statement.bind(7, info.officePhoneExt);
    statement.bind(8, info.fax);
    statement.bind(9, info.email);
    statement.bind(10, info.mobile);
    statement.bind(11, static_cast<int>(info.state));
    statement.bind(12, info.extend);
    statement.bind(13, common::Uint64(updateTime).bound());
}

std::int32_t getInt32(TBase& table, std::uint32_t enterId, std::uint32_t userId, const char* column,
                      std::int32_t defaultValue) {
    return static_cast<std::int32_t>(
        queryFieldValue(cardRow(table, enterId, userId), column, std::int64_t{defaultValue}));
}

}  // namespace

TEnterUserInfo* TEnterUserInfo::getInstance() {
    static TEnterUserInfo instance;
    return &instance;
}

bool TEnterUserInfo::save(const enterprise_rpc::EnterUserInfo& info, std::uint64_t updateTime) {
    if (info.__isset.realName)
        TGroupMemberInfo::getInstance()->updateEnterNickName(static_cast<std::uint32_t>(info.enterId),
                                                             static_cast<std::uint32_t>(info.userNumber),
                                                             info.realName.c_str());
    try {
        auto statement =
            compileCachedSQL("replace into enter_user_info values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        bindCard(*statement, static_cast<std::uint32_t>(info.enterId), info, updateTime);
        if (statement->execDML() > 0) return true;
        PARLO_LOGE << "saveEnterUserInfo faild!!";
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << info.enterId << ","
                   << " userId=" << info.userNumber << ",";
    }
    return false;
}

bool TEnterUserInfo::save(std::uint32_t enterId, const std::vector<enterprise_rpc::EnterUserTree>& members,
                          std::uint64_t updateTime) {
    PARLO_FUNCTION_TRACER();
    try {
        std::string sql =
            "replace into enter_user_info(enter_id,user_id,real_name,identity,state,update_time,staffid,office_phone,"
            "office_phone_ext,fax,email,mobile,extend) values(?1, ?2, ?3, ?4, ?5, ?6";
        for (const char* kept :
             {"staffid", "office_phone", "office_phone_ext", "fax", "email", "mobile", "extend"})
            sql +=
                std::string(",(select ") + kept + " from enter_user_info where user_id=?2 and enter_id=?1)";
        auto statement = compileSQL(sql + ")");
        int changedRows = 0;
        for (const enterprise_rpc::EnterUserTree& member : members) {
            statement->bind(1, static_cast<unsigned int>(enterId));
            statement->bind(2, member.userNumber);
            statement->bind(3, member.realName);
            statement->bind(4, static_cast<int>(member.identity));
            statement->bind(5, static_cast<int>(member.state));
            statement->bind(6, common::Uint64(updateTime).bound());
            changedRows += statement->execDML();
        }
        PARLO_LOGI << changedRows << " rows changed!";
        auto remove = compileSQL("delete from enter_user_info where enter_id=? and update_time!=?");
        remove->bind(1, static_cast<unsigned int>(enterId));
        remove->bind(2, common::Uint64(updateTime).bound());
        const int deleted = remove->execDML();
        PARLO_LOGI << "delete " << deleted << " row enter_user_info..";
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ",";
        return false;
    }
}

bool TEnterUserInfo::insert(std::uint32_t enterId, const std::vector<enterprise_rpc::EnterUserInfo>& members,
                            std::uint64_t updateTime) {
    if (members.empty()) return true;
    return writeRows(
        [&] { return compileCachedSQL("insert into enter_user_info values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"); },
        members,
        [&](sqlite::Statement& statement, const enterprise_rpc::EnterUserInfo& info) {
            bindCard(statement, enterId, info, updateTime);
        },
        [](log::RecordStream& line, const enterprise_rpc::EnterUserInfo& info) {
            line << " info.userNumber=" << info.userNumber << ","
                 << " info.realName=" << info.realName << ",";
        },
        {PARLO_FUNCTION_NAME(), " enterId=" + std::to_string(enterId) + ",", log::error, "saveEnterUserInfo faild!!"});
}

bool TEnterUserInfo::insert(std::uint32_t enterId, std::uint32_t userId) {
    try {
        auto statement = compileCachedSQL("insert or IGNORE into enter_user_info(enter_id,user_id) values(?, ?)");
        statement->bind(1, static_cast<unsigned int>(enterId));
        statement->bind(2, static_cast<unsigned int>(userId));
        statement->execDML();
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ","
                   << " userId=" << userId << ",";
        return false;
    }
}

int TEnterUserInfo::remove(std::uint32_t enterId) {
    const RowLine none{log::warning, "", " not exists!!!"};
    const RowLine removed{log::info, "", "delete rows"};
    return removeRows(
        *this, "delete from enter_user_info where enter_id=?",
        [&](sqlite::Statement& statement) { statement.bind(1, static_cast<unsigned int>(enterId)); },
        {PARLO_FUNCTION_NAME(), " enterId=" + std::to_string(enterId) + ","}, &none, &removed);
}

int TEnterUserInfo::remove(std::uint32_t enterId, std::uint32_t userId) {
    const RowLine none{log::warning, "", " not exists!!!"};
    return removeRows(
        *this, "delete from enter_user_info where enter_id=? and user_id=?",
        [&](sqlite::Statement& statement) {
            statement.bind(1, static_cast<unsigned int>(enterId));
            statement.bind(2, static_cast<unsigned int>(userId));
        },
        {PARLO_FUNCTION_NAME(),
         " enterId=" + std::to_string(enterId) + ", userId=" + std::to_string(userId) + ","},
        &none);
}

bool TEnterUserInfo::clear() {
    try {
        const int deleted = compileSQL("delete from enter_user_info")->execDML();
        PARLO_LOGI << " deleteRows=" << deleted;
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

bool TEnterUserInfo::isUserInEnter(std::uint32_t enterId, std::uint32_t userId) {
    try {
        auto statement = compileSQL("select * from enter_user_info where enter_id=? and user_id=?");
        statement->bind(1, static_cast<unsigned int>(enterId));
        statement->bind(2, static_cast<unsigned int>(userId));
        return !statement->query()->eof();
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ","
                   << " userId=" << userId << ",";
        return false;
    }
}

std::map<std::uint32_t, std::uint64_t> TEnterUserInfo::getUpdateTime(
    std::uint32_t enterId, const std::vector<std::uint32_t>& userIds) {
    std::map<std::uint32_t, std::uint64_t> times;
    std::string sql = "select user_id, update_time from enter_user_info where enter_id=?";
    if (!userIds.empty()) sql += " and (" + idCondition("user_id", userIds) + ")";
    try {
        auto statement = compileSQL(sql);
        statement->bind(1, static_cast<unsigned int>(enterId));
        for (auto row = statement->query(); !row->eof(); row->nextRow())
            times[row->getUInt(0)] = static_cast<std::uint64_t>(row->getInt64(1));
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ",";
        times.clear();
    }
    return times;
}

std::shared_ptr<enterprise_rpc::EnterUserInfo> TEnterUserInfo::query(std::uint32_t enterId,
                                                                     std::uint32_t userId) {
    try {
        auto statement = compileSQL("select * from enter_user_info where enter_id=? and user_id=?;");
        statement->bind(1, static_cast<unsigned int>(enterId));
        statement->bind(2, static_cast<unsigned int>(userId));
        auto row = statement->query();
        if (row->eof()) {
            PARLO_LOGW << " enterId=" << enterId << ","
                       << " not exists!!";
            return nullptr;
        }
        return std::make_shared<enterprise_rpc::EnterUserInfo>(toRpcCard(*row));
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ","
                   << " userId=" << userId << ",";
        return nullptr;
    }
}

bool TEnterUserInfo::queryEnterUserInfo(std::uint32_t enterId, std::uint32_t userId,
                                        types::EnterUserInfo& card, std::uint64_t& updateTime) {
    try {
        auto statement = compileSQL("select * from enter_user_info where enter_id=? and user_id=?;");
        statement->bind(1, static_cast<unsigned int>(enterId));
        statement->bind(2, static_cast<unsigned int>(userId));
        auto row = statement->query();
        if (row->eof()) {
            PARLO_LOGE << " enterId=" << enterId << ","
                       << " userId=" << userId << ","
                       << " not exists!!";
            return false;
        }
        card.enterId = enterId;
        card.userNumber = userId;
        fillCard(*row, 2, card);
        updateTime = static_cast<std::uint64_t>(row->getInt64(12));
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ","
                   << " userId=" << userId << ",";
        return false;
    }
}

std::vector<enterprise_rpc::EnterUserInfo> TEnterUserInfo::queryUsersInfo(std::uint32_t enterId) {
    std::vector<enterprise_rpc::EnterUserInfo> cards;
    try {
        auto statement = compileSQL("select * from enter_user_info where enter_id=?;");
        statement->bind(1, static_cast<unsigned int>(enterId));
        auto row = statement->query();
        if (row->eof())
            PARLO_LOGW << " enterId=" << enterId << ","
                       << " not exists!!";
        for (; !row->eof(); row->nextRow()) cards.push_back(toRpcCard(*row));
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ",";
        cards.clear();
    }
    return cards;
}

bool TEnterUserInfo::queryFull(std::uint32_t enterId, const std::string& deptId, bool withCards,
                               bool withProfiles, std::list<types::EnterUserFullInfo>& users) {
    PARLO_FUNCTION_TRACER();
    if (!withCards && !withProfiles) return true;
    const bool subtree = !deptId.empty() && deptId != "0";
    try {
        auto statement = compileSQL(fullQuery(withCards, withProfiles, subtree));
        statement->bind(1, static_cast<unsigned int>(enterId));
        if (subtree) statement->bind(2, deptId);
        for (auto row = statement->query(); !row->eof(); row->nextRow()) {
            types::EnterUserFullInfo user;
            user.enterUser.userNumber = user.publicInfo.userNumber = row->getUInt(0);
            if (withCards) {
                user.enterUser.enterId = enterId;
                fillCard(*row, 1, user.enterUser);
            }
            if (withProfiles) {
                user.publicInfo.nickName = row->getWString(11);
                user.publicInfo.personalSignature = row->getWString(12);
                user.publicInfo.sex = static_cast<types::Sex>(row->getInt(13));
                user.publicInfo.avatar = row->getWString(14);
                user.publicInfo.extend = row->getWString(15);
            }
            users.push_back(std::move(user));
        }
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ",";
        return false;
    }
}

bool TEnterUserInfo::queryNeedUpdateEnterUsers(std::uint32_t enterId, std::uint32_t limit,
                                               std::list<std::uint32_t>& staleCards,
                                               std::list<std::uint32_t>& staleProfiles,
                                               std::list<types::DeptMemberInfo>& staleMemberships) {
    if (enterId == 0) {
        PARLO_LOGE << " enterId=" << enterId << ",";
        return false;
    }
    if (limit == 0) limit = 30;
    try {
        auto statement = compileSQL(kNeedUpdate);
        statement->bind(1, static_cast<unsigned int>(enterId));
        statement->bind(2, static_cast<unsigned int>(limit));
        for (auto row = statement->query(); !row->eof(); row->nextRow()) {
            const std::uint32_t userId = row->getUInt(1);
            if (row->getInt64(2) == 0) staleProfiles.push_back(userId);
            if (row->getInt64(3) == 0) staleCards.push_back(userId);
            // A card without a membership has no department to refresh.
            if (row->getColumnType(0) != 0 && row->getInt64(4) == 0) {
                types::DeptMemberInfo member;
                member.enterId = enterId;
                member.deptId = row->getWString(0);
                member.userNumber = userId;
                staleMemberships.push_back(std::move(member));
            }
        }
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ","
                   << " limit=" << limit << ",";
        return false;
    }
}

bool TEnterUserInfo::setRealName(std::uint32_t enterId, std::uint32_t userId, const std::string& value) {
    if (!TGroupMemberInfo::getInstance()->updateEnterNickName(enterId, userId, value.c_str())) return false;
    return updateFieldValue(cardRow(*this, enterId, userId), "real_name", value);
}
std::string TEnterUserInfo::getRealName(std::uint32_t enterId, std::uint32_t userId,
                                        const char* defaultValue) {
    return queryFieldValue(cardRow(*this, enterId, userId), "real_name", defaultValue);
}
bool TEnterUserInfo::setIdentity(std::uint32_t enterId, std::uint32_t userId, std::int32_t value) {
    return updateFieldValue(cardRow(*this, enterId, userId), "identity", value);
}
std::int32_t TEnterUserInfo::getIdentity(std::uint32_t enterId, std::uint32_t userId,
                                         std::int32_t defaultValue) {
    return getInt32(*this, enterId, userId, "identity", defaultValue);
}
bool TEnterUserInfo::setStaffid(std::uint32_t enterId, std::uint32_t userId, const std::string& value) {
    return updateFieldValue(cardRow(*this, enterId, userId), "staffid", value);
}
std::string TEnterUserInfo::getStaffid(std::uint32_t enterId, std::uint32_t userId,
                                       const char* defaultValue) {
    return queryFieldValue(cardRow(*this, enterId, userId), "staffid", defaultValue);
}
bool TEnterUserInfo::setOfficePhone(std::uint32_t enterId, std::uint32_t userId, const std::string& value) {
    return updateFieldValue(cardRow(*this, enterId, userId), "office_phone", value);
}
std::string TEnterUserInfo::getOfficePhone(std::uint32_t enterId, std::uint32_t userId,
                                           const char* defaultValue) {
    return queryFieldValue(cardRow(*this, enterId, userId), "office_phone", defaultValue);
}
bool TEnterUserInfo::setOfficePhoneExt(std::uint32_t enterId, std::uint32_t userId,
                                       const std::string& value) {
    return updateFieldValue(cardRow(*this, enterId, userId), "office_phone_ext", value);
}
std::string TEnterUserInfo::getOfficePhoneExt(std::uint32_t enterId, std::uint32_t userId,
                                              const char* defaultValue) {
    return queryFieldValue(cardRow(*this, enterId, userId), "office_phone_ext", defaultValue);
}
bool TEnterUserInfo::setFax(std::uint32_t enterId, std::uint32_t userId, const std::string& value) {
    return updateFieldValue(cardRow(*this, enterId, userId), "fax", value);
}
std::string TEnterUserInfo::getFax(std::uint32_t enterId, std::uint32_t userId, const char* defaultValue) {
    return queryFieldValue(cardRow(*this, enterId, userId), "fax", defaultValue);
}
bool TEnterUserInfo::setEmail(std::uint32_t enterId, std::uint32_t userId, const std::string& value) {
    return updateFieldValue(cardRow(*this, enterId, userId), "email", value);
}
std::string TEnterUserInfo::getEmail(std::uint32_t enterId, std::uint32_t userId, const char* defaultValue) {
    return queryFieldValue(cardRow(*this, enterId, userId), "email", defaultValue);
}
bool TEnterUserInfo::setMobile(std::uint32_t enterId, std::uint32_t userId, const std::string& value) {
    return updateFieldValue(cardRow(*this, enterId, userId), "mobile", value);
}
std::string TEnterUserInfo::getMobile(std::uint32_t enterId, std::uint32_t userId, const char* defaultValue) {
    return queryFieldValue(cardRow(*this, enterId, userId), "mobile", defaultValue);
}
bool TEnterUserInfo::setState(std::uint32_t enterId, std::uint32_t userId, std::int32_t value) {
    return updateFieldValue(cardRow(*this, enterId, userId), "state", value);
}
std::int32_t TEnterUserInfo::getState(std::uint32_t enterId, std::uint32_t userId,
                                      std::int32_t defaultValue) {
    return getInt32(*this, enterId, userId, "state", defaultValue);
}
bool TEnterUserInfo::setExtend(std::uint32_t enterId, std::uint32_t userId, const std::string& value) {
    return updateFieldValue(cardRow(*this, enterId, userId), "extend", value);
}
std::string TEnterUserInfo::getExtend(std::uint32_t enterId, std::uint32_t userId, const char* defaultValue) {
    return queryFieldValue(cardRow(*this, enterId, userId), "extend", defaultValue);
}
bool TEnterUserInfo::setUpdateTime(std::uint32_t enterId, std::uint32_t userId, std::uint64_t value) {
    return updateFieldValue(cardRow(*this, enterId, userId), "update_time", value);
}
std::uint64_t TEnterUserInfo::getUpdateTime(std::uint32_t enterId, std::uint32_t userId,
                                            std::uint64_t defaultValue) {
    return static_cast<std::uint64_t>(queryFieldValue(cardRow(*this, enterId, userId), "update_time",
                                                      common::Uint64(defaultValue).bound()));
}

}  // namespace parlo::database::user
