#pragma once

#include <cstdint>
#include <string>

#include "parlo_sync/sycn_base_ex.h"

// The change events of the friend module: the logged-in user's friend list in `friend_info`.
namespace parlo::manager::sync::friends {

using common::JSONField;

// What every friend-list notice names: whose list (userNumber) and which friend.
struct JSONFriendNotice : common::JSONObjectBase {
    JSONFriendNotice();
    JSONField<unsigned int>* userNumber;
    JSONField<unsigned int>* friendNumber;
};

struct JSONFriendAdd : JSONFriendNotice {
    JSONFriendAdd();
    JSONField<std::string>* mobile;
    JSONField<std::string>* email;
    JSONField<std::string>* homePhone;
    JSONField<std::string>* nickName;
    JSONField<unsigned int>* sex;
    JSONField<std::string>* birthday;
    JSONField<std::string>* avatar;
    JSONField<std::string>* personalSignature;
};

struct JSONFriendAliasModify : JSONFriendNotice {
    JSONFriendAliasModify();
    JSONField<std::string>* alias;
};

struct JSONFriendRemove : JSONFriendNotice {};

// The friend-group notices carry nothing the client uses.
struct JSONFriendGroupAdd : common::JSONObjectBase {};
struct JSONFriendGroupChange : common::JSONObjectBase {};
struct JSONFriendGroupModify : common::JSONObjectBase {};
struct JSONFriendGroupRemove : common::JSONObjectBase {};
struct JSONFriendGroupSort : common::JSONObjectBase {};

// A notice about someone else's friend list is refused: the stored list is the logged-in user's.
template <class Payload>
class FriendListEvent : public BaseFriend<Payload> {
public:
    using BaseFriend<Payload>::BaseFriend;
    bool doCheck(const SyncArgs& args, const Payload& payload) override;
};

class FriendAdd final : public FriendListEvent<JSONFriendAdd> {
public:
    FriendAdd() : FriendListEvent("friend_add") {}
    bool doSaveToDB(const SyncArgs& args, const JSONFriendAdd& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONFriendAdd& payload) override;
};

class FriendAliasModify final : public FriendListEvent<JSONFriendAliasModify> {
public:
    FriendAliasModify() : FriendListEvent("friend_alias_modify") {}
    bool doSaveToDB(const SyncArgs& args, const JSONFriendAliasModify& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONFriendAliasModify& payload) override;
};

class FriendRemove final : public FriendListEvent<JSONFriendRemove> {
public:
    FriendRemove() : FriendListEvent("friend_remove") {}
    bool doSaveToDB(const SyncArgs& args, const JSONFriendRemove& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONFriendRemove& payload) override;
};

// Friend groups are not kept by the client: both steps throw std::logic_error with the class's
// text, so such a notice changes nothing and reaches no handler.
template <class Payload>
class UnsupportedFriendEvent : public BaseFriend<Payload> {
public:
    UnsupportedFriendEvent(const char* eventCode, const char* saveError, const char* callbackError)
        : BaseFriend<Payload>(eventCode), saveError_(saveError), callbackError_(callbackError) {}
    bool doSaveToDB(const SyncArgs& args, const Payload& payload) override;
    void doInvokeCallback(const SyncArgs& args, const Payload& payload) override;

private:
    const char* saveError_;
    const char* callbackError_;
};

class FriendGroupAdd final : public UnsupportedFriendEvent<JSONFriendGroupAdd> {
public:
    FriendGroupAdd();
};
class FriendGroupChange final : public UnsupportedFriendEvent<JSONFriendGroupChange> {
public:
    FriendGroupChange();
};
class FriendGroupModify final : public UnsupportedFriendEvent<JSONFriendGroupModify> {
public:
    FriendGroupModify();
};
class FriendGroupRemove final : public UnsupportedFriendEvent<JSONFriendGroupRemove> {
public:
    FriendGroupRemove();
};
class FriendGroupSort final : public UnsupportedFriendEvent<JSONFriendGroupSort> {
public:
    FriendGroupSort();
};

}  // namespace parlo::manager::sync::friends
