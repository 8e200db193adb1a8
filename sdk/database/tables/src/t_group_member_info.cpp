/*
 * Stores and reads group membership in the SQLite table group_member_info, where a row is
 * addressed by group_id and user_id together. The save methods replace whole rows, while the
 * getters and setters for a single column build their key with memberRow and pass it to the shared
 * field helpers. Full member reads join user_info for the avatar and turn rows into GroupMember
 * values by column position. Methods that compile SQL directly catch SqlException, log it and
 * report the failure through their return value.
 */
#include "parlo_tables/t_group_member_info.h"

#include "field_value.h"
#include "parlo_core/log.h"
#include "parlo_database/sql_result.h"
#include "parlo_database/statement.h"
#include "row_writes.h"
#include "sql_error_text.h"

namespace parlo::database::user {
namespace {

// The column order is a contract with toMember, which reads by position, so a column may be added
// or moved only in both places. The inner join drops members whose user_id has no row in
// user_info; such a member is still seen by isExists and getForbidTalk, which read
// group_member_info alone. The text ends in whitespace so that a where clause on the alias gm can
// be appended directly.
constexpr char kMemberSelect[] =
    "select gm.user_id,gm.nick_name,gm.member_alias,gm.member_identity,gm.forbid_talk,gm.expired,gm.extend,"
    "u.avatar\n\tfrom group_member_info as gm inner join user_info as u on u.user_id=gm.user_id\n\t";

// Pairs the two key columns with their values by position, group first and user second, so the
// order of both lists must change together. The table is held as the caller's own object, which is
// why the accessors below pass *this.
FieldRow memberRow(TBase& table, std::uint32_t groupId, std::uint32_t userId) {
    return FieldRow{
        table, "group_member_info", {{"group_id", " groupId="}, {"user_id", " userId="}}, {groupId, userId}};
}

// Expects the eight columns of kMemberSelect, numbered 0 to 7. It does not move the cursor, so the
// caller checks eof() first and advances the row afterwards.
types::GroupMember toMember(const sqlite::SqlResult& row) {
    types::GroupMember member;
    member.userMember = row.getUInt(0);
    member.nickName = row.getWString(1);
    member.memberAlias = row.getWString(2);
    member.memberIdentity = static_cast<types::GroupMemberIdentity>(row.getInt(3));
    member.forbidTalk = static_cast<std::uint16_t>(row.getInt(4));
    // The value is read as a signed int and converted to unsigned, which keeps the 32-bit pattern:
    // a read of -1 becomes 4294967295.
    member.expired = static_cast<std::uint32_t>(row.getInt(5));
    member.extend = row.getWString(6);
    member.avatar = row.getWString(7);
    return member;
}

}  // namespace

// The local static is built on the first call, and C++ guarantees that concurrent first calls
// build it once. The pointer stays owned by this function and must not be deleted.
TGroupMemberInfo* TGroupMemberInfo::getInstance() {
    static TGroupMemberInfo instance;
    return &instance;
}

// Writes the members one by one through a single compiled statement and adds up the changed rows.
// The result is true when the sum equals the number of members, so an empty vector succeeds
// without touching the table. False does not mean that nothing was stored: members handled before
// an exception have already been executed, and no transaction is opened here.
bool TGroupMemberInfo::saveGroupMembers(std::uint32_t groupId,
                                        const std::vector<group_rpc::GroupMember>& members) {
    PARLO_LOGI << " groupId=" << groupId << ",";
    try {
        // All eight columns come from the caller, so an existing member's forbid_talk, expired and
        // extend are overwritten too. saveGroupMember differs in exactly this point.
        auto statement = compileSQL(
            "replace into group_member_info(group_id,user_id,nick_name,member_alias,member_identity,forbid_talk,"
            "expired,extend) values(?, ?, ?, ?, ?, ?, ?, ?)");
        std::size_t changedRows = 0;
        for (const group_rpc::GroupMember& member : members) {
            statement->bind(1, static_cast<unsigned int>(groupId));
            statement->bind(2, static_cast<unsigned int>(member.userMember));
            statement->bind(3, member.nickName);
            statement->bind(4, member.memberAlias);
            statement->bind(5, static_cast<int>(member.memberIdentity));
            statement->bind(6, static_cast<int>(member.forbidTalk));
            statement->bind(7, member.expired);
            statement->bind(8, member.extend);
            // SQLite counts a replaced row as one change, not as a delete plus an insert, so three
            // members give 3 whether they are new or already stored. That is what makes the
            // comparison with members.size() work.
            changedRows += static_cast<std::size_t>(statement->execDML());
        }
        if (changedRows == members.size()) return true;
        PARLO_LOGE << " members.size()=" << members.size() << ","
                   << " != "
                   << " changedRows=" << changedRows << ",";
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " groupId=" << groupId << ",";
    }
    return false;
}

// Saves the names and identity of one member while carrying over the three columns the caller does
// not supply. Use it when forbid_talk, expired and extend are not known; use saveGroupMembers when
// they are.
bool TGroupMemberInfo::saveGroupMember(std::uint32_t groupId, std::uint32_t userId, const char* nickName,
                                       const char* alias, std::int32_t memberIdentity) {
    try {
        // Replacing a row discards the old one, so its forbid_talk, expired and extend have to be
        // read back by the sub-selects within the same statement. If member 42 of group 7 has
        // forbid_talk 1, the new row gets 1 again; if there is no such row, the sub-selects yield
        // NULL. The numbered parameters let ?1 and ?2 appear several times while being bound once.
        auto statement = compileSQL(
            "insert or replace into group_member_info(group_id, user_id, nick_name, member_alias, member_identity, "
            "forbid_talk, expired, extend) values(?1, ?2, ?3, ?4, ?5, "
            "(select forbid_talk from group_member_info where group_id=?1 and user_id=?2), "
            "(select expired from group_member_info where group_id=?1 and user_id=?2), "
            "(select extend from group_member_info where group_id=?1 and user_id=?2))");
        statement->bind(1, static_cast<unsigned int>(groupId));
        statement->bind(2, static_cast<unsigned int>(userId));
        statement->bind(3, textOrEmpty(nickName));
        statement->bind(4, textOrEmpty(alias));
        statement->bind(5, memberIdentity);
        if (statement->execDML() > 0) return true;
        PARLO_LOGE << "save failed."
                   << " groupId=" << groupId << ","
                   << " userId=" << userId << ",";
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " groupId=" << groupId << ","
                   << " userId=" << userId << ",";
    }
    return false;
}

// Deletes the rows of a whole group. The binding is passed as a callback because removeRows
// receives the SQL as text and the statement exists only inside it.
int TGroupMemberInfo::remove(std::uint32_t groupId) {
    PARLO_LOGI << " groupId=" << groupId;
    // A named local, since removeRows takes its address; it lives until the call has returned. It
    // describes the line for a delete that matched no row, at warning level.
    const RowLine none{log::warning, "delete rows=0 ", ""};
    return removeRows(
        *this, "delete from group_member_info where group_id=?;",
        [&](sqlite::Statement& statement) { statement.bind(1, static_cast<unsigned int>(groupId)); },
        {PARLO_FUNCTION_NAME(), " groupId=" + std::to_string(groupId) + ","}, &none);
}

// Deletes a single member, using both key columns so that the user's rows in other groups stay.
// The key text is built once and serves both the entry log and the context given to removeRows.
int TGroupMemberInfo::removeMember(std::uint32_t groupId, std::uint32_t userId) {
    const std::string keys =
        " groupId=" + std::to_string(groupId) + ", userId=" + std::to_string(userId) + ",";
    PARLO_LOGI << keys;
    const RowLine none{log::warning, "", " not exists!"};
    return removeRows(
        *this, "delete from group_member_info where group_id=? and user_id=?;",
        [&](sqlite::Statement& statement) {
            // The order of these two binds follows the placeholders in the SQL. Both ids have the
            // same type, so the compiler would not notice a swap.
            statement.bind(1, static_cast<unsigned int>(groupId));
            statement.bind(2, static_cast<unsigned int>(userId));
        },
        {PARLO_FUNCTION_NAME(), keys}, &none);
}

// Empties the table for all groups. An already empty table counts as success: the number of
// deleted rows is logged but does not affect the result.
bool TGroupMemberInfo::clear() {
    try {
        const int deleted = compileSQL("delete from group_member_info")->execDML();
        PARLO_LOGI << " deleteRows=" << deleted;
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

// Appends the group's members to the list without clearing it, so a caller who wants just this
// group passes an empty list. A limit of 0 means no limit. False covers both a group without
// joined rows and a failed query, and after a failure midway the list keeps the members already
// appended. There is no order by, so which members a limit keeps is not defined.
bool TGroupMemberInfo::getGroupMembers(std::uint32_t groupId, std::list<types::GroupMember>& members,
                                       std::uint32_t limit) {
    std::string sql = std::string(kMemberSelect) + "where gm.group_id=?";
    // The second placeholder exists only for a nonzero limit, so the bind below has to test the
    // same condition; binding index 2 without it would be out of range.
    if (limit != 0) sql += " limit ?";
    try {
        auto statement = compileSQL(sql);
        statement->bind(1, static_cast<unsigned int>(groupId));
        if (limit != 0) statement->bind(2, static_cast<unsigned int>(limit));
        auto row = statement->query();
        if (row->eof()) {
            PARLO_LOGW << " groupId=" << groupId << ","
                       << " not exists!!!";
            return false;
        }
        for (; !row->eof(); row->nextRow()) members.push_back(toMember(*row));
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " groupId=" << groupId << ",";
        return false;
    }
}

// The output is assigned only when a row was found, so on false it still holds what the caller put
// there. Because of the join, false can also mean that the user has no user_info row.
bool TGroupMemberInfo::getGroupMemberInfo(std::uint32_t groupId, std::uint32_t userId,
                                          types::GroupMember& member) {
    try {
        auto statement = compileSQL(std::string(kMemberSelect) + "where gm.group_id=? and gm.user_id=?");
        statement->bind(1, static_cast<unsigned int>(groupId));
        statement->bind(2, static_cast<unsigned int>(userId));
        auto row = statement->query();
        if (!row->eof()) {
            member = toMember(*row);
            return true;
        }
        PARLO_LOGE << " groupId=" << groupId << ","
                   << " userId=" << userId << ","
                   << " not exsits";
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " groupId=" << groupId << ","
                   << " userId=" << userId << ",";
    }
    return false;
}

// Returns forbid_talk for the group's members, keyed by user_id. An unknown group and a failed
// query both give an empty map, and just the log tells them apart.
std::map<std::uint32_t, std::int32_t> TGroupMemberInfo::getForbidTalk(std::uint32_t groupId) {
    std::map<std::uint32_t, std::int32_t> states;
    try {
        auto statement = compileSQL("select user_id, forbid_talk from group_member_info where group_id=?");
        statement->bind(1, static_cast<unsigned int>(groupId));
        auto row = statement->query();
        if (row->eof())
            PARLO_LOGW << " groupId=" << groupId << ","
                       << " not exists!!!";
        for (; !row->eof(); row->nextRow()) states[row->getUInt(0)] = row->getInt(1);
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " groupId=" << groupId << ",";
        // Drops the rows read before the failure, so a caller does not take a partial map for the
        // complete group.
        states.clear();
    }
    return states;
}

// Finds the groups of one enter_id that the user belongs to. The sub-select is needed because
// enter_id is stored in group_info, not in the member table. No match still returns true with
// nothing appended, unlike getGroupMembers, which reports false in that case.
bool TGroupMemberInfo::getGroupIdsByEnterUser(std::uint32_t enterId, std::uint32_t userId,
                                              std::list<std::uint32_t>& groupIds) {
    try {
        auto statement = compileSQL(
            "select group_id from group_member_info where group_id in (select group_id from group_info where "
            "enter_id=?) and user_id=?");
        statement->bind(1, static_cast<unsigned int>(enterId));
        statement->bind(2, static_cast<unsigned int>(userId));
        for (auto row = statement->query(); !row->eof(); row->nextRow()) groupIds.push_back(row->getUInt(0));
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ","
                   << " userId=" << userId << ",";
        return false;
    }
}

// Needs just the eof() state of the first row, so no column is read. A failed query also returns
// false, so the answer is not proof that the member is absent.
bool TGroupMemberInfo::isExists(std::uint32_t groupId, std::uint32_t userId) {
    try {
        auto statement = compileSQL("select rowid from group_member_info where group_id=? and user_id=?");
        statement->bind(1, static_cast<unsigned int>(groupId));
        statement->bind(2, static_cast<unsigned int>(userId));
        return !statement->query()->eof();
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " groupId=" << groupId << ","
                   << " userId=" << userId << ",";
        return false;
    }
}

// Renames the user in the groups whose group_type is 0, whatever their enter_id; groups with a
// higher type belong to updateEnterNickName. Changing no row is a success, because a user may be
// in no such group.
bool TGroupMemberInfo::updatePublicUserNickName(std::uint32_t userId, const char* nickName) {
    try {
        // The join with group_info sits in a sub-select that yields rowids, and the update then
        // touches exactly those rows. Parameters are bound by their numbers, so ?2 standing before
        // ?1 in the text does not matter.
        auto statement = compileSQL(
            "update group_member_info set nick_name=?2 where rowid in (select gm.rowid from group_member_info as gm "
            "inner join group_info as g on g.group_id=gm.group_id where gm.user_id=?1 and g.group_type=0)");
        statement->bind(1, static_cast<unsigned int>(userId));
        statement->bind(2, textOrEmpty(nickName));
        statement->execDML();
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " userId=" << userId << ","
                   << " nickName=" << textOrEmpty(nickName) << ",";
        return false;
    }
}

// Counterpart of updatePublicUserNickName for groups with group_type above 0 inside one enter_id.
// A user with groups of type 0, 1 and 2 in that enter_id gets the name in the last two.
bool TGroupMemberInfo::updateEnterNickName(std::uint32_t enterId, std::uint32_t userId,
                                           const char* nickName) {
    try {
        auto statement = compileSQL(
            "update group_member_info set nick_name=?3 where rowid in (select gm.rowid from group_member_info as gm "
            "inner join group_info as g on g.group_id=gm.group_id where gm.user_id=?2 and g.enter_id=?1 and "
            "g.group_type>0)");
        // Index 1 is the enter_id although ?1 comes last in the SQL; the explicit numbers decide,
        // not the position.
        statement->bind(1, static_cast<unsigned int>(enterId));
        statement->bind(2, static_cast<unsigned int>(userId));
        statement->bind(3, textOrEmpty(nickName));
        statement->execDML();
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ","
                   << " userId=" << userId << ","
                   << " nickName=" << textOrEmpty(nickName) << ",";
        return false;
    }
}

std::string TGroupMemberInfo::getMemberAlias(std::uint32_t groupId, std::uint32_t userId,
                                             const char* defaultValue) {
    return queryFieldValue(memberRow(*this, groupId, userId), "member_alias", defaultValue);
}
bool TGroupMemberInfo::setMemberAlias(std::uint32_t groupId, std::uint32_t userId, const std::string& value) {
    return updateFieldValue(memberRow(*this, groupId, userId), "member_alias", value);
}
// The default is widened to 64 bits to match the returned type, and the widening keeps the sign: a
// default of -1 stays -1 and does not turn into 4294967295.
std::int64_t TGroupMemberInfo::getMemberIdentity(std::uint32_t groupId, std::uint32_t userId,
                                                 std::int32_t defaultValue) {
    return queryFieldValue(memberRow(*this, groupId, userId), "member_identity", std::int64_t{defaultValue});
}
bool TGroupMemberInfo::setMemberIdentity(std::uint32_t groupId, std::uint32_t userId, std::int32_t value) {
    return updateFieldValue(memberRow(*this, groupId, userId), "member_identity", value);
}
// Reads one member's value, while the overload with just a group id returns a map for the whole
// group. A 16-bit unsigned default fits into 64 bits unchanged.
std::int64_t TGroupMemberInfo::getForbidTalk(std::uint32_t groupId, std::uint32_t userId,
                                             std::uint16_t defaultValue) {
    return queryFieldValue(memberRow(*this, groupId, userId), "forbid_talk", std::int64_t{defaultValue});
}
bool TGroupMemberInfo::setForbidTalk(std::uint32_t groupId, std::uint32_t userId, std::uint16_t value) {
    // The braces permit only a conversion without loss, so the full range 0 to 65535 reaches the
    // helper as a non-negative 32-bit integer.
    return updateFieldValue(memberRow(*this, groupId, userId), "forbid_talk", std::int32_t{value});
}
std::int64_t TGroupMemberInfo::getExpired(std::uint32_t groupId, std::uint32_t userId,
                                          std::int32_t defaultValue) {
    return queryFieldValue(memberRow(*this, groupId, userId), "expired", std::int64_t{defaultValue});
}
// Takes a signed value, whereas GroupMember holds expired as unsigned; toMember converts on
// reading.
bool TGroupMemberInfo::setExpired(std::uint32_t groupId, std::uint32_t userId, std::int32_t value) {
    return updateFieldValue(memberRow(*this, groupId, userId), "expired", value);
}
std::string TGroupMemberInfo::getExtend(std::uint32_t groupId, std::uint32_t userId,
                                        const char* defaultValue) {
    return queryFieldValue(memberRow(*this, groupId, userId), "extend", defaultValue);
}
// Addresses the single extend column, so the member's names and identity need not be known here,
// as they would be for saveGroupMember.
bool TGroupMemberInfo::setExtend(std::uint32_t groupId, std::uint32_t userId, const std::string& value) {
    return updateFieldValue(memberRow(*this, groupId, userId), "extend", value);
}

}  // namespace parlo::database::user
