#pragma once

// The SDK's local full-text searches: their parameters, column choices and the hits that do not
// fit one stored record.

#include <cstdint>
#include <list>
#include <parlo/types/contact_enums.h>
#include <parlo/types/enterprise.h>
#include <parlo/types/group.h>
#include <string>

namespace parlo::types {

struct SearchParam {
    std::wstring keyword;
    uint32_t limit = 0;          // at most this many rows; 0 means no limit
    bool pinyin = false;         // also match the pinyin columns of the searched names
    bool initial = false;        // also match the pinyin-initials columns
    std::wstring reservedText1;  // carried, read by no search
    std::wstring reservedText2;  // carried, read by no search
};

// Columns an enterprise-user search matches; a bit set where 0 means all three.
enum class SearchEnterUserOption : int32_t {
    RealName = 1,
    OfficePhone = 2,
    Mobile = 4,
};

// Columns a friend search matches; a bit set where 0 means all four.
enum class SearchFriendOption : int32_t {
    NickName = 1,
    Alias = 2,
    Mobile = 4,
    HomeTelephone = 8,
};

// A department hit with the enterprise it belongs to.
struct SearchDeptInfo {
    uint32_t enterId = 0;
    std::wstring enterName;
    DepartmentInfo department;
};

// An enterprise-user hit: one per department membership of a matching user.
struct SearchEnterUserInfo {
    uint32_t userNumber = 0;
    std::wstring realName;
    std::wstring mobile;
    std::wstring officePhone;
    Sex sex = Sex::SEX_UNKNOWN;
    std::wstring avatar;
    uint32_t enterId = 0;
    std::wstring enterName;
    std::wstring deptId;
    std::wstring deptName;
};

// The matching members of one group; each member's avatar is the user's own.
struct SearchGroupMemberInfo {
    GroupInfo group;
    std::list<GroupMember> members;
};

}  // namespace parlo::types
