#pragma once

// Users and friends. Each record mirrors the directory service's struct of the same name, field
// for field and in its order, with the service's spelling of the field names.

#include <cstdint>
#include <parlo/types/contact_enums.h>
#include <string>

namespace parlo::types {

// The logged-in user's own record.
struct UserInfo {
    uint32_t userNumber = 0;
    std::wstring nickName;
    std::wstring personalSignature;
    std::wstring realName;
    Sex sex = Sex::SEX_UNKNOWN;
    std::wstring avatar;
    std::wstring mobile;
    std::wstring homeTelephone;
    std::wstring email;
    std::wstring birthday;
    std::wstring personalIntro;
    AuthorizeFlag authorizeFlag = AuthorizeFlag::AUTHORIZE_FLAG_NULL;
    UserOpenInvitation openInvitation = UserOpenInvitation::USER_OPEN_INVITATION_NULL;
    UserOpenInformation openInformation = UserOpenInformation::USER_OPEN_INFORMATION_NULL;
    RefuseStranger refuseStranger = RefuseStranger::REFUSE_STRANGER_NULL;
    std::wstring extend;
};

// What anyone may see of a user.
struct UserPublicInfo {
    uint32_t userNumber = 0;
    std::wstring nickName;
    std::wstring personalSignature;
    Sex sex = Sex::SEX_UNKNOWN;
    std::wstring avatar;
    std::wstring extend;
};

// The editable part of the user's profile.
struct UserEditInfo {
    uint32_t userNumber = 0;
    std::wstring nickName;
    std::wstring personalSignature;
    Sex sex = Sex::SEX_UNKNOWN;
    std::wstring homeTelephone;
    std::wstring birthday;
    std::wstring personalIntro;
};

struct UserBindingInfo {
    uint32_t userNumber = 0;
    std::wstring mobile;
    std::wstring email;
};

// One privacy setting, named by privacyItem.
struct UserPrivacy {
    uint32_t userNumber = 0;
    std::wstring privacyItem;
    Privacy privacyValue = Privacy::PRIVACY_ALL;
};

struct FriendInfo {
    uint32_t friendNumber = 0;  // the friend's user id
    std::wstring mobile;
    std::wstring nickName;
    std::wstring personalSignature;
    Sex sex = Sex::SEX_UNKNOWN;
    std::wstring avatar;
    uint32_t fgroupId = 0;  // groupId of the FriendGroup the friend is filed under
    std::wstring friendAlias;
    FriendState state = FriendState::FRIEND_STATE_NORMAL;
    std::wstring homeTelephone;
    std::wstring email;
    std::wstring birthday;
    std::wstring extend;
};

// A group of the user's friend list.
struct FriendGroup {
    uint32_t groupId = 0;
    std::wstring groupName;
    uint32_t userNumber = 0;
    uint32_t sortNo = 0;
    FriendType type = FriendType::FRIEND_TYPE_CUSTOM;
    std::wstring extend;
};

}  // namespace parlo::types
