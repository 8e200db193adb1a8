#pragma once

#include <cstdint>
#include <string>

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

}  // namespace parlo::manager::sync::group
