#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parlo_sync/sycn_base_ex.h"

// The change events of the group module: cards in `group_info`, members in `group_member_info`.
namespace parlo::manager::sync::group {

using common::JSONField;

struct JSONGroupAllForbidTalkChange : common::JSONObjectBase {
    JSONGroupAllForbidTalkChange();
    JSONField<unsigned int>* groupNumber;
    JSONField<unsigned int>* allForbidTalk;
    JSONField<int>* version;
};

// A group's whole-card notices: which group, at which version.
struct JSONGroupVersionNotice : common::JSONObjectBase {
    JSONGroupVersionNotice();
    JSONField<unsigned int>* groupNumber;
    JSONField<int>* version;
};
struct JSONGroupCreate : JSONGroupVersionNotice {};
struct JSONGroupDissolve : JSONGroupVersionNotice {};

struct JSONGroupExpansion : common::JSONObjectBase {
    JSONGroupExpansion();
    JSONField<int>* version;
};

struct JSONGroupInfoModify : common::JSONObjectBase {
    JSONGroupInfoModify();
    JSONField<unsigned int>* groupNumber;
    JSONField<std::string>* name;
    JSONField<std::string>* avatar;
    JSONField<std::string>* synopsis;
    JSONField<std::string>* bulletin;
    JSONField<unsigned int>* identityVerification;
    JSONField<unsigned int>* openInvitation;
    JSONField<unsigned int>* memberInvitationFlag;
    JSONField<unsigned int>* attribute;
    JSONField<int>* version;
};

struct JSONGroupMemberAdd : common::JSONObjectBase {
    JSONGroupMemberAdd();
    JSONField<unsigned int>* groupNumber;
    JSONField<unsigned int>* userNumber;
    JSONField<std::string>* nickName;
    JSONField<std::string>* memberAlias;
    JSONField<std::string>* avatar;
    JSONField<unsigned int>* memberIdentity;
    JSONField<int>* version;
};

// A group member's one-column notices: whose row, in which group.
struct JSONGroupMemberNotice : common::JSONObjectBase {
    JSONGroupMemberNotice();
    JSONField<unsigned int>* groupNumber;
    JSONField<unsigned int>* userNumber;
};

struct JSONGroupMemberAliasModify : JSONGroupMemberNotice {
    JSONGroupMemberAliasModify();
    JSONField<std::string>* memberAlias;
    JSONField<int>* version;
};

struct JSONGroupMemberIdentityChange : JSONGroupMemberNotice {
    JSONGroupMemberIdentityChange();
    JSONField<unsigned int>* memberIdentity;
    JSONField<int>* version;
};

struct JSONGroupMemberChange : JSONGroupVersionNotice {};

struct JSONGroupMemberForbidChangeItem : common::JSONObjectBase {
    JSONGroupMemberForbidChangeItem();
    JSONField<unsigned int>* userNumber;
    JSONField<unsigned int>* forbidTalk;
    JSONField<int>* expired;
};

struct JSONGroupMemberForbidChange : common::JSONObjectBase {
    JSONGroupMemberForbidChange();
    JSONField<unsigned int>* groupNumber;
    JSONField<std::vector<JSONGroupMemberForbidChangeItem>>* members;
    JSONField<int>* version;
};

struct JSONGroupMemberRemove : JSONGroupMemberNotice {
    JSONGroupMemberRemove();
    JSONField<int>* version;
};

struct JSONGroupMemberReminderChange : common::JSONObjectBase {
    JSONGroupMemberReminderChange();
    JSONField<unsigned int>* groupNumber;
    JSONField<bool>* reminder;
    JSONField<int>* version;
};

struct JSONGroupMemberStrategyChange : common::JSONObjectBase {
    JSONGroupMemberStrategyChange();
    JSONField<int>* version;
};

struct JSONGroupSetupModify : JSONGroupMemberNotice {
    JSONGroupSetupModify();
    JSONField<unsigned int>* reminderStrategy;
    JSONField<unsigned int>* reminder;
};

struct JSONGroupTypeChange : common::JSONObjectBase {
    JSONGroupTypeChange();
    JSONField<unsigned int>* groupNumber;
    JSONField<unsigned int>* groupType;
    JSONField<unsigned int>* enterpriseId;
    JSONField<int>* version;
};

class GroupAllForbidTalkChange final : public BaseGroup<JSONGroupAllForbidTalkChange> {
public:
    GroupAllForbidTalkChange() : BaseGroup("group_all_forbid_talk_change") {}
    bool doSaveToDB(const SyncArgs& args, const JSONGroupAllForbidTalkChange& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONGroupAllForbidTalkChange& payload) override;
};

// A new group is stored as a placeholder card (`update_time` 0), fetched later by the group manager.
class GroupCreate final : public BaseGroup<JSONGroupCreate> {
public:
    GroupCreate() : BaseGroup("group_create") {}
    bool doSaveToDB(const SyncArgs& args, const JSONGroupCreate& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONGroupCreate& payload) override;
};

class GroupDissolve final : public BaseGroup<JSONGroupDissolve> {
public:
    GroupDissolve() : BaseGroup("group_dissolve") {}
    bool doSaveToDB(const SyncArgs& args, const JSONGroupDissolve& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONGroupDissolve& payload) override;
};

// Not kept by the client: both steps throw std::logic_error.
class GroupExpansion final : public BaseGroup<JSONGroupExpansion> {
public:
    GroupExpansion() : BaseGroup("group_expansion") {}
    bool doSaveToDB(const SyncArgs& args, const JSONGroupExpansion& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONGroupExpansion& payload) override;
};

class GroupInfoModify final : public BaseGroup<JSONGroupInfoModify> {
public:
    GroupInfoModify() : BaseGroup("group_info_modify") {}
    bool doSaveToDB(const SyncArgs& args, const JSONGroupInfoModify& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONGroupInfoModify& payload) override;
};

// The logged-in user joining makes the group new to the client: only a placeholder card is stored.
class GroupMemberAdd final : public BaseGroup<JSONGroupMemberAdd> {
public:
    GroupMemberAdd() : BaseGroup("group_member_add") {}
    bool doSaveToDB(const SyncArgs& args, const JSONGroupMemberAdd& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONGroupMemberAdd& payload) override;
};

class GroupMemberAliasModify final : public BaseGroup<JSONGroupMemberAliasModify> {
public:
    GroupMemberAliasModify() : BaseGroup("group_member_alias_modify") {}
    bool doSaveToDB(const SyncArgs& args, const JSONGroupMemberAliasModify& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONGroupMemberAliasModify& payload) override;
};

class GroupMemberIdentityChange final : public BaseGroup<JSONGroupMemberIdentityChange> {
public:
    GroupMemberIdentityChange() : BaseGroup("group_member_identity_change") {}
    bool doSaveToDB(const SyncArgs& args, const JSONGroupMemberIdentityChange& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONGroupMemberIdentityChange& payload) override;
};

// The member list changed without details: the group's members count as not fetched.
class GroupMemberChange final : public BaseGroup<JSONGroupMemberChange> {
public:
    GroupMemberChange() : BaseGroup("group_member_change") {}
    bool doSaveToDB(const SyncArgs& args, const JSONGroupMemberChange& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONGroupMemberChange& payload) override;
};

class GroupMemberForbidChange final : public BaseGroup<JSONGroupMemberForbidChange> {
public:
    GroupMemberForbidChange() : BaseGroup("group_member_forbid_change") {}
    bool doSaveToDB(const SyncArgs& args, const JSONGroupMemberForbidChange& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONGroupMemberForbidChange& payload) override;
};

// The logged-in user leaving makes the client forget the group.
class GroupMemberRemove final : public BaseGroup<JSONGroupMemberRemove> {
public:
    GroupMemberRemove() : BaseGroup("group_member_remove") {}
    bool doSaveToDB(const SyncArgs& args, const JSONGroupMemberRemove& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONGroupMemberRemove& payload) override;
};

// Stored, but the application is not told: the callback throws std::logic_error.
class GroupMemberReminderChange final : public BaseGroup<JSONGroupMemberReminderChange> {
public:
    GroupMemberReminderChange() : BaseGroup("group_member_reminder_change") {}
    bool doSaveToDB(const SyncArgs& args, const JSONGroupMemberReminderChange& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONGroupMemberReminderChange& payload) override;
};

// Not kept by the client: both steps throw std::logic_error.
class GroupMemberStrategyChange final : public BaseGroup<JSONGroupMemberStrategyChange> {
public:
    GroupMemberStrategyChange() : BaseGroup("group_member_strategy_change") {}
    bool doSaveToDB(const SyncArgs& args, const JSONGroupMemberStrategyChange& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONGroupMemberStrategyChange& payload) override;
};

// The logged-in user's own settings of a group: they move no module version.
class GroupSetupModify final : public BaseGroup<JSONGroupSetupModify> {
public:
    GroupSetupModify() : BaseGroup("group_setup_modify") {}
    bool isUpdateVersion() override { return false; }
    bool doSaveToDB(const SyncArgs& args, const JSONGroupSetupModify& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONGroupSetupModify& payload) override;
};

class GroupTypeChange final : public BaseGroup<JSONGroupTypeChange> {
public:
    GroupTypeChange() : BaseGroup("group_type_change") {}
    bool doSaveToDB(const SyncArgs& args, const JSONGroupTypeChange& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONGroupTypeChange& payload) override;
};

}  // namespace parlo::manager::sync::group
