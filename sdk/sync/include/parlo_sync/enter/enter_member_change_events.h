#pragma once

#include <string>

#include "parlo_sync/sycn_base_ex.h"

namespace parlo::manager::sync::enter {

struct JSONEnterBuddyIdentityChange : common::JSONObjectBase {
    JSONEnterBuddyIdentityChange();
    common::JSONField<unsigned int>* enterId;
    common::JSONField<unsigned int>* userNumber;
    common::JSONField<unsigned int>* identity;
};

// The member card's fields that came; an absent one stays as stored.
struct JSONEnterBuddyInfoModify : common::JSONObjectBase {
    JSONEnterBuddyInfoModify();
    common::JSONField<unsigned int>* enterId;
    common::JSONField<unsigned int>* userNumber;
    common::JSONField<std::string>* realName;
    common::JSONField<std::string>* officePhone;
    common::JSONField<std::string>* officePhoneExt;
    common::JSONField<std::string>* fax;
    common::JSONField<std::string>* email;
    common::JSONField<std::string>* mobile;
    common::JSONField<int>* version;
};

struct JSONEnterBuddyLeave : common::JSONObjectBase {
    JSONEnterBuddyLeave();
    common::JSONField<unsigned int>* enterId;
    common::JSONField<unsigned int>* userNumber;
    common::JSONField<int>* version;
};

struct JSONEnterBuddySeniorSetup : common::JSONObjectBase {
    JSONEnterBuddySeniorSetup();
    common::JSONField<int>* version;
};

struct JSONEnterBuddySeniorCancel : common::JSONObjectBase {
    JSONEnterBuddySeniorCancel();
    common::JSONField<int>* version;
};

class EnterBuddyIdentityChange final : public BaseEnter<JSONEnterBuddyIdentityChange> {
public:
    EnterBuddyIdentityChange() : BaseEnter("enter_buddy_identity_change") {}
    bool doSaveToDB(const SyncArgs& args, const JSONEnterBuddyIdentityChange& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONEnterBuddyIdentityChange& payload) override;
};

// The card changes whole or not at all: a half-applied change would advance the version over
// the fields left out. A changed real name is also told to the groups of the enterprise that
// hold the member, when the application gave a group handler.
class EnterBuddyInfoModify final : public BaseEnter<JSONEnterBuddyInfoModify> {
public:
    EnterBuddyInfoModify() : BaseEnter("enter_buddy_info_modify") {}
    bool doSaveToDB(const SyncArgs& args, const JSONEnterBuddyInfoModify& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONEnterBuddyInfoModify& payload) override;
};

// The logged-in user leaving takes the whole enterprise out of the store; another member takes
// its card and memberships, lowering the counts of its departments' chains.
class EnterBuddyLeave final : public BaseEnter<JSONEnterBuddyLeave> {
public:
    EnterBuddyLeave() : BaseEnter("enter_buddy_leave") {}
    bool doSaveToDB(const SyncArgs& args, const JSONEnterBuddyLeave& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONEnterBuddyLeave& payload) override;
};

// Not supported by the service: the save fails; the callback throws std::logic_error.
class EnterBuddySeniorSetup final : public BaseEnter<JSONEnterBuddySeniorSetup> {
public:
    EnterBuddySeniorSetup() : BaseEnter("enter_buddy_senior_setup") {}
    bool doSaveToDB(const SyncArgs& args, const JSONEnterBuddySeniorSetup& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONEnterBuddySeniorSetup& payload) override;
};

// Not supported by the service: the save fails; the callback tells nobody.
class EnterBuddySeniorCancel final : public BaseEnter<JSONEnterBuddySeniorCancel> {
public:
    EnterBuddySeniorCancel() : BaseEnter("enter_buddy_senior_cancel") {}
    bool doSaveToDB(const SyncArgs& args, const JSONEnterBuddySeniorCancel& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONEnterBuddySeniorCancel& payload) override;
};

}  // namespace parlo::manager::sync::enter
