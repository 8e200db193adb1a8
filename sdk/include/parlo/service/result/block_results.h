#pragma once

// What the synchronous reads of the local database return. `state` tells where the payload came
// from: 1 current local data, 2 local data not yet synchronised or never refreshed, 3 nothing
// found (the payload is null or empty).

#include <cstdint>
#include <list>
#include <memory>
#include <parlo/types/enterprise.h>
#include <parlo/types/group.h>
#include <parlo/types/user.h>

namespace parlo::service::result {

struct DepartmentInfoResultBlock {
    uint32_t state = 1;
    std::shared_ptr<types::DepartmentInfo> info;
};

struct EnterInfoResultBlock {
    uint32_t state = 1;
    std::shared_ptr<types::EnterInfo> info;
};

struct EnterUserInfoResultBlock {
    uint32_t state = 1;
    std::shared_ptr<types::EnterUserInfo> info;
};

struct FriendInfoResultBlock {
    uint32_t state = 1;
    std::shared_ptr<types::FriendInfo> info;
};

struct GroupInfoResultBlock {
    uint32_t state = 1;
    std::shared_ptr<types::GroupInfo> info;
};

struct GroupMemberResultBlock {
    uint32_t state = 1;
    std::shared_ptr<types::GroupMember> info;
};

struct PublicInfoResultBlock {
    uint32_t state = 1;
    std::shared_ptr<types::UserPublicInfo> info;
};

struct UserInfoResultBlock {
    uint32_t state = 1;
    std::shared_ptr<types::UserInfo> info;
};

struct GroupMembersResultBlock {
    uint32_t state = 1;
    std::list<types::GroupMember> members;
};

struct ParentDepartmentsBlock {
    uint32_t state = 1;
    std::list<types::DepartmentInfo> departments;
};

struct UserDepartmentsBlock {
    uint32_t state = 1;
    std::list<types::DepartmentInfo> departments;
};

// One entry per asked user, each with its own state; the block itself has none.
struct PublicInfosResultBlock {
    std::list<PublicInfoResultBlock> infos;
};

}  // namespace parlo::service::result
