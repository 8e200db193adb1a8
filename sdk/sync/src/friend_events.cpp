/*
 * Keeps the logged-in user's friend list in step with sync notices and tells the friend handler
 * about additions, alias changes and removals. FriendListEvent::doCheck turns down notices meant
 * for another user, the save methods write TFriendInfo and, for a new friend, TUserInfo, and the
 * callbacks then report the friend's number. The friend group events share UnsupportedFriendEvent,
 * which throws std::logic_error with the texts given to its constructor. SyncBase::addFriendEvents
 * puts one object per event into the map under its notice key.
 */
#include "parlo_sync/friend_events.h"

#include <list>
#include <stdexcept>

#include "contact_event_support.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_sync/sync_base.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_friend_info.h"
#include "parlo_tables/t_user_info.h"

namespace parlo::manager::sync::friends {
namespace {

using database::AutoTransaction;
using database::user::DBUser;
using database::user::TFriendInfo;
using database::user::TUserInfo;

// Serves as both the save and the callback text for the three group events that have no message of
// their own.
constexpr char notImplemented[] = "The method or operation is not implemented.";

// The stored friend list is the logged-in user's.
bool isOwnFriendList(std::uint32_t userNumber) {
    return isLoggedInUser(userNumber);
}

std::list<std::uint32_t> friendList(const JSONFriendNotice& payload) {
    // The handler methods take a list of numbers, while a notice names a single friend, so the
    // number is wrapped in a list of one.
    return listOf(payload.friendNumber->value);
}

// A text the notice carries, else the stored one (nothing for a user not stored).
std::string carriedOrStored(const JSONField<std::string>& field, const std::string& stored) {
    // The test is on hasValue, not on the text: a carried empty text replaces the stored one,
    // while a missing field keeps it.
    return field.hasValue ? field.value : stored;
}

}  // namespace

// Holds the two numbers shared by the friend payloads. The derived payloads below register only
// their own extra fields, and doCheck and friendList rely on these two being present.
JSONFriendNotice::JSONFriendNotice()
    : userNumber(payloadField<unsigned int>(*this, "userNumber", true)),
      friendNumber(payloadField<unsigned int>(*this, "friendNumber", true)) {}

JSONFriendAdd::JSONFriendAdd()
    : mobile(payloadField<std::string>(*this, "mobile", false)),
      email(payloadField<std::string>(*this, "email", false)),
      homePhone(payloadField<std::string>(*this, "homePhone", false)),
      nickName(payloadField<std::string>(*this, "nickName", false)),
      sex(payloadField<unsigned int>(*this, "sex", false)),
      birthday(payloadField<std::string>(*this, "birthday", false)),
      avatar(payloadField<std::string>(*this, "avatar", false)),
      personalSignature(payloadField<std::string>(*this, "personalSignature", false)) {}

JSONFriendAliasModify::JSONFriendAliasModify() : alias(payloadField<std::string>(*this, "alias", true)) {}

// The friend rows are addressed by the friend's number alone, without an owner. A notice for
// another user would therefore change the logged-in user's list, so it is logged and refused here.
template <class Payload>
bool FriendListEvent<Payload>::doCheck(const SyncArgs& /*args*/, const Payload& payload) {
    if (isOwnFriendList(payload.userNumber->value)) return true;
    PARLO_LOG_AS(log::error, "parlo::manager::sync::friends::FriendListEvent::doCheck")
        << "friend notice of another user skipped."
        << " userNumber=" << payload.userNumber->value << ","
        << " friendNumber=" << payload.friendNumber->value << ",";
    return false;
}

// Stores the friend's profile first and the friend row second, both with the same time. Texts the
// notice does not carry are taken from the stored profile, because saveUserInfo is handed the full
// set of columns and would otherwise overwrite them with blanks.
bool FriendAdd::doSaveToDB(const SyncArgs& /*args*/, const JSONFriendAdd& obj) {
    const auto now = static_cast<std::uint64_t>(common::Utils::getNowMilliseconds());
    const std::uint32_t id = obj.friendNumber->value;
    TUserInfo& users = *TUserInfo::getInstance();
    const bool stored = users.isUserExsits(id);
    // Picks one text: the carried value, else what the getter reads for a known user, else an
    // empty string. If the notice has a nickName but no email, a known user gets the new nickName
    // and keeps the stored email, while an unknown user gets an empty email.
    auto keep = [&](const JSONField<std::string>& field, auto getter) {
        return carriedOrStored(field, stored ? (users.*getter)(id, "") : std::string());
    };
    const std::string nickName = keep(*obj.nickName, &TUserInfo::getNickName);
    const std::string mobile = keep(*obj.mobile, &TUserInfo::getMobile);
    const std::string avatar = keep(*obj.avatar, &TUserInfo::getAvatar);
    const std::string signature = keep(*obj.personalSignature, &TUserInfo::getPersonalSignature);
    const std::string email = keep(*obj.email, &TUserInfo::getEmail);
    const std::string homePhone = keep(*obj.homePhone, &TUserInfo::getHomeTelephone);
    const std::string birthday = keep(*obj.birthday, &TUserInfo::getBirthday);
    // Follows the same rule as the texts, except that for an unknown user the field's own value is
    // used even when the notice did not carry it.
    const int sex = obj.sex->hasValue || !stored ? static_cast<int>(obj.sex->value)
                                                 : static_cast<int>(users.getSex(id, 0));
    constexpr const char* function = "parlo::manager::sync::friends::FriendAdd::doSaveToDB";
    {
        // The block ends this transaction before the next one opens. The profile is thus settled
        // by itself, and a later failure of saveFriend does not roll it back.
        AutoTransaction transaction(DBUser::getInstance());
        if (!users.saveUserInfo(id, nickName.c_str(), mobile.c_str(), avatar.c_str(), sex, signature.c_str(),
                                email.c_str(), homePhone.c_str(), birthday.c_str(), now)) {
            PARLO_LOG_AS(log::error, function) << "saveUserInfo failed."
                                               << " obj.friendNumber.value=" << id << ","
                                               << " obj.nickName.value=" << obj.nickName->value << ",";
            transaction.rollback();
            return false;
        }
    }
    AutoTransaction transaction(DBUser::getInstance());
    if (!TFriendInfo::getInstance()->saveFriend(id, 0, "", 0, now)) {
        PARLO_LOG_AS(log::error, function) << "saveFriendInfo failed."
                                           << " obj.friendNumber.value=" << id << ","
                                           << " obj.nickName.value=" << obj.nickName->value << ",";
        transaction.rollback();
        return false;
    }
    return true;
}

void FriendAdd::doInvokeCallback(const SyncArgs& /*args*/, const JSONFriendAdd& obj) {
    // Repeats the ownership test of doCheck, so the handler hears nothing about another user's
    // friends even if the callback is reached without that check.
    if (!isOwnFriendList(obj.userNumber->value)) return;
    handlerMgr.getFriendSyncHandler()->OnFriendAdd(friendList(obj));
}

bool FriendAliasModify::doSaveToDB(const SyncArgs& /*args*/, const JSONFriendAliasModify& obj) {
    const std::uint32_t friendNumber = obj.friendNumber->value;
    const std::string alias = obj.alias->value;
    constexpr const char* function = "parlo::manager::sync::friends::FriendAliasModify::doSaveToDB";
    // The number is unsigned, so 0 is the only value the logged condition can catch. It is refused
    // before a transaction is opened.
    if (friendNumber == 0) {
        PARLO_LOG_AS(log::error, function) << "FriendAliasModify friendNumber <= 0."
                                           << " friendNumber=" << friendNumber << ",";
        return false;
    }
    AutoTransaction transaction(DBUser::getInstance());
    TFriendInfo& friends = *TFriendInfo::getInstance();
    // The alias and its update time belong together. If setFriendAlias fails the time is not
    // written, and if setUpdateTime fails the rollback takes the new alias back.
    if (friends.setFriendAlias(friendNumber, alias) &&
        friends.setUpdateTime(friendNumber, static_cast<std::uint64_t>(common::Utils::getNowMilliseconds())))
        return true;
    transaction.rollback();
    PARLO_LOG_AS(log::error, function) << "onSync TFriendInfo setFriendAlias fail."
                                       << " friendNumber=" << friendNumber << ","
                                       << " alias=" << alias << ",";
    return false;
}

void FriendAliasModify::doInvokeCallback(const SyncArgs& /*args*/, const JSONFriendAliasModify& obj) {
    if (!isOwnFriendList(obj.userNumber->value)) return;
    handlerMgr.getFriendSyncHandler()->OnFriendUpdate(friendList(obj));
}

bool FriendRemove::doSaveToDB(const SyncArgs& /*args*/, const JSONFriendRemove& obj) {
    const std::uint32_t userNumber = obj.userNumber->value;
    const std::uint32_t friendNumber = obj.friendNumber->value;
    constexpr const char* function = "parlo::manager::sync::friends::FriendRemove::doSaveToDB";
    // Both numbers must be nonzero although only friendNumber selects the row to remove. The
    // user's number is checked for validity and logged.
    if (userNumber == 0 || friendNumber == 0) {
        PARLO_LOG_AS(log::error, function) << "FriendRemove::onSync userNumber <= 0 || friendNumber <= 0"
                                           << " userNumber=" << userNumber << ","
                                           << " friendNumber=" << friendNumber << ",";
        return false;
    }
    AutoTransaction transaction(DBUser::getInstance());
    // Results other than 1 count as success, so a repeated removal passes and the friend is still
    // reported as removed.
    if (TFriendInfo::getInstance()->remove(friendNumber) != 1) return true;  // 2: nothing stored to remove
    transaction.rollback();
    PARLO_LOG_AS(log::error, function) << "TFriendInfo remove fail."
                                       << " userNumber=" << userNumber << ","
                                       << " friendNumber=" << friendNumber << ",";
    return false;
}

void FriendRemove::doInvokeCallback(const SyncArgs& /*args*/, const JSONFriendRemove& obj) {
    if (!isOwnFriendList(obj.userNumber->value)) return;
    handlerMgr.getFriendSyncHandler()->OnFriendRemove(friendList(obj));
}

// The bodies of this template and of FriendListEvent are defined in this source file, so a new
// payload type has to be instantiated here as well, or its methods will be missing at link time.
template <class Payload>
bool UnsupportedFriendEvent<Payload>::doSaveToDB(const SyncArgs& /*args*/, const Payload& /*payload*/) {
    throw std::logic_error(saveError_);
}

template <class Payload>
void UnsupportedFriendEvent<Payload>::doInvokeCallback(const SyncArgs& /*args*/, const Payload& /*payload*/) {
    throw std::logic_error(callbackError_);
}

// The first argument is the event's name without the map prefix, followed by the text thrown by
// doSaveToDB and the one thrown by doInvokeCallback.
FriendGroupAdd::FriendGroupAdd()
    : UnsupportedFriendEvent("friend_group_add", "FriendGroupAdd::doSaveToDB is not implemented.",
                             "FriendGroupAdd::doInvokeCallback is not implemented.") {}
FriendGroupChange::FriendGroupChange()
    : UnsupportedFriendEvent("friend_group_change", "FriendGroupChange::doSaveToDB is not implemented.",
                             "FriendGroupChange::doInvokeCallback is not implemented.") {}
FriendGroupModify::FriendGroupModify()
    : UnsupportedFriendEvent("friend_group_modify", notImplemented, notImplemented) {}
FriendGroupRemove::FriendGroupRemove()
    : UnsupportedFriendEvent("friend_group_remove", notImplemented, notImplemented) {}
FriendGroupSort::FriendGroupSort()
    : UnsupportedFriendEvent("friend_group_sort", notImplemented, notImplemented) {}

}  // namespace parlo::manager::sync::friends

namespace parlo::manager::sync {

// A key is "friend-" followed by the event name, so FriendGroupAdd, built with "friend_group_add",
// is found under "friend-friend_group_add". The two spellings have to be kept in step by hand. The
// map shares ownership of the objects, and the same object serves every notice looked up under its
// key.
void SyncBase::addFriendEvents(SyncMap& map) {
    map.emplace("friend-friend_add", std::make_shared<friends::FriendAdd>());
    map.emplace("friend-friend_remove", std::make_shared<friends::FriendRemove>());
    map.emplace("friend-friend_alias_modify", std::make_shared<friends::FriendAliasModify>());
    map.emplace("friend-friend_group_add", std::make_shared<friends::FriendGroupAdd>());
    map.emplace("friend-friend_group_remove", std::make_shared<friends::FriendGroupRemove>());
    map.emplace("friend-friend_group_modify", std::make_shared<friends::FriendGroupModify>());
    map.emplace("friend-friend_group_sort", std::make_shared<friends::FriendGroupSort>());
    map.emplace("friend-friend_group_change", std::make_shared<friends::FriendGroupChange>());
}

}  // namespace parlo::manager::sync
