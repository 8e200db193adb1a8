#pragma once

// Enterprises, their departments and members. The records that mirror a directory-service struct
// keep its field order and spelling; DepartmentInfo is read from the local database only. The
// last three records are the entries of directory results that combine several records.

#include <cstdint>
#include <list>
#include <parlo/types/contact_enums.h>
#include <parlo/types/user.h>
#include <string>

namespace parlo::types {

struct EnterInfo {
    uint32_t enterId = 0;
    std::wstring sid;
    std::wstring enterName;
    std::wstring shortName;
    uint32_t userNumber = 0;
    std::wstring telephone;
    std::wstring fax;
    std::wstring address;
    std::wstring postcode;
    std::wstring website;
    uint32_t industryId = 0;  // id of an IndustryInfo
    std::wstring synopsis;
    EnterOpenInvitation openInvitation = EnterOpenInvitation::ENTER_OPEN_INVITATION_ENABLE;
    EnterOpenInformation openInformation = EnterOpenInformation::ENTER_OPEN_INFORMATION_NULL;
    EnterState state = EnterState::ENTER_STATE_NORMAL;
    uint32_t joinTime = 0;
    std::wstring extend;
};

struct EnterPublicInfo {
    uint32_t enterId = 0;
    std::wstring enterName;
    std::wstring website;
    std::wstring synopsis;
    std::wstring extend;
};

// An enterprise shared with another user.
struct EnterMutualInfo {
    uint32_t enterId = 0;
    std::wstring enterName;
};

// A user inside one enterprise.
struct EnterUserInfo {
    uint32_t enterId = 0;
    uint32_t userNumber = 0;
    std::wstring realName;
    BuddyIdentity identity = BuddyIdentity::BUDDY_IDENTITY_STAFF;
    std::wstring staffid;
    std::wstring officePhone;
    std::wstring officePhoneExt;
    std::wstring fax;
    std::wstring email;
    std::wstring mobile;
    UserState state = UserState::USER_STATE_NORMAL;
    std::wstring extend;
};

struct DepartmentInfo {
    std::wstring deptId;
    std::wstring deptName;
    uint32_t enterpriseId = 0;
    std::wstring parentId;
    uint32_t sortNo = 0xFFFFFFFF;  // sort key among siblings; unsorted ones go last
    std::wstring synopsis;
    uint32_t userCount = 0;  // users of the department and all its sub-departments
    std::wstring extend;
};

// Membership of a user in a department.
struct DeptMemberInfo {
    uint32_t enterId = 0;
    std::wstring deptId;
    uint32_t userNumber = 0;
    uint32_t sortNo = 0;
    uint16_t identity = 0;  // the service's plain 16-bit value, not a BuddyIdentity
    std::wstring position;
    std::wstring extend;
};

// Key of a department in requests for its parent departments.
struct EnterDeptPair {
    uint32_t enterId = 0;
    std::wstring deptId;
};

// The parent departments of one (enterprise, department) pair, the root first.
struct EnterDeptParents {
    uint32_t enterId = 0;
    std::wstring deptId;
    std::list<DepartmentInfo> departments;
};

// A direct member of a department in the department tree.
struct DeptMemberTreeInfo {
    uint32_t userId = 0;
    DeptMemberInfo member;
    EnterUserInfo enterUser;
    UserPublicInfo publicInfo;
};

// A user of the enterprise extract: the enterprise card and the public fields.
struct EnterUserFullInfo {
    EnterUserInfo enterUser;
    UserPublicInfo publicInfo;
};

}  // namespace parlo::types
