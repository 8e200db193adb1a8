#pragma once

// Results of the user and friend calls: profiles, bindings, registration and passwords.

#include <cstdint>
#include <list>
#include <parlo/service/result/base_result.h>
#include <parlo/types/user.h>
#include <string>

namespace parlo::service::result {

struct AddFriendGroupResult : BaseResult {
    uint32_t friendGroupId = 0;
};

struct CheckVerificationResult : BaseResult {
    std::wstring commitKey;
    uint32_t userNumber = 0;
};

struct FriendInfoResult : BaseResult {
    types::FriendInfo result;
};

struct FriendsResult : BaseResult {
    std::list<types::FriendInfo> result;
};

struct PublicInfoResult : BaseResult {
    types::UserPublicInfo result;
};

struct PublicInfosResult : BaseResult {
    std::list<types::UserPublicInfo> result;
};

struct RegisterResult : BaseResult {
    uint32_t userNumber = 0;
};

struct SearchFriendResult : BaseResult {
    std::list<types::UserPublicInfo> result;
};

struct SetPwdResult : BaseResult {
    uint32_t userNumber = 0;
};

struct UserAuthenticationResult : BaseResult {
    bool isAuthentication = false;
};

struct UserBindingInfoResult : BaseResult {
    types::UserBindingInfo result;
};

struct UserBindingInfosResult : BaseResult {
    std::list<types::UserBindingInfo> result;
};

struct UserInfoResult : BaseResult {
    types::UserInfo result;
};

struct ValidatePwdResult : BaseResult {
    std::wstring commitKey;
};

struct VerificationResult : BaseResult {
    std::wstring identificationCode;
};

}  // namespace parlo::service::result
