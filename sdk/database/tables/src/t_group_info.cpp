#include "parlo_tables/t_group_info.h"

#include "field_value.h"
#include "group_record.h"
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

constexpr int kAllMemberGroup = 2;  // GROUP_TYPE_ALL

FieldRow groupRow(TBase& table, std::uint32_t groupId) {
    return FieldRow{table, "group_info", {{"group_id", " groupId="}}, {groupId}};
}

}  // namespace

types::GroupInfo toGroupInfo(const sqlite::SqlResult& row) {
    types::GroupInfo info;
    info.groupNumber = row.getUInt(0);
    info.name = row.getWString(1);
    info.userNumber = row.getUInt(2);
    info.nickName = row.getWString(3);
    info.userAvatar = row.getWString(4);
    info.avatar = row.getWString(5);
    info.synopsis = row.getWString(6);
    info.bulletin = row.getWString(7);
    info.numbers = row.getUInt(8);
    info.identityVerification = static_cast<types::GroupIdentityVerification>(row.getInt(9));
    info.openInvitation = static_cast<types::GroupOpenInvitation>(row.getInt(10));
    info.showRecord = static_cast<types::GroupShowRecord>(row.getInt(11));
    info.attribute = static_cast<types::GroupAttribute>(row.getInt(12));
    info.groupType = static_cast<types::GroupType>(row.getInt(13));
    info.groupSize = row.getUInt(14);
    info.groupState = static_cast<types::GroupState>(row.getInt(15));
    info.enterId = row.getUInt(16);
    info.deptId = row.getWString(17);
    info.memberInvitationFlag = static_cast<types::GroupMemberInvitationFlag>(row.getInt(18));
    info.allForbitTalk = static_cast<types::GroupAllForbidTalk>(row.getInt(19));
    info.reminder = static_cast<types::Reminder>(row.getInt(20));
    info.reminderStrategy = static_cast<types::ReminderStrategy>(row.getInt(21));
    info.extend = row.getWString(22);
    return info;
}

namespace {

template <class Enum>
Enum asEnum(const sqlite::SqlResult& row, int column) {
    return static_cast<Enum>(row.getInt(column));
}

void fillRpcGroupInfo(const sqlite::SqlResult& row, group_rpc::GroupInfo& info) {
    info.__set_groupNumber(static_cast<std::int32_t>(row.getUInt(0)));
    info.__set_name(row.getString(1));
    info.__set_userNumber(static_cast<std::int32_t>(row.getUInt(2)));
    info.__set_nickName(row.getString(3));
    info.__set_userAvatar(row.getString(4));
    info.__set_avatar(row.getString(5));
    info.__set_synopsis(row.getString(6));
    info.__set_bulletin(row.getString(7));
    info.__set_numbers(row.getInt(8));
    info.__set_identityVerification(asEnum<decltype(info.identityVerification)>(row, 9));
    info.__set_openInvitation(asEnum<decltype(info.openInvitation)>(row, 10));
    info.__set_showRecord(asEnum<decltype(info.showRecord)>(row, 11));
    info.__set_attribute(asEnum<decltype(info.attribute)>(row, 12));
    info.__set_groupType(asEnum<decltype(info.groupType)>(row, 13));
    info.__set_groupSize(row.getInt(14));
    info.__set_groupState(asEnum<decltype(info.groupState)>(row, 15));
    info.__set_enterId(static_cast<std::int32_t>(row.getUInt(16)));
    info.__set_deptId(row.getString(17));
    info.__set_memberInvitationFlag(asEnum<decltype(info.memberInvitationFlag)>(row, 18));
    info.__set_allForbitTalk(asEnum<decltype(info.allForbitTalk)>(row, 19));
    info.__set_reminder(asEnum<decltype(info.reminder)>(row, 20));
    info.__set_reminderStrategy(asEnum<decltype(info.reminderStrategy)>(row, 21));
    info.__set_extend(row.getString(22));
}

group_rpc::GroupPublicInfo toPublicInfo(const sqlite::SqlResult& row) {
    group_rpc::GroupPublicInfo info;
    info.__set_groupNumber(static_cast<std::int32_t>(row.getUInt(0)));
    info.__set_name(row.getString(1));
    info.__set_userNumber(static_cast<std::int32_t>(row.getUInt(2)));
    info.__set_nickName(row.getString(3));
    info.__set_userAvatar(row.getString(4));
    info.__set_avatar(row.getString(5));
    info.__set_synopsis(row.getString(6));
    info.__set_bulletin(row.getString(7));
    info.__set_numbers(row.getInt(8));
    info.__set_identityVerification(asEnum<decltype(info.identityVerification)>(row, 9));
    info.__set_groupType(asEnum<decltype(info.groupType)>(row, 13));
    info.__set_groupSize(row.getInt(14));
    info.__set_enterId(static_cast<std::int32_t>(row.getUInt(16)));
    info.__set_deptId(row.getString(17));
    info.__set_extend(row.getString(22));
    return info;
}

// Ids are bound unsigned, so a group id of 2^31 or above is stored as the other operations
// look it up.
unsigned int id(std::int32_t value) {
    return static_cast<unsigned int>(value);
}

}  // namespace

TGroupInfo* TGroupInfo::getInstance() {
    static TGroupInfo instance;
    return &instance;
}

bool TGroupInfo::save(const group_rpc::GroupInfo& info, std::uint64_t updateTime) {
    PARLO_LOGI << " info.groupNumber=" << id(info.groupNumber) << ","
               << " updateTime=" << updateTime << ",";
    try {
        auto statement = compileSQL(
            "insert or replace into group_info(\n"
            "\tgroup_id, group_name, user_id, nick_name, user_avatar, avatar, synopsis, bulletin, numbers,\n"
            "\tidentity_verification, open_invitation, show_record, attribute, group_type, group_size,\n"
            "\tgroup_state, enter_id, dept_id, member_invitationFlag, all_forbit_talk, reminder,\n"
            "\treminder_strategy, extend, update_time, group_version, download_time)\n"
            "values(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20,\n"
            "\t?21, ?22, ?23, ?24,\n"
            "\t(select group_version from group_info where group_id=?1),\n"
            "\t(select download_time from group_info where group_id=?1))");
        statement->bind(1, id(info.groupNumber));
        statement->bind(2, info.name);
        statement->bind(3, id(info.userNumber));
        statement->bind(4, info.nickName);
        statement->bind(5, info.userAvatar);
        statement->bind(6, info.avatar);
        statement->bind(7, info.synopsis);
        statement->bind(8, info.bulletin);
        statement->bind(9, info.numbers);
        statement->bind(10, static_cast<int>(info.identityVerification));
        statement->bind(11, static_cast<int>(info.openInvitation));
        statement->bind(12, static_cast<int>(info.showRecord));
        statement->bind(13, static_cast<int>(info.attribute));
        statement->bind(14, static_cast<int>(info.groupType));
        statement->bind(15, info.groupSize);
        statement->bind(16, static_cast<int>(info.groupState));
        statement->bind(17, id(info.enterId));
        statement->bind(18, info.deptId);
        statement->bind(19, static_cast<int>(info.memberInvitationFlag));
        statement->bind(20, static_cast<int>(info.allForbitTalk));
        statement->bind(21, static_cast<int>(info.reminder));
        statement->bind(22, static_cast<int>(info.reminderStrategy));
        statement->bind(23, info.extend);
        statement->bind(24, common::Uint64(updateTime).bound());
        if (statement->execDML() > 0) return true;
        PARLO_LOGE << "save group_info failed.";
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
    }
    return false;
}

bool TGroupInfo::insertGroup(std::uint32_t groupId) {
    PARLO_LOGI << " groupId=" << groupId << ",";
    try {
        auto statement = compileCachedSQL("insert or ignore into group_info(group_id,group_name) values(?1, ?1)");
        statement->bind(1, static_cast<unsigned int>(groupId));
        statement->execDML();
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " groupId=" << groupId << ",";
        return false;
    }
}

int TGroupInfo::remove(std::uint32_t groupId) {
    const std::string keys = " groupId=" + std::to_string(groupId) + ",";
    PARLO_LOGI << keys;
    const RowLine none{log::error, "", ""};
    return removeRows(
        *this, "delete from group_info where group_id=?;",
        [&](sqlite::Statement& statement) { statement.bind(1, static_cast<unsigned int>(groupId)); },
        {PARLO_FUNCTION_NAME(), keys}, &none);
}

bool TGroupInfo::clear() {
    PARLO_FUNCTION_TRACER();
    try {
        const int deleted = compileSQL("delete from group_info;")->execDML();
        PARLO_LOGI << " deleteRows=" << deleted << ",";
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

std::shared_ptr<types::GroupInfo> TGroupInfo::getGroupInfo(std::uint32_t groupId) {
    try {
        auto statement = compileSQL("select * from group_info where group_id=?;");
        statement->bind(1, static_cast<unsigned int>(groupId));
        auto row = statement->query();
        if (!row->eof()) return std::make_shared<types::GroupInfo>(toGroupInfo(*row));
        PARLO_LOGE << " groupId=" << groupId << ","
                   << " not exists!!";
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
    }
    return nullptr;
}

bool TGroupInfo::getGroupInfo(std::uint32_t groupId, std::shared_ptr<group_rpc::GroupInfo> info) {
    try {
        auto statement = compileSQL("select * from group_info where group_id=?;");
        statement->bind(1, static_cast<unsigned int>(groupId));
        auto row = statement->query();
        if (row->eof())
            PARLO_LOGW << " groupId=" << groupId << ","
                       << " not exists!!";
        else if (info)
            fillRpcGroupInfo(*row, *info);
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

bool TGroupInfo::getGroupInfos(const std::list<std::uint32_t>& groupIds, std::list<types::GroupInfo>& infos) {
    if (groupIds.empty()) return true;
    std::string sql = "select * from group_info where group_id in (";
    for (std::uint32_t groupId : groupIds) {
        if (sql.back() != '(') sql += ',';
        sql += std::to_string(groupId);
    }
    sql += ')';
    try {
        for (auto row = compileSQL(sql)->query(); !row->eof(); row->nextRow())
            infos.push_back(toGroupInfo(*row));
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

bool TGroupInfo::getUserGroups(std::list<types::GroupInfo>& infos) {
    try {
        for (auto row = compileSQL("select * from group_info")->query(); !row->eof(); row->nextRow())
            infos.push_back(toGroupInfo(*row));
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

bool TGroupInfo::getGroupPublicInfo(std::uint32_t groupId, group_rpc::GroupPublicInfo& info) {
    try {
        auto statement = compileSQL("select * from group_info where group_id=?");
        statement->bind(1, static_cast<unsigned int>(groupId));
        auto row = statement->query();
        if (!row->eof()) {
            info = toPublicInfo(*row);
            return true;
        }
        PARLO_LOGW << " groupId=" << groupId << ","
                   << " not exists!!!";
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " groupId=" << groupId << ",";
    }
    return false;
}

bool TGroupInfo::getGroupsPublicInfo(const std::vector<std::uint32_t>& groupIds,
                                     std::vector<group_rpc::GroupPublicInfo>& infos) {
    std::string sql = "select * from group_info";
    const std::string condition = idCondition("group_id", groupIds);
    if (!condition.empty()) sql += " where (" + condition + ")";
    try {
        auto row = compileSQL(sql)->query();
        if (row->eof()) {
            PARLO_LOGW << " not exists!!!";
            return false;
        }
        for (; !row->eof(); row->nextRow()) infos.push_back(toPublicInfo(*row));
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

bool TGroupInfo::getNeedUpdateGroups(std::list<std::uint32_t>& groupIds) {
    try {
        for (auto row = compileSQL("select group_id from group_info where update_time=0")->query();
             !row->eof(); row->nextRow())
            groupIds.push_back(row->getUInt(0));
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

int TGroupInfo::getDefaultUpdateTimeSum(const std::vector<std::uint32_t>& groupIds) {
    std::string sql = "select count(group_id) from group_info where update_time=0";
    const std::string condition = idCondition("group_id", groupIds);
    if (!condition.empty()) sql += " and (" + condition + ")";
    try {
        auto row = compileSQL(sql)->query();
        if (!row->eof()) return row->getInt(0);
        PARLO_LOGW << " no record!!";
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
    }
    return 0;
}

bool TGroupInfo::getGroupIdInUserId(std::uint32_t userId, std::vector<std::uint32_t>& groupIds) {
    try {
        auto statement = compileSQL("select group_id from group_info where user_id=?");
        statement->bind(1, static_cast<unsigned int>(userId));
        auto row = statement->query();
        if (row->eof()) {
            PARLO_LOGW << " userId=" << userId << ","
                       << " not exists!!!";
            return false;
        }
        for (; !row->eof(); row->nextRow()) groupIds.push_back(row->getUInt(0));
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

bool TGroupInfo::isGroupExsits(std::uint32_t groupId) {
    try {
        auto statement = compileSQL("select group_id from group_info where group_id=?");
        statement->bind(1, static_cast<unsigned int>(groupId));
        return !statement->query()->eof();
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

bool TGroupInfo::changeNumbers(const char* sql, std::uint32_t groupId, std::uint32_t count) {
    if (count == 0) return true;
    try {
        auto statement = compileSQL(sql);
        statement->bind(1, static_cast<unsigned int>(count));
        statement->bind(2, static_cast<unsigned int>(groupId));
        if (statement->execDML() > 0) return true;
        PARLO_LOGE << "update row is 0";
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
    }
    return false;
}

bool TGroupInfo::addNumbers(std::uint32_t groupId, std::uint32_t count) {
    return changeNumbers("update group_info set numbers=numbers+? where group_id=?", groupId, count);
}

bool TGroupInfo::subNumbers(std::uint32_t groupId, std::uint32_t count) {
    return changeNumbers("update group_info set numbers=numbers-? where group_id=?", groupId, count);
}

bool TGroupInfo::setGroupNeedDownloadByEnter(std::uint32_t enterId) {
    try {
        auto statement = compileSQL("update group_info set download_time=0 where enter_id=?");
        statement->bind(1, static_cast<unsigned int>(enterId));
        statement->execDML();
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ",";
        return false;
    }
}

bool TGroupInfo::updateGroupNameByAll(std::uint32_t enterId, const std::string& enterName) {
    try {
        auto statement = compileSQL(
            "update group_info set group_name=?, update_time=? where enter_id=? and group_type=?;");
        statement->bind(1, enterName);
        statement->bind(2, static_cast<std::int64_t>(common::Utils::getNowMilliseconds()));
        statement->bind(3, static_cast<unsigned int>(enterId));
        statement->bind(4, kAllMemberGroup);
        if (statement->execDML() > 0) return true;
        PARLO_LOGE << " enterId=" << enterId << ","
                   << " enterName=" << enterName << ","
                   << " not exiists!!";
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ","
                   << " enterName=" << enterName << ",";
    }
    return false;
}

// One setter and one getter per column, all through the table's field helpers.
#define GROUP_TEXT_FIELD(Name, column)                                                   \
    bool TGroupInfo::set##Name(std::uint32_t groupId, const std::string& value) {        \
        return updateFieldValue(groupRow(*this, groupId), column, value);                \
    }                                                                                    \
    std::string TGroupInfo::get##Name(std::uint32_t groupId, const char* defaultValue) { \
        return queryFieldValue(groupRow(*this, groupId), column, defaultValue);          \
    }
#define GROUP_INTEGER_FIELD(Name, column, Value, Default)                                                  \
    bool TGroupInfo::set##Name(std::uint32_t groupId, Value value) {                                       \
        return updateFieldValue(groupRow(*this, groupId), column, value);                                  \
    }                                                                                                      \
    std::int64_t TGroupInfo::get##Name(std::uint32_t groupId, Default defaultValue) {                      \
        return queryFieldValue(groupRow(*this, groupId), column, static_cast<std::int64_t>(defaultValue)); \
    }

GROUP_TEXT_FIELD(GroupName, "group_name")
GROUP_INTEGER_FIELD(UserId, "user_id", std::uint32_t, std::uint32_t)
GROUP_TEXT_FIELD(NickName, "nick_name")
GROUP_TEXT_FIELD(UserAvatar, "user_avatar")
GROUP_TEXT_FIELD(Avatar, "avatar")
GROUP_TEXT_FIELD(Synopsis, "synopsis")
GROUP_TEXT_FIELD(Bulletin, "bulletin")
GROUP_INTEGER_FIELD(Numbers, "numbers", std::uint32_t, std::uint32_t)
GROUP_INTEGER_FIELD(IdentityVerification, "identity_verification", std::int32_t, std::int32_t)
GROUP_INTEGER_FIELD(OpenInvitation, "open_invitation", std::int32_t, std::int32_t)
GROUP_INTEGER_FIELD(ShowRecord, "show_record", std::int32_t, std::int32_t)
GROUP_INTEGER_FIELD(Attribute, "attribute", std::int32_t, std::int32_t)
GROUP_INTEGER_FIELD(GroupType, "group_type", std::int32_t, std::int32_t)
GROUP_INTEGER_FIELD(GroupSize, "group_size", std::uint32_t, std::uint32_t)
GROUP_INTEGER_FIELD(GroupState, "group_state", std::int32_t, std::int32_t)
GROUP_INTEGER_FIELD(EnterId, "enter_id", std::uint32_t, std::uint32_t)
GROUP_TEXT_FIELD(DeptId, "dept_id")
GROUP_INTEGER_FIELD(MemberInvitationFlag, "member_invitationFlag", std::int32_t, std::int32_t)
GROUP_INTEGER_FIELD(AllForbitTalk, "all_forbit_talk", std::int32_t, std::int32_t)
GROUP_INTEGER_FIELD(Reminder, "reminder", std::int32_t, std::int32_t)
GROUP_INTEGER_FIELD(ReminderStrategy, "reminder_strategy", std::int32_t, std::int32_t)
GROUP_TEXT_FIELD(Extend, "extend")
GROUP_INTEGER_FIELD(GroupVersion, "group_version", std::int32_t, std::int32_t)
GROUP_INTEGER_FIELD(UpdateTime, "update_time", std::uint64_t, std::int64_t)
GROUP_INTEGER_FIELD(DownloadTime, "download_time", std::uint64_t, std::int64_t)

#undef GROUP_TEXT_FIELD
#undef GROUP_INTEGER_FIELD

}  // namespace parlo::database::user
