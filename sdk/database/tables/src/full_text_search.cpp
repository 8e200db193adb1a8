/*
 * Searches the contacts database by keyword: each method matches one or two full-text tables and
 * joins the matches by rowid to the tables holding the full records. The method picks the columns
 * to match, matchQuery turns them into a sub-select and queues its filter, and run binds
 * everything and passes the rows to a lambda that fills the result. Binding is purely by position,
 * so values must be queued in the order their placeholders appear in the SQL. Hits are appended to
 * the caller's list without clearing it, and an empty keyword succeeds without a query.
 */
#include "parlo_tables/full_text_search.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "enter_record.h"
#include "group_record.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_database/fts_query_builder.h"
#include "parlo_database/sql_result.h"
#include "parlo_database/statement.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_group_info.h"
#include "sql_error_text.h"

namespace parlo::database {
namespace {

using common::Utils;

// The match sub-select of one full-text table: the keyword's FTS5 expression, limited to the
// columns chosen (none: every column of the table), as a parameter whose value is added to
// `filters`. Every statement here has its match sub-selects before any other parameter.
std::string matchQuery(const char* table, const std::string& keyword, const std::vector<const char*>& columns,
                       std::vector<std::string>& filters) {
    FtsQueryBuilder builder(table, keyword.c_str());
    for (const char* column : columns) builder.addColumn(column);
    // Each call queues exactly one filter, which keeps the number of filters equal to the number
    // of sub-selects in the statement.
    filters.push_back(builder.filter());
    return builder.build();
}

// The standard choice: every column when both spellings are asked for, else the name and the
// spellings asked for.
std::vector<const char*> nameColumns(const types::SearchParam& param, const char* name, const char* pinyin,
                                     const char* initial) {
    // An empty list stands for every column, so asking for both spellings needs no names. With
    // pinyin alone, a group search gets group_name and group_name_pinyin.
    if (param.pinyin && param.initial) return {};
    std::vector<const char*> columns{name};
    if (param.pinyin) columns.push_back(pinyin);
    if (param.initial) columns.push_back(initial);
    return columns;
}

// Runs `sql` with the match filters as its first parameters, then the values (the limit last,
// when there is one) and hands every row on.
template <class OnRow>
bool run(const char* function, const std::string& sql, const std::vector<std::string>& filters,
         const std::vector<std::uint32_t>& values, OnRow onRow) {
    try {
        auto statement = user::DBUser::getInstance()->compileSQL(sql);
        // Parameters count from 1, so the index is raised before each bind. With one filter, an
        // enterprise id of 7 and a limit of 20, the filter is parameter 1, the 7 is 2 and the 20
        // is 3.
        int index = 0;
        for (const std::string& filter : filters) statement->bind(++index, filter);
        for (const std::uint32_t value : values) statement->bind(++index, static_cast<unsigned int>(value));
        // A false from onRow ends the loop early but still counts as success, as does a result
        // without rows. Rows handed on before an exception are not taken back, so a failed run can
        // leave partial results.
        for (auto row = statement->query(); !row->eof(); row->nextRow())
            if (!onRow(*row)) break;
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOG_AS(log::error, function) << e;
        return false;
    }
}

// " limit ?" with its value when the search is limited.
void addLimit(const types::SearchParam& param, std::string& sql, std::vector<std::uint32_t>& values) {
    // Zero means unlimited, so the clause is left out; in SQLite a bound limit of 0 would return
    // no rows. Call this after every other clause and value has been added, because the limit
    // closes the statement.
    if (param.limit == 0) return;
    sql += " limit ?";
    values.push_back(param.limit);
}

bool hasBit(std::int32_t options, std::int32_t bit) {
    return (options & bit) != 0;
}

constexpr char kDeptSearch[] = "parlo::database::FullTextSearch::searchEnterDeptName";
constexpr char kEnterSearch[] = "parlo::database::FullTextSearch::searchEnterName";
constexpr char kEnterUserSearch[] = "parlo::database::FullTextSearch::searchEnterUser";
constexpr char kFriendSearch[] = "parlo::database::FullTextSearch::searchFriend";
constexpr char kMemberSearch[] = "parlo::database::FullTextSearch::searchGroupMember";
constexpr char kGroupSearch[] = "parlo::database::FullTextSearch::searchGroupName";

}  // namespace

// An enterId of 0 searches the departments of every enterprise. The inner join supplies the
// enterprise name and drops departments that have no enter_info row.
bool FullTextSearch::searchEnterDeptName(const types::SearchParam& param, std::uint32_t enterId,
                                         std::list<types::SearchDeptInfo>& hits) {
    if (param.keyword.empty()) return true;
    const std::string keyword = Utils::toUTF8(param.keyword);
    std::vector<std::string> filters;
    std::string sql =
        "select e.enter_id,e.enter_name,d.* from (" +
        matchQuery("fts_department_info", keyword,
                   nameColumns(param, "dept_name", "dept_name_pinyin", "dept_name_initial"), filters) +
        ") as fts inner join department_info as d on d.rowid=fts.rowid inner join enter_info as e on "
        "e.enter_id=d.enter_id";
    std::vector<std::uint32_t> values;
    if (enterId != 0) {
        // Appended after the joins and before the limit, so its value is queued between the match
        // filter and the limit.
        sql += " where d.enter_id=?";
        values.push_back(enterId);
    }
    addLimit(param, sql, values);
    return run(kDeptSearch, sql, filters, values, [&hits](const sqlite::SqlResult& row) {
        types::SearchDeptInfo hit;
        hit.enterId = row.getUInt(0);
        hit.enterName = row.getWString(1);
        types::DepartmentInfo& department = hit.department;
        // Columns 0 and 1 come from enter_info and d.* starts at 2. Column 2 is not read, because
        // the enterprise id is already known from column 0. The fields from 3 on depend on the
        // column order of department_info, so a column inserted there shifts these indexes.
        department.enterpriseId = hit.enterId;
        department.deptId = row.getWString(3);
        department.deptName = row.getWString(4);
        department.parentId = row.getWString(5);
        department.sortNo = row.getUInt(6);
        department.synopsis = row.getWString(7);
        department.extend = row.getWString(8);
        department.userCount = row.getUInt(9);
        hits.push_back(std::move(hit));
        return true;
    });
}

bool FullTextSearch::searchEnterName(const types::SearchParam& param, std::list<types::EnterInfo>& hits) {
    if (param.keyword.empty()) return true;
    const std::string keyword = Utils::toUTF8(param.keyword);
    std::vector<std::string> filters;
    std::string sql =
        "select e.* from (" +
        matchQuery("fts_enter_info", keyword,
                   nameColumns(param, "enter_name", "enter_name_pinyin", "enter_name_initial"), filters) +
        ") as fts inner join enter_info as e on e.rowid=fts.rowid";
    std::vector<std::uint32_t> values;
    addLimit(param, sql, values);
    return run(kEnterSearch, sql, filters, values, [&hits](const sqlite::SqlResult& row) {
        // The record is read from a whole enter_info row, which is why the statement selects e.*
        // and puts nothing before it.
        hits.push_back(user::toEnterInfo(row));
        return true;
    });
}

// Gives one hit per department membership, so a user who belongs to two departments appears twice
// and takes two places of the limit. The inner joins leave out users without a department or
// without a user_info row.
bool FullTextSearch::searchEnterUser(const types::SearchParam& param, std::uint32_t enterId,
                                     std::int32_t options, std::list<types::SearchEnterUserInfo>& hits) {
    if (param.keyword.empty()) return true;
    constexpr std::int32_t kName = static_cast<std::int32_t>(types::SearchEnterUserOption::RealName);
    constexpr std::int32_t kOffice = static_cast<std::int32_t>(types::SearchEnterUserOption::OfficePhone);
    constexpr std::int32_t kMobile = static_cast<std::int32_t>(types::SearchEnterUserOption::Mobile);
    std::vector<const char*> columns;
    // No option and all three options mean the same search. If both spellings are also wanted, the
    // list stays empty and every column is matched.
    if (options == 0 || options == (kName | kOffice | kMobile)) {
        if (!(param.pinyin && param.initial)) {
            columns = {"real_name", "office_phone", "mobile"};
            if (param.pinyin) columns.push_back("real_name_pinyin");
            if (param.initial) columns.push_back("real_name_initial");
        }
    } else {
        // A partial choice names its columns one by one. The spellings go with the real name only,
        // so a search by mobile ignores the pinyin and initial flags, while name with pinyin gives
        // real_name and real_name_pinyin.
        if (hasBit(options, kMobile)) columns.push_back("mobile");
        if (hasBit(options, kOffice)) columns.push_back("office_phone");
        if (hasBit(options, kName)) {
            columns.push_back("real_name");
            if (param.pinyin) columns.push_back("real_name_pinyin");
            if (param.initial) columns.push_back("real_name_initial");
        }
    }
    std::vector<std::string> filters;
    const std::string sql =
        "select eu.enter_id,eu.user_id,eu.real_name,eu.mobile,eu.office_phone,u.sex,u.avatar,dm.dept_id,"
        "d.dept_name,e.enter_name from (" +
        matchQuery("fts_enter_user_info", Utils::toUTF8(param.keyword), columns, filters) +
        ") as fts inner join enter_user_info as eu on eu.rowid=fts.rowid inner join user_info as u on "
        "u.user_id=eu.user_id inner join dept_member_info as dm on dm.enter_id=eu.enter_id and dm.user_id=eu.user_id "
        "inner join department_info as d on d.dept_id=dm.dept_id and d.enter_id=dm.enter_id inner join enter_info "
        "as e on e.enter_id=eu.enter_id";
    // No values are queued: the enterprise and the limit are applied row by row in the lambda
    // instead of in the SQL.
    return run(kEnterUserSearch, sql, filters, {}, [&](const sqlite::SqlResult& row) {
        // Returning true skips a row of another enterprise and continues with the next one. Such
        // rows do not use up the limit, whereas a limit in the SQL would count them before this
        // test.
        if (enterId != 0 && row.getUInt(0) != enterId) return true;
        types::SearchEnterUserInfo hit;
        hit.enterId = row.getUInt(0);
        hit.userNumber = row.getUInt(1);
        hit.realName = row.getWString(2);
        hit.mobile = row.getWString(3);
        hit.officePhone = row.getWString(4);
        hit.sex = static_cast<types::Sex>(row.getInt(5));
        hit.avatar = row.getWString(6);
        hit.deptId = row.getWString(7);
        hit.deptName = row.getWString(8);
        hit.enterName = row.getWString(9);
        hits.push_back(std::move(hit));
        // Checked after the push, so with an empty list and a limit of 2 the first row gives 1 < 2
        // and goes on, and the second gives 2 < 2 and stops. The size covers the whole list,
        // including entries that were there before the call.
        return param.limit == 0 || hits.size() < param.limit;
    });
}

bool FullTextSearch::searchFriend(const types::SearchParam& param, std::int32_t options,
                                  std::list<types::FriendInfo>& hits) {
    if (param.keyword.empty()) return true;
    constexpr std::int32_t kNick = static_cast<std::int32_t>(types::SearchFriendOption::NickName);
    constexpr std::int32_t kAlias = static_cast<std::int32_t>(types::SearchFriendOption::Alias);
    constexpr std::int32_t kMobile = static_cast<std::int32_t>(types::SearchFriendOption::Mobile);
    constexpr std::int32_t kHome = static_cast<std::int32_t>(types::SearchFriendOption::HomeTelephone);
    // The searchable fields are spread over two full-text tables: the alias and its spellings in
    // fts_friend_info, the nickname and phone numbers in fts_user_info. Each list may only hold
    // columns of its own table.
    std::vector<const char*> friendColumns;
    std::vector<const char*> userColumns;
    if (options == 0 || options == (kNick | kAlias | kMobile | kHome)) {
        // With both spellings wanted, both lists stay empty and each table is matched on all its
        // columns.
        if (!(param.pinyin && param.initial)) {
            friendColumns = {"alias"};
            userColumns = {"nick_name", "mobile", "home_telephone"};
            if (param.initial) {
                friendColumns.push_back("alias_initial");
                userColumns.push_back("nick_initial");
            }
            if (param.pinyin) {
                friendColumns.push_back("alias_pinyin");
                userColumns.push_back("nick_pinyin");
            }
        }
    } else {
        if (hasBit(options, kNick)) {
            userColumns.push_back("nick_name");
            if (param.initial) userColumns.push_back("nick_initial");
            if (param.pinyin) userColumns.push_back("nick_pinyin");
        }
        if (hasBit(options, kAlias)) {
            friendColumns.push_back("alias");
            if (param.initial) friendColumns.push_back("alias_initial");
            if (param.pinyin) friendColumns.push_back("alias_pinyin");
        }
        if (hasBit(options, kMobile)) userColumns.push_back("mobile");
        if (hasBit(options, kHome)) userColumns.push_back("home_telephone");
    }
    const std::string keyword = Utils::toUTF8(param.keyword);
    std::vector<std::string> filters;
    // One after the other: the filters are bound in the order their sub-selects appear.
    const std::string friendMatch = matchQuery("fts_friend_info", keyword, friendColumns, filters);
    const std::string userMatch = matchQuery("fts_user_info", keyword, userColumns, filters);
    // The union drops equal rows, so a rowid found by both sub-selects is joined once. The joins
    // rely on friend_info and user_info using the same rowid for the same person; a match in
    // user_info without a friend_info row falls away.
    std::string sql =
        "select u.user_id,u.nick_name,u.personal_signature,u.sex,u.avatar,u.mobile,u.home_telephone,u.email,"
        "f.group_id,f.friend_alias,f.state,f.extend from (" +
        friendMatch + " union " + userMatch +
        ") as fts, friend_info as f, user_info as u where f.rowid=fts.rowid and u.rowid=f.rowid";
    std::vector<std::uint32_t> values;
    addLimit(param, sql, values);
    return run(kFriendSearch, sql, filters, values, [&hits](const sqlite::SqlResult& row) {
        types::FriendInfo hit;
        // The indexes follow the select list: eight user_info columns at 0 to 7, then four
        // friend_info columns at 8 to 11. Change both together.
        hit.friendNumber = row.getUInt(0);
        hit.nickName = row.getWString(1);
        hit.personalSignature = row.getWString(2);
        hit.sex = static_cast<types::Sex>(row.getInt(3));
        hit.avatar = row.getWString(4);
        hit.mobile = row.getWString(5);
        hit.homeTelephone = row.getWString(6);
        hit.email = row.getWString(7);
        hit.fgroupId = row.getUInt(8);
        hit.friendAlias = row.getWString(9);
        hit.state = static_cast<types::FriendState>(row.getInt(10));
        hit.extend = row.getWString(11);
        hits.push_back(std::move(hit));
        return true;
    });
}

// Returns members collected under their groups, one entry per group. The rows are gathered first,
// and the group details are looked up afterwards in a single call.
bool FullTextSearch::searchGroupMember(const types::SearchParam& param, std::uint32_t groupId,
                                       std::list<types::SearchGroupMemberInfo>& hits) {
    if (param.keyword.empty()) return true;
    std::vector<const char*> columns;
    if (!(param.pinyin && param.initial)) {
        columns = {"nick_name", "member_alias"};
        if (param.pinyin) columns.insert(columns.end(), {"nick_name_pinyin", "member_alias_pinyin"});
        if (param.initial) columns.insert(columns.end(), {"nick_name_initial", "member_alias_initial"});
    }
    std::vector<std::string> filters;
    std::string sql =
        "select gm.*,u.avatar from (" +
        matchQuery("fts_group_member_info", Utils::toUTF8(param.keyword), columns, filters) +
        ") as fts inner join group_member_info as gm on gm.rowid=fts.rowid inner join user_info as u "
        "on u.user_id=gm.user_id";
    std::vector<std::uint32_t> values;
    if (groupId != 0) {
        // This extends the on clause of the last inner join, where a condition filters just as it
        // would in a where clause.
        sql += " and gm.group_id=?";
        values.push_back(groupId);
    } else {
        // Brings the rows of one group together, which the lambda below needs. A search within one
        // group has only one group id and can do without it.
        sql += " order by gm.group_id,gm.user_id ";
    }
    // The limit counts member rows, not groups, so the last group may come back with only some of
    // its matching members.
    addLimit(param, sql, values);
    std::list<types::SearchGroupMemberInfo> found;
    const bool ran = run(kMemberSearch, sql, filters, values, [&found](const sqlite::SqlResult& row) {
        const std::uint32_t rowGroup = row.getUInt(0);
        // A new entry starts whenever the group id differs from the previous row's. Rows of groups
        // 5, 5, 9 give two entries; unsorted as 5, 9, 5 they would give three, with group 5 split.
        if (found.empty() || found.back().group.groupNumber != rowGroup) {
            found.emplace_back();
            found.back().group.groupNumber = rowGroup;
        }
        types::GroupMember member;
        member.userMember = row.getUInt(1);
        member.nickName = row.getWString(2);
        member.memberAlias = row.getWString(3);
        member.memberIdentity = static_cast<types::GroupMemberIdentity>(row.getInt(4));
        member.forbidTalk = static_cast<std::uint16_t>(row.getInt(5));
        member.expired = row.getUInt(6);
        member.extend = row.getWString(7);
        // The avatar is column 8 because gm.* fills 0 to 7; another column in group_member_info
        // would move it.
        member.avatar = row.getWString(8);
        found.back().members.push_back(std::move(member));
        return true;
    });
    // Also runs when the query failed partway, so the groups gathered until then are still
    // completed and handed over, with false as the result.
    if (!found.empty()) {
        std::list<std::uint32_t> groupIds;
        for (const types::SearchGroupMemberInfo& entry : found) groupIds.push_back(entry.group.groupNumber);
        std::list<types::GroupInfo> groups;
        user::TGroupInfo::getInstance()->getGroupInfos(groupIds, groups);
        // The map points into the groups list, which therefore has to stay alive and unchanged
        // until the loop below is done.
        std::unordered_map<std::uint32_t, const types::GroupInfo*> byId;
        for (const types::GroupInfo& group : groups) byId[group.groupNumber] = &group;
        for (types::SearchGroupMemberInfo& entry : found) {
            const auto it = byId.find(entry.group.groupNumber);
            // Replaces the whole group record. An entry whose group was not returned keeps just
            // the number set from its row.
            if (it != byId.end()) entry.group = *it->second;
        }
    }
    // Moves the list nodes over without copying the entries and leaves found empty. Collecting in
    // a separate list also keeps the grouping test from adding members to an entry the caller
    // already had.
    hits.splice(hits.end(), found);
    return ran;
}

bool FullTextSearch::searchGroupName(const types::SearchParam& param, std::list<types::GroupInfo>& hits) {
    if (param.keyword.empty()) return true;
    std::vector<std::string> filters;
    std::string sql =
        "select g.* from (" +
        matchQuery("fts_group_info", Utils::toUTF8(param.keyword),
                   nameColumns(param, "group_name", "group_name_pinyin", "group_name_initial"), filters) +
        ") as fts inner join group_info as g on g.rowid=fts.rowid";
    std::vector<std::uint32_t> values;
    addLimit(param, sql, values);
    return run(kGroupSearch, sql, filters, values, [&hits](const sqlite::SqlResult& row) {
        // Like the enterprise search, this needs the complete row, so the statement selects g.*
        // alone.
        hits.push_back(user::toGroupInfo(row));
        return true;
    });
}

}  // namespace parlo::database
