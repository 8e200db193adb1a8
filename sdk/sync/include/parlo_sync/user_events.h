#pragma once

#include <string>

#include "parlo_sync/sycn_base_ex.h"

// The change events of the user module: one user's card in `user_info`.
namespace parlo::manager::sync::user {

using common::JSONField;

struct JSONUserInfoModify : common::JSONObjectBase {
    JSONUserInfoModify();
    JSONField<unsigned int>* userNumber;
    JSONField<std::string>* birthday;
    JSONField<std::string>* homeTelephone;
    JSONField<std::string>* personalIntro;
    JSONField<unsigned int>* authorizeFlag;
    JSONField<unsigned int>* openInvitation;
    JSONField<unsigned int>* refuseStranger;
};

struct JSONUserPrivacyModify : common::JSONObjectBase {
    JSONUserPrivacyModify();
    JSONField<unsigned int>* userNumber;
    JSONField<std::string>* birthday;
    JSONField<std::string>* mobile;
    JSONField<std::string>* email;
    JSONField<std::string>* homeTelephone;
};

struct JSONUserPublicModify : common::JSONObjectBase {
    JSONUserPublicModify();
    JSONField<unsigned int>* userNumber;
    JSONField<std::string>* nickName;
    JSONField<unsigned int>* sex;
    JSONField<std::string>* avatar;
    JSONField<std::string>* personalSignature;
};

// The bind notices carry nothing the client uses.
struct JSONUserBindMobile : common::JSONObjectBase {};
struct JSONUserBindEmail : common::JSONObjectBase {};

// The three modify events write the fields a notice carries in one transaction, all or none.
class UserInfoModify final : public BaseUser<JSONUserInfoModify> {
public:
    UserInfoModify() : BaseUser("user_info_modify") {}
    bool doSaveToDB(const SyncArgs& args, const JSONUserInfoModify& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONUserInfoModify& payload) override;
};

// Told to the user handler for the logged-in user, to the friend handler for a stored friend.
class UserPrivacyModify final : public BaseUser<JSONUserPrivacyModify> {
public:
    UserPrivacyModify() : BaseUser("user_privacy_modify") {}
    bool doSaveToDB(const SyncArgs& args, const JSONUserPrivacyModify& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONUserPrivacyModify& payload) override;
};

class UserPublicModify final : public BaseUser<JSONUserPublicModify> {
public:
    UserPublicModify() : BaseUser("user_public_modify") {}
    bool doSaveToDB(const SyncArgs& args, const JSONUserPublicModify& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONUserPublicModify& payload) override;
};

// Not kept by the client: both steps throw std::logic_error.
class UserBindMobile final : public BaseUser<JSONUserBindMobile> {
public:
    UserBindMobile() : BaseUser("user_bind_mobile") {}
    bool doSaveToDB(const SyncArgs& args, const JSONUserBindMobile& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONUserBindMobile& payload) override;
};

class UserBindEmail final : public BaseUser<JSONUserBindEmail> {
public:
    UserBindEmail() : BaseUser("user_bind_email") {}
    bool doSaveToDB(const SyncArgs& args, const JSONUserBindEmail& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONUserBindEmail& payload) override;
};

}  // namespace parlo::manager::sync::user
