#include "parlo_tables/t_friend_info.h"

#include "field_value.h"
#include "id_condition.h"
#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_database/sql_result.h"
#include "parlo_database/statement.h"
#include "parlo_tables/uint64.h"
#include "row_writes.h"
#include "sql_error_text.h"

namespace parlo::database::user {
namespace {

constexpr char kTable[] = "friend_info";

FieldRow friendRow(TBase& table, std::uint32_t userId) {
    return FieldRow{table, kTable, {{"user_id", " uid="}}, {userId}};
}

types::FriendInfo toFriend(const sqlite::SqlResult& row, std::uint32_t userId) {
    types::FriendInfo info;
    info.friendNumber = userId;
    info.fgroupId = row.getUInt(1);
    info.friendAlias = row.getWString(2);
    info.state = static_cast<types::FriendState>(row.getInt(3));
    info.extend = row.getWString(4);
    return info;
}

// Looks the friend up; `silent` leaves an absent friend unlogged.
bool friendExists(TBase& table, std::uint32_t userId, const char* logName, bool silent) {
    try {
        auto statement = table.compileSQL("select user_id from friend_info where user_id=?;");
        statement->bind(1, static_cast<unsigned int>(userId));
        if (!statement->query()->eof()) return true;
        if (!silent)
            PARLO_LOGW << " userId=" << userId << ","
                       << " not exsits!!";
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << logName << userId << ",";
    }
    return false;
}

}  // namespace

TFriendInfo* TFriendInfo::getInstance() {
    static TFriendInfo instance;
    return &instance;
}

bool TFriendInfo::saveFriend(std::uint32_t userId, std::uint32_t groupId, const char* alias, int state,
                             std::uint64_t updateTime) {
    try {
        auto statement = compileCachedSQL("replace into friend_info values(?1, ?2, ?3, ?4, '', ?6)");
        statement->bind(1, static_cast<unsigned int>(userId));
        statement->bind(2, static_cast<unsigned int>(groupId));
        statement->bind(3, alias != nullptr ? alias : "");
        statement->bind(4, state);
        statement->bind(6, common::Uint64(updateTime).bound());
        if (statement->execDML() > 0) return true;
        PARLO_LOGE << "error. "
                   << " userId=" << userId << ",";
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
    }
    return false;
}

bool TFriendInfo::saveFriends(const std::vector<friend_rpc::FriendInfo>& friends) {
    const std::int64_t now = common::Utils::getNowMilliseconds();
    const bool saved = writeRows(
        [&] { return compileCachedSQL("replace into friend_info values(?1, ?2, ?3, ?4, ?5, ?6)"); }, friends,
        [&](sqlite::Statement& statement, const friend_rpc::FriendInfo& info) {
            statement.bind(1, static_cast<unsigned int>(info.friendNumber));
            statement.bind(2, static_cast<unsigned int>(info.fgroupId));
            statement.bind(3, info.friendAlias);
            statement.bind(4, static_cast<int>(info.state));
            statement.bind(5, info.extend);
            statement.bind(6, now);
        },
        [](log::RecordStream& line, const friend_rpc::FriendInfo& info) {
            line << " info.friendNumber=" << static_cast<std::uint32_t>(info.friendNumber) << ",";
        },
        {PARLO_FUNCTION_NAME(), "", log::error, "error. "});
    if (saved) PARLO_LOGI << "save friend size=" << friends.size();
    return saved;
}

int TFriendInfo::remove(std::uint32_t userId) {
    const std::string keys = " friendId=" + std::to_string(userId) + ",";
    PARLO_LOGI << keys;
    const RowLine none{log::error, "", ""};
    return removeRows(
        *this, "delete from friend_info where user_id=?;",
        [&](sqlite::Statement& statement) { statement.bind(1, static_cast<unsigned int>(userId)); },
        {PARLO_FUNCTION_NAME(), keys}, &none);
}

bool TFriendInfo::clearFriends() {
    try {
        const int deleted = compileSQL("delete from friend_info")->execDML();
        PARLO_LOGI << "delete friends size=" << deleted;
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

bool TFriendInfo::getFriendInfo(std::uint32_t userId, types::FriendInfo& info, std::uint64_t& updateTime) {
    try {
        auto statement = compileSQL("select * from friend_info where user_id=?;");
        statement->bind(1, static_cast<unsigned int>(userId));
        auto row = statement->query();
        if (row->eof()) {
            PARLO_LOGW << " userId=" << userId << ","
                       << " not exsits!!";
            return false;
        }
        const types::FriendInfo stored = toFriend(*row, userId);
        info.friendNumber = stored.friendNumber;
        info.fgroupId = stored.fgroupId;
        info.friendAlias = stored.friendAlias;
        info.state = stored.state;
        info.extend = stored.extend;
        updateTime = row->getUInt64(5);
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " userId=" << userId << ",";
        return false;
    }
}

bool TFriendInfo::getFriends(std::list<types::FriendInfo>& friends) {
    try {
        auto row = compileSQL("select * from friend_info;")->query();
        if (row->eof()) PARLO_LOGW << " no record!!";
        for (; !row->eof(); row->nextRow()) friends.push_back(toFriend(*row, row->getUInt(0)));
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

bool TFriendInfo::getFriends(std::vector<friend_rpc::FriendInfo>& friends) {
    try {
        auto row = compileSQL("select * from friend_info;")->query();
        if (row->eof()) PARLO_LOGW << " no record!!";
        for (; !row->eof(); row->nextRow()) {
            friend_rpc::FriendInfo& info = friends.emplace_back();
            info.__set_friendNumber(static_cast<std::int32_t>(row->getUInt(0)));
            info.__set_fgroupId(static_cast<std::int32_t>(row->getUInt(1)));
            info.__set_friendAlias(row->getString(2));
            info.__set_state(static_cast<decltype(info.state)>(row->getInt(3)));
            info.__set_extend(row->getString(4));
        }
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

bool TFriendInfo::isFriendExsits(std::uint32_t userId) {
    return friendExists(*this, userId, " userId=", false);
}

bool TFriendInfo::getDefaultUpdateTimeSum(const std::vector<std::uint32_t>& userIds, int& count) {
    std::string sql = "select count(user_id) from friend_info where update_time=0";
    const std::string condition = idCondition("user_id", userIds);
    if (!condition.empty()) sql += " and (" + condition + ")";
    try {
        auto row = compileSQL(sql)->query();
        if (row->eof()) {
            PARLO_LOGW << " no record!!";
            count = 0;
            return true;
        }
        count = row->getInt(0);
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

bool TFriendInfo::setFriendAlias(std::uint32_t userId, const std::string& alias) {
    return updateFieldValue(friendRow(*this, userId), "friend_alias", alias);
}
std::string TFriendInfo::getFriendAlias(std::uint32_t userId, const char* defaultValue) {
    return queryFieldValue(friendRow(*this, userId), "friend_alias", defaultValue);
}
bool TFriendInfo::setExtend(std::uint32_t userId, const std::string& extend) {
    return updateFieldValue(friendRow(*this, userId), "extend", extend);
}
std::string TFriendInfo::getExtend(std::uint32_t userId, const char* defaultValue) {
    return queryFieldValue(friendRow(*this, userId), "extend", defaultValue);
}
bool TFriendInfo::setGroupId(std::uint32_t userId, std::uint32_t groupId) {
    return updateFieldValue(friendRow(*this, userId), "group_id", groupId);
}
std::int64_t TFriendInfo::getGroupId(std::uint32_t userId, std::int64_t defaultValue) {
    return queryFieldValue(friendRow(*this, userId), "group_id", defaultValue);
}
bool TFriendInfo::setState(std::uint32_t userId, std::int32_t state) {
    return updateFieldValue(friendRow(*this, userId), "state", state);
}
std::int64_t TFriendInfo::getState(std::uint32_t userId, std::int64_t defaultValue) {
    return queryFieldValue(friendRow(*this, userId), "state", defaultValue);
}
bool TFriendInfo::setUpdateTime(std::uint32_t userId, std::uint64_t updateTime) {
    return updateFieldValue(friendRow(*this, userId), "update_time", updateTime);
}
std::int64_t TFriendInfo::getUpdateTime(std::uint32_t userId, std::int64_t defaultValue) {
    return queryFieldValue(friendRow(*this, userId), "update_time", defaultValue);
}

TFriendGroup* TFriendGroup::getInstance() {
    static TFriendGroup instance;
    return &instance;
}

bool TFriendGroup::saveFriendGroup(const friend_rpc::FriendGroup& group) {
    try {
        auto statement = compileSQL(
            "replace into friend_group(group_id, group_name, sort_number, type, extend)values(?, ?, ?, ?, ?)");
        statement->bind(1, static_cast<unsigned int>(group.groupId));
        statement->bind(2, group.groupName);
        statement->bind(3, group.sortNo);
        statement->bind(4, static_cast<int>(group.type));
        statement->bind(5, group.extend);
        if (statement->execDML() > 0) return true;
        PARLO_LOGE << "exec row number is 0";
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
    }
    return false;
}

bool TFriendGroup::setGroupName(std::uint32_t groupId, const std::string& name) {
    try {
        auto statement = compileSQL("update friend_group set group_name=? where group_id=?");
        statement->bind(1, name);
        statement->bind(2, static_cast<unsigned int>(groupId));
        if (statement->execDML() > 0) return true;
        PARLO_LOGE << " gid=" << groupId << ","
                   << " gname=" << name << ","
                   << " update failed!";
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " gid=" << groupId << ","
                   << " gname=" << name << ",";
    }
    return false;
}

int TFriendGroup::removeGroup(std::uint32_t groupId) {
    PARLO_FUNCTION_TRACER();
    const std::string keys = " gid=" + std::to_string(groupId) + ",";
    PARLO_LOGI << keys;
    const RowLine none{log::error, "delete friend_group failed. ", ""};
    return removeRows(
        *this, "delete from friend_group where group_id=?;",
        [&](sqlite::Statement& statement) { statement.bind(1, static_cast<unsigned int>(groupId)); },
        {PARLO_FUNCTION_NAME(), keys}, &none);
}

bool TFriendGroup::isFriendExist(std::uint32_t userId) {
    return friendExists(*this, userId, " fid=", true);
}

}  // namespace parlo::database::user
