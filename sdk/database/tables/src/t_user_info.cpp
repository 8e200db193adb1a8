/*
 * Reads and writes the profile rows of user_info, one per user. Full cards, public profiles and
 * friend cards each carry a different set of columns, so their savers use SQL from keepingReplace,
 * which carries over the columns the source lacks. Savers with less to offer use insert or ignore
 * and leave a stored user alone. Queries fill whole records by column position, while the getters
 * and setters at the end touch one column of one user through userRow. SQL errors caught here are
 * logged and turned into false or a null pointer.
 */
#include "parlo_tables/t_user_info.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "field_value.h"
#include "parlo_base/account_mgr.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_database/sql_result.h"
#include "parlo_database/statement.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/t_group_member_info.h"
#include "parlo_tables/uint64.h"
#include "sql_error_text.h"
#include "row_writes.h"

namespace parlo::database::user {
namespace {

// The columns of user_info in table order.
constexpr const char* kColumns[] = {"user_id",
                                    "nick_name",
                                    "personal_signature",
                                    "real_name",
                                    "sex",
                                    "avatar",
                                    "mobile",
                                    "home_telephone",
                                    "email",
                                    "birthday",
                                    "personal_intro",
                                    "authorize_flag",
                                    "open_invitation",
                                    "open_information",
                                    "refuse_stranger",
                                    "bind_mobile",
                                    "bind_email",
                                    "extend",
                                    "update_time"};

using Written = std::vector<std::pair<const char*, int>>;

// "insert or replace into user_info(<all columns>) values(...)": a written column takes its
// parameter, every other one the value stored for the same user (user_id is parameter
// `userIdParameter`), so a saver changes only what its source carries.
std::string keepingReplace(const Written& written, int userIdParameter) {
    // Insert or replace removes the old row before adding the new one, so a column left out would
    // lose its value. Each column is therefore listed, and the unwritten ones are fetched by a
    // subselect. With user_id as 1 and nick_name as 2 the values begin "?1, ?2, (select
    // personal_signature from user_info where user_id=?1)". For a user not stored yet the
    // subselect finds nothing and gives NULL.
    std::string columns;
    std::string values;
    for (const char* column : kColumns) {
        // Both lists grow together, so one test decides the separator for columns and values
        // alike.
        if (!columns.empty()) {
            columns += ", ";
            values += ", ";
        }
        columns += column;
        // Comparing as string_view compares the text; comparing the two pointers would depend on
        // where the literals are stored. A name in written that is not in kColumns matches nothing
        // and is silently left out.
        const auto found = std::find_if(written.begin(), written.end(), [&](const auto& entry) {
            return std::string_view(entry.first) == column;
        });
        // Parameters are numbered explicitly, so user_id can be used in many subselects and still
        // be bound once.
        if (found != written.end())
            values += "?" + std::to_string(found->second);
        else
            values += std::string("(select ") + column + " from user_info where user_id=?" +
                      std::to_string(userIdParameter) + ")";
    }
    return "insert or replace into user_info(" + columns + ") values(" + values + ")";
}

// The card of the user service: parameters 1 to 16 in table order without the bound columns,
// 17 the time.
const std::string& cardSql() {
    // Built on the first call and kept for the life of the process, so the c_str() pointers that
    // callers take from it stay valid. Of the 19 columns only bind_mobile and bind_email are
    // carried over from the stored row.
    static const std::string sql = keepingReplace({{"user_id", 1},
                                                   {"nick_name", 2},
                                                   {"personal_signature", 3},
                                                   {"real_name", 4},
                                                   {"sex", 5},
                                                   {"avatar", 6},
                                                   {"mobile", 7},
                                                   {"home_telephone", 8},
                                                   {"email", 9},
                                                   {"birthday", 10},
                                                   {"personal_intro", 11},
                                                   {"authorize_flag", 12},
                                                   {"open_invitation", 13},
                                                   {"open_information", 14},
                                                   {"refuse_stranger", 15},
                                                   {"extend", 16},
                                                   {"update_time", 17}},
                                                  1);
    return sql;
}

// The numbers must agree with the list in cardSql. They stop following the table after 15, because
// the two bound columns are skipped: extend is column 18 of the table but parameter 16.
void bindCard(sqlite::Statement& statement, const user_rpc::UserInfo& info, std::int64_t updateTime) {
    statement.bind(1, static_cast<unsigned int>(info.userNumber));
    statement.bind(2, info.nickName);
    statement.bind(3, info.personalSignature);
    statement.bind(4, info.realName);
    statement.bind(5, static_cast<int>(info.sex));
    statement.bind(6, info.avatar);
    statement.bind(7, info.mobile);
    statement.bind(8, info.homeTelephone);
    statement.bind(9, info.email);
    statement.bind(10, info.birthday);
    statement.bind(11, info.personalIntro);
    statement.bind(12, static_cast<int>(info.authorizeFlag));
    statement.bind(13, static_cast<int>(info.openInvitation));
    statement.bind(14, static_cast<int>(info.openInformation));
    statement.bind(15, static_cast<int>(info.refuseStranger));
    statement.bind(16, info.extend);
    statement.bind(17, updateTime);
}

// A public profile of the user or the enterprise service.
const std::string& publicSql() {
    // Seven columns are written and the other twelve keep their stored values, so saving a public
    // profile over a full card does not erase the mobile number or the real name.
    static const std::string sql = keepingReplace({{"user_id", 1},
                                                   {"nick_name", 2},
                                                   {"personal_signature", 3},
                                                   {"sex", 4},
                                                   {"avatar", 5},
                                                   {"extend", 6},
                                                   {"update_time", 7}},
                                                  1);
    return sql;
}

// A template because the two services have separate record types; both must offer the same six
// fields. The numbers belong to publicSql.
template <class PublicRecord>
void bindPublic(sqlite::Statement& statement, const PublicRecord& info, std::uint64_t updateTime) {
    statement.bind(1, static_cast<unsigned int>(info.userNumber));
    statement.bind(2, info.nickName);
    statement.bind(3, info.personalSignature);
    statement.bind(4, static_cast<int>(info.sex));
    statement.bind(5, info.avatar);
    statement.bind(6, info.extend);
    // The caller's unsigned time goes through Uint64 to get the form that the statement binds, as
    // in the saver that takes single values.
    statement.bind(7, common::Uint64(updateTime).bound());
}

// A friend card: the public fields without the extension text, and the three contact fields.
void bindFriend(sqlite::Statement& statement, const friend_rpc::FriendInfo& info, std::int64_t updateTime) {
    // The friend's number is the user id of the row. The same nine numbers are used by the
    // replacing statement in saveUserInfoByFriends and by the ignoring one in
    // insertUserInfoByFriends, so all three must change together.
    statement.bind(1, static_cast<unsigned int>(info.friendNumber));
    statement.bind(2, info.nickName);
    statement.bind(3, info.personalSignature);
    statement.bind(4, static_cast<int>(info.sex));
    statement.bind(5, info.avatar);
    statement.bind(6, info.mobile);
    statement.bind(7, info.homeTelephone);
    statement.bind(8, info.email);
    statement.bind(9, updateTime);
}

// Describes the row that a single-column access works on: the table, the key column with its label
// for the log, and the key value. The getters and setters differ only in the column and value they
// add to it.
FieldRow userRow(TBase& table, std::uint32_t userId) {
    return FieldRow{table, "user_info", {{"user_id", " uid="}}, {userId}};
}

// The public profile's columns, in the order readPublicInfo reads them.
constexpr char kPublicInfoColumns[] = "nick_name, personal_signature, sex, avatar, extend";

// Fills the profile fields only. The user number is not among the columns, so the caller sets it
// where it is needed.
void readPublicInfo(const sqlite::SqlResult& row, types::UserPublicInfo& info) {
    info.nickName = row.getWString(0);
    info.personalSignature = row.getWString(1);
    info.sex = static_cast<types::Sex>(row.getInt(2));
    info.avatar = row.getWString(3);
    info.extend = row.getWString(4);
}

// A friend's card columns of user_info, in the order readFriendCard reads them.
constexpr char kFriendCardColumns[] =
    "mobile, nick_name, personal_signature, sex, avatar, home_telephone, email";

// Leaves friendNumber and the other fields of info as they are. Mobile comes first here, unlike in
// the table, so the positions follow kFriendCardColumns and not kColumns.
void readFriendCard(const sqlite::SqlResult& row, types::FriendInfo& info) {
    info.mobile = row.getWString(0);
    info.nickName = row.getWString(1);
    info.personalSignature = row.getWString(2);
    info.sex = static_cast<types::Sex>(row.getInt(3));
    info.avatar = row.getWString(4);
    info.homeTelephone = row.getWString(5);
    info.email = row.getWString(6);
}

}  // namespace

TUserInfo* TUserInfo::getInstance() {
    static TUserInfo instance;
    return &instance;
}

// Returns true once the statement has run without an error; a count of 0 changed rows is only
// worth a warning. The row is stamped with the local time in milliseconds, not with a time from
// info.
bool TUserInfo::saveUserInfo(const user_rpc::UserInfo& info) {
    try {
        auto statement = compileCachedSQL(cardSql().c_str());
        bindCard(*statement, info, common::Utils::getNowMilliseconds());
        if (statement->execDML() == 0) PARLO_LOGW << "stmt->execDML() == 0";
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

// Batch form of saveUserInfo with the same SQL and binding, handed to writeRows as callbacks: one
// compiles the statement, one binds a record and one describes a record for the log.
bool TUserInfo::saveUserInfos(const std::vector<user_rpc::UserInfo>& infos) {
    // Read once before the batch, so all its rows get the same update time.
    const std::int64_t now = common::Utils::getNowMilliseconds();
    return writeRows(
        [&] { return compileCachedSQL(cardSql().c_str()); }, infos,
        [&](sqlite::Statement& statement, const user_rpc::UserInfo& info) { bindCard(statement, info, now); },
        [](log::RecordStream& line, const user_rpc::UserInfo& info) {
            line << " info.userNumber=" << static_cast<std::uint32_t>(info.userNumber) << ",";
        },
        {PARLO_FUNCTION_NAME(), "", log::warning, "stmt->execDML() == 0.", false});
}

// Takes single values instead of a service record. Nine columns are not among the parameters and
// keep their stored values: real_name, personal_intro, the four permission settings, both bound
// columns and extend.
bool TUserInfo::saveUserInfo(std::uint32_t userId, const char* nickName, const char* mobile,
                             const char* avatar, int sex, const char* personalSignature, const char* email,
                             const char* homeTelephone, const char* birthday, std::uint64_t updateTime) {
    // The order of the columns follows the table and not the argument list, so avatar is parameter
    // 5 and mobile 6 although mobile is passed first.
    static const std::string sql = keepingReplace({{"user_id", 1},
                                                   {"nick_name", 2},
                                                   {"personal_signature", 3},
                                                   {"sex", 4},
                                                   {"avatar", 5},
                                                   {"mobile", 6},
                                                   {"home_telephone", 7},
                                                   {"email", 8},
                                                   {"birthday", 9},
                                                   {"update_time", 10}},
                                                  1);
    try {
        auto statement = compileSQL(sql);
        statement->bind(1, static_cast<unsigned int>(userId));
        // The text arguments are plain pointers, so each goes through textOrEmpty before it is
        // bound. The error line below does the same with nickName.
        statement->bind(2, textOrEmpty(nickName));
        statement->bind(3, textOrEmpty(personalSignature));
        statement->bind(4, sex);
        statement->bind(5, textOrEmpty(avatar));
        statement->bind(6, textOrEmpty(mobile));
        statement->bind(7, textOrEmpty(homeTelephone));
        statement->bind(8, textOrEmpty(email));
        statement->bind(9, textOrEmpty(birthday));
        statement->bind(10, common::Uint64(updateTime).bound());
        if (statement->execDML() == 0) PARLO_LOGW << "stmt->execDML() == 0";
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " userId=" << userId << ","
                   << " nickName=" << textOrEmpty(nickName) << ","
                   << " updateTime=" << updateTime << ",";
        return false;
    }
}

// Unlike the card savers, this one stores the update time that the caller passes in and does not
// read the clock.
bool TUserInfo::savePublicInfo(const user_rpc::UserPublicInfo& info, std::uint64_t updateTime) {
    try {
        auto statement = compileCachedSQL(publicSql().c_str());
        bindPublic(*statement, info, updateTime);
        if (statement->execDML() == 0) PARLO_LOGW << "stmt->execDML() == 0.";
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

// Writes the profiles with publicSql, so a stored user is overwritten in the seven public columns.
// The overload that takes types::UserPublicInfo behaves differently and leaves a stored user
// unchanged. All rows get the same updateTime.
bool TUserInfo::saveUserInfoByEnterTree(const std::vector<enterprise_rpc::UserPublicInfoSearch>& infos,
                                        std::uint64_t updateTime) {
    return writeRows(
        [&] { return compileCachedSQL(publicSql().c_str()); }, infos,
        [&](sqlite::Statement& statement, const enterprise_rpc::UserPublicInfoSearch& info) {
            bindPublic(statement, info, updateTime);
        },
        [](log::RecordStream&, const enterprise_rpc::UserPublicInfoSearch&) {},
        {PARLO_FUNCTION_NAME(), "", log::warning, "stmt->execDML() == 0.", false});
}

// Overwrites the nine friend columns of each user and keeps the other ten, among them extend,
// which a friend card does not carry. All rows share one time stamp.
bool TUserInfo::saveUserInfoByFriends(const std::vector<friend_rpc::FriendInfo>& friends) {
    static const std::string sql = keepingReplace({{"user_id", 1},
                                                   {"nick_name", 2},
                                                   {"personal_signature", 3},
                                                   {"sex", 4},
                                                   {"avatar", 5},
                                                   {"mobile", 6},
                                                   {"home_telephone", 7},
                                                   {"email", 8},
                                                   {"update_time", 9}},
                                                  1);
    const std::int64_t now = common::Utils::getNowMilliseconds();
    return writeRows(
        [&] { return compileSQL(sql); }, friends,
        [&](sqlite::Statement& statement, const friend_rpc::FriendInfo& info) { bindFriend(statement, info, now); },
        [](log::RecordStream& line, const friend_rpc::FriendInfo& info) {
            line << " info.friendNumber=" << static_cast<std::uint32_t>(info.friendNumber) << ","
                 << " info.nickName=" << info.nickName << ",";
        },
        {PARLO_FUNCTION_NAME(), "", log::error, "failed. "});
}

// Adds a friend only if the user has no row yet. For a stored user the insert is ignored, no row
// changes, and the result is false with an error line, so false does not always mean a database
// problem. Use saveUserInfoByFriends to overwrite.
bool TUserInfo::insertUserInfoByFriends(const friend_rpc::FriendInfo& info) {
    try {
        auto statement = compileSQL(
            "insert or ignore  into user_info(user_id, nick_name, personal_signature, sex, avatar, mobile, "
            "home_telephone, email, update_time) values(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
        bindFriend(*statement, info, common::Utils::getNowMilliseconds());
        if (statement->execDML() > 0) return true;
        PARLO_LOGE << "failed. "
                   << " info.friendNumber=" << static_cast<std::uint32_t>(info.friendNumber) << ","
                   << " info.nickName=" << info.nickName << ",";
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
    }
    return false;
}

// Makes sure that each member has at least a basic row. Users already stored keep everything,
// since the insert is ignored for them, so a fuller card is never replaced by the little that a
// group member carries. New rows get sex 0 and update time 0.
bool TUserInfo::saveUserInfoByGroupMembers(const std::vector<group_rpc::GroupMember>& members) {
    try {
        auto statement = compileSQL(
            "insert or ignore into user_info(user_id,nick_name,sex,avatar,update_time) values(?1, ?2, 0, ?3, 0)");
        for (const group_rpc::GroupMember& member : members) {
            statement->bind(1, static_cast<unsigned int>(member.userMember));
            statement->bind(2, member.nickName);
            statement->bind(3, member.avatar);
            // The count is not checked, because 0 is the normal result for a user already stored.
            // An error leaves the loop, and the members after it are not tried.
            statement->execDML();
        }
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

// Adds basic rows for users not stored yet and ignores the others. nick_name is not among the
// inserted columns, so info.nickName is not saved here. The update time is 0, as for group
// members.
bool TUserInfo::saveUserInfoByEnterTree(const std::vector<types::UserPublicInfo>& infos) {
    try {
        auto statement = compileSQL(
            "insert or ignore into user_info(user_id,personal_signature,sex,avatar,update_time) "
            "values(?1, ?2, ?3, ?4, 0);");
        for (const types::UserPublicInfo& info : infos) {
            statement->bind(1, static_cast<unsigned int>(info.userNumber));
            statement->bind(2, info.personalSignature);
            statement->bind(3, static_cast<int>(info.sex));
            statement->bind(4, info.avatar);
            statement->execDML();
        }
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

// Reads the full card of the account that is logged in, with the id taken from the account
// manager. A null pointer means either no row or a failed query, and updateTime then keeps the
// value the caller had in it.
std::shared_ptr<types::UserInfo> TUserInfo::queryLoginUserInfo(std::uint64_t& updateTime) {
    const auto userId = static_cast<std::uint32_t>(manager::accountMgr.getUserId());
    try {
        auto statement = compileSQL("select * from user_info where user_id=?");
        statement->bind(1, static_cast<unsigned int>(userId));
        auto row = statement->query();
        if (row->eof()) {
            PARLO_LOGW << userId << " user info is empty";
            return nullptr;
        }
        auto info = std::make_shared<types::UserInfo>();
        info->userNumber = userId;
        // The positions are those of kColumns counted from 0. Columns 15 and 16, bind_mobile and
        // bind_email, are passed over, which is why extend is read from 17 and the time from 18. A
        // new column in the middle of the table would shift all that follow.
        info->nickName = row->getWString(1);
        info->personalSignature = row->getWString(2);
        info->realName = row->getWString(3);
        info->sex = static_cast<types::Sex>(row->getInt(4));
        info->avatar = row->getWString(5);
        info->mobile = row->getWString(6);
        info->homeTelephone = row->getWString(7);
        info->email = row->getWString(8);
        info->birthday = row->getWString(9);
        info->personalIntro = row->getWString(10);
        info->authorizeFlag = static_cast<types::AuthorizeFlag>(row->getInt(11));
        info->openInvitation = static_cast<types::UserOpenInvitation>(row->getInt(12));
        info->openInformation = static_cast<types::UserOpenInformation>(row->getInt(13));
        info->refuseStranger = static_cast<types::RefuseStranger>(row->getInt(14));
        info->extend = row->getWString(17);
        updateTime = row->getUInt64(18);
        return info;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return nullptr;
    }
}

// A missing user is logged and gives false with info untouched.
bool TUserInfo::queryPublicInfo(std::uint32_t userId, types::UserPublicInfo& info,
                                std::uint64_t& updateTime) {
    // Set before the query, so updateTime is 0 on both failure paths and never holds an old value.
    updateTime = 0;
    try {
        auto statement = compileSQL(std::string("select ") + kPublicInfoColumns +
                                    ", update_time from user_info where user_id=?");
        statement->bind(1, static_cast<unsigned int>(userId));
        auto row = statement->query();
        if (row->eof()) {
            PARLO_LOGE << " userId=" << userId << ","
                       << " not exists!";
            return false;
        }
        info.userNumber = userId;
        readPublicInfo(*row, info);
        // Position 5 follows the five columns of kPublicInfoColumns, so a column added to that
        // list moves it.
        updateTime = row->getUInt64(5);
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " userId=" << userId << ",";
        return false;
    }
}

// Fills publicInfo for each member in place with one statement for the whole list. A member
// without a row does not stop the loop, unlike in the friend and group queries.
// member.publicInfo.userNumber is not set here.
bool TUserInfo::queryPublicInfos(std::list<types::DeptMemberTreeInfo>& members) {
    try {
        // Covers all the lookups of the loop. It is declared before the statement and so destroyed
        // after it, which means the statement is gone by the time the transaction object ends.
        AutoTransaction transaction(this);
        auto statement =
            compileSQL(std::string("select ") + kPublicInfoColumns + " from user_info where user_id=?");
        for (types::DeptMemberTreeInfo& member : members) {
            statement->bind(1, static_cast<unsigned int>(member.userId));
            // A user without a row reads as empty texts and sex 0.
            auto row = statement->query();
            readPublicInfo(*row, member.publicInfo);
            // SQLite refuses new bindings on a statement that has been stepped and not reset, so
            // this must come before the next member is bound.
            statement->reset();
        }
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

// Expects friendNumber to be set, and fills in the card fields around it. When the result is
// false, updateTime is left as it was, whereas queryPublicInfo sets it to 0.
bool TUserInfo::queryUserInfoByFriend(types::FriendInfo& info, std::uint64_t& updateTime) {
    try {
        auto statement = compileSQL(std::string("select ") + kFriendCardColumns +
                                    ", update_time from user_info where user_id=?");
        statement->bind(1, static_cast<unsigned int>(info.friendNumber));
        auto row = statement->query();
        if (row->eof()) {
            PARLO_LOGE << " friendInfo.friendNumber=" << info.friendNumber << ","
                       << " not exists!";
            return false;
        }
        readFriendCard(*row, info);
        // Position 7 comes right after the seven columns of kFriendCardColumns.
        updateTime = row->getUInt64(7);
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

// Stops at the first friend without a row and returns false. Friends before that one are already
// filled in, and those after it are untouched, so the list is complete only when the result is
// true. An empty list gives true.
bool TUserInfo::queryUserInfoByFriends(std::list<types::FriendInfo>& friends) {
    try {
        auto statement =
            compileSQL(std::string("select ") + kFriendCardColumns + " from user_info where user_id=?");
        for (types::FriendInfo& info : friends) {
            statement->bind(1, static_cast<unsigned int>(info.friendNumber));
            auto row = statement->query();
            if (row->eof()) {
                PARLO_LOGE << " info.friendNumber=" << info.friendNumber << ","
                           << " not exists!";
                return false;
            }
            readFriendCard(*row, info);
            // Frees the statement for the next friend number; the row has been read out before
            // this point.
            statement->reset();
        }
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

// Looks up the avatar only, by userMember; the other fields of member stay as they are, also when
// the user has no row.
bool TUserInfo::queryUserInfoByGroupMember(types::GroupMember& member) {
    try {
        auto statement = compileSQL("select avatar from user_info where user_id=?");
        statement->bind(1, static_cast<unsigned int>(member.userMember));
        auto row = statement->query();
        if (row->eof()) {
            PARLO_LOGE << member.userMember << "not exsits!!";
            return false;
        }
        member.avatar = row->getWString(0);
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

// Same lookup for a whole list, with one statement inside one transaction object. The first member
// without a row ends it with false, and avatars set before that remain in the list.
bool TUserInfo::queryUserInfoByGroupMembers(std::list<types::GroupMember>& members) {
    try {
        AutoTransaction transaction(this);
        auto statement = compileSQL("select avatar from user_info where user_id=?");
        for (types::GroupMember& member : members) {
            statement->bind(1, static_cast<unsigned int>(member.userMember));
            auto row = statement->query();
            if (row->eof()) {
                PARLO_LOGE << "user_id=" << member.userMember << " not exists!!";
                return false;
            }
            member.avatar = row->getWString(0);
            statement->reset();
        }
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

// A failed query also gives false, so the answer alone does not prove that the user is absent.
bool TUserInfo::isUserExsits(std::uint32_t userId) {
    try {
        auto statement = compileSQL("select user_id from user_info where user_id=?");
        statement->bind(1, static_cast<unsigned int>(userId));
        // The row object is a temporary that lives to the end of this expression, long enough for
        // eof to be asked; no column is read.
        return !statement->query()->eof();
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " userId=" << userId << ",";
        return false;
    }
}

// The name is also kept in the group member table, so that is updated first. If it reports
// failure, user_info is not touched and the call returns false.
bool TUserInfo::setNickName(std::uint32_t userId, const std::string& value) {
    if (!TGroupMemberInfo::getInstance()->updatePublicUserNickName(userId, value.c_str())) return false;
    return updateFieldValue(userRow(*this, userId), "nick_name", value);
}

// The time comes back as text, with defaultValue passed on to the field helper as the fallback.
std::string TUserInfo::getUpdateTime(std::uint32_t userId, const char* defaultValue) {
    return queryFieldValue(userRow(*this, userId), "update_time", defaultValue);
}

// Takes an unsigned 64-bit value, which the integer setters below could not hold, since they take
// 32 bits.
bool TUserInfo::setUpdateTime(std::uint32_t userId, std::uint64_t value) {
    return updateFieldValue(userRow(*this, userId), "update_time", value);
}

// One getter and one setter per column, all through the table's field helpers.
#define USER_TEXT_GETTER(Name, column)                                                 \
    std::string TUserInfo::get##Name(std::uint32_t userId, const char* defaultValue) { \
        return queryFieldValue(userRow(*this, userId), column, defaultValue);          \
    }
// Adds a setter to the getter above. For example, Email with "email" defines getEmail and
// setEmail, which the class must declare with these exact signatures.
#define USER_TEXT_FIELD(Name, column)                                           \
    USER_TEXT_GETTER(Name, column)                                              \
    bool TUserInfo::set##Name(std::uint32_t userId, const std::string& value) { \
        return updateFieldValue(userRow(*this, userId), column, value);         \
    }
// The default is widened to 64 bits before the call, so the helper is given the same type that the
// getter returns. Setters take a signed 32-bit value, and the enum columns are read and written as
// plain numbers.
#define USER_INTEGER_FIELD(Name, column)                                                                 \
    std::int64_t TUserInfo::get##Name(std::uint32_t userId, std::uint32_t defaultValue) {                \
        return queryFieldValue(userRow(*this, userId), column, static_cast<std::int64_t>(defaultValue)); \
    }                                                                                                    \
    bool TUserInfo::set##Name(std::uint32_t userId, std::int32_t value) {                                \
        return updateFieldValue(userRow(*this, userId), column, value);                                  \
    }

// NickName gets only a getter, because setNickName is written out above to update the group member
// table as well. The update time is not in this list either, as its setter needs a wider type.
USER_TEXT_GETTER(NickName, "nick_name")
USER_TEXT_FIELD(PersonalSignature, "personal_signature")
USER_TEXT_FIELD(RealName, "real_name")
USER_INTEGER_FIELD(Sex, "sex")
USER_TEXT_FIELD(Avatar, "avatar")
USER_TEXT_FIELD(Mobile, "mobile")
USER_TEXT_FIELD(HomeTelephone, "home_telephone")
USER_TEXT_FIELD(Email, "email")
USER_TEXT_FIELD(Birthday, "birthday")
USER_TEXT_FIELD(PersonalIntro, "personal_intro")
USER_INTEGER_FIELD(AuthorizeFlag, "authorize_flag")
USER_INTEGER_FIELD(OpenInvitation, "open_invitation")
USER_INTEGER_FIELD(OpenInformation, "open_information")
USER_INTEGER_FIELD(RefuseStranger, "refuse_stranger")
USER_TEXT_FIELD(BindMobile, "bind_mobile")
USER_TEXT_FIELD(BindEmail, "bind_email")
USER_TEXT_FIELD(Extend, "extend")

#undef USER_TEXT_GETTER
#undef USER_TEXT_FIELD
#undef USER_INTEGER_FIELD

}  // namespace parlo::database::user
