/*
 * Applies user profile notices to the local user table and passes the news on to the registered
 * handlers. The JSON constructors bind the payload fields, doSaveToDB turns them into a list of
 * column writes that writeColumns runs as a unit, and doInvokeCallback reports the user number to
 * the user or friend handler. The handlers get only that number, not the changed values.
 * addUserEvents puts the event objects into the sync map.
 */
#include "parlo_sync/user_events.h"

#include <functional>
#include <initializer_list>
#include <stdexcept>

#include "contact_event_support.h"
#include "parlo_core/log.h"
#include "parlo_managers/friend_mgr.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_sync/sync_base.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_user_info.h"

namespace parlo::manager::sync::user {
namespace {

using database::AutoTransaction;
using database::user::DBUser;
using database::user::TUserInfo;

constexpr char notImplemented[] = "The method or operation is not implemented.";

// One column a modify notice may carry: written when present, logged with `label` when it fails.
struct ColumnWrite {
    // False means the notice did not carry the column: it is skipped, its stored value stays, and
    // this does not count as a failure.
    bool present;
    // Both pointers are kept without a copy, so they must outlive the write; the callers pass
    // string literals.
    const char* message;
    const char* label;
    // The value as text for the error line, made up front because the log code cannot look inside
    // `write`.
    std::string shown;
    // Runs only inside writeColumns, after the transaction is open; building a ColumnWrite touches
    // no table.
    std::function<bool()> write;
};

// Builds the write of a string column. The setter comes in as a member pointer, so one helper
// serves all the string columns. The lambda holds its own copies of the number and the value and
// asks for the TUserInfo instance only when it runs.
ColumnWrite text(std::uint32_t u, const JSONField<std::string>& field,
                 bool (TUserInfo::*set)(std::uint32_t, const std::string&), const char* message,
                 const char* label) {
    return {field.hasValue, message, label, field.value,
            [u, set, value = field.value] { return (TUserInfo::getInstance()->*set)(u, value); }};
}

// Like text(), for the numeric columns, whose setters take a signed value. Numbers up to
// 2147483647 pass unchanged; the log text is made from the unsigned field before the cast.
ColumnWrite number(std::uint32_t u, const JSONField<unsigned int>& field,
                   bool (TUserInfo::*set)(std::uint32_t, std::int32_t), const char* message,
                   const char* label) {
    return {field.hasValue, message, label, std::to_string(field.value), [u, set, value = field.value] {
                return (TUserInfo::getInstance()->*set)(u, static_cast<std::int32_t>(value));
            }};
}

// The carried columns in order, in one transaction: the first failure undoes those before it.
bool writeColumns(const char* function, std::uint32_t u, std::initializer_list<ColumnWrite> columns) {
    // Opened before the first write so that all of them fall under it. The success path makes no
    // call on it, so finishing the transaction is left to its destructor.
    AutoTransaction transaction(DBUser::getInstance());
    for (const ColumnWrite& column : columns) {
        // The order of the test matters: an absent column's write is never called. Example: a
        // public notice carries nickName and avatar but no sex. nickName is written, sex is
        // skipped, and if avatar fails, nickName is undone, personalSignature is not tried and the
        // result is false.
        if (!column.present || column.write()) continue;
        // The line is logged under the caller's name, since three doSaveToDB methods share this
        // helper.
        PARLO_LOG_AS(log::error, function)
            << column.message << " userNumber=" << u << "," << column.label << column.shown << ",";
        transaction.rollback();
        return false;
    }
    // Also reached when the notice carried no optional column at all: nothing is written and the
    // save counts as done.
    return true;
}

// The handler takes a list, so the single number is wrapped in one.
void tellUserHandler(std::uint32_t userNumber) {
    handlerMgr.getUserSyncHandler()->OnUserInfoChange(listOf(userNumber));
}

}  // namespace

// Only userNumber is bound with true as the last argument. The save reads its value without
// looking at hasValue, whereas every field bound with false is tested before it is written.
JSONUserInfoModify::JSONUserInfoModify()
    : userNumber(payloadField<unsigned int>(*this, "userNumber", true)),
      birthday(payloadField<std::string>(*this, "birthday", false)),
      homeTelephone(payloadField<std::string>(*this, "homeTelephone", false)),
      personalIntro(payloadField<std::string>(*this, "personalIntro", false)),
      authorizeFlag(payloadField<unsigned int>(*this, "authorizeFlag", false)),
      openInvitation(payloadField<unsigned int>(*this, "openInvitation", false)),
      refuseStranger(payloadField<unsigned int>(*this, "refuseStranger", false)) {}

JSONUserPrivacyModify::JSONUserPrivacyModify()
    : userNumber(payloadField<unsigned int>(*this, "userNumber", true)),
      birthday(payloadField<std::string>(*this, "birthday", false)),
      mobile(payloadField<std::string>(*this, "mobile", false)),
      email(payloadField<std::string>(*this, "email", false)),
      homeTelephone(payloadField<std::string>(*this, "homeTelephone", false)) {}

JSONUserPublicModify::JSONUserPublicModify()
    : userNumber(payloadField<unsigned int>(*this, "userNumber", true)),
      nickName(payloadField<std::string>(*this, "nickName", false)),
      sex(payloadField<unsigned int>(*this, "sex", false)),
      avatar(payloadField<std::string>(*this, "avatar", false)),
      personalSignature(payloadField<std::string>(*this, "personalSignature", false)) {}

// The list order is the write order, so it also decides which failure is logged when several
// columns would fail.
bool UserInfoModify::doSaveToDB(const SyncArgs& /*args*/, const JSONUserInfoModify& obj) {
    const std::uint32_t u = obj.userNumber->value;
    return writeColumns(
        "parlo::manager::sync::user::UserInfoModify::doSaveToDB", u,
        {text(u, *obj.birthday, &TUserInfo::setBirthday, "TUserInfo setBirthday fail.", " birthday="),
         text(u, *obj.homeTelephone, &TUserInfo::setHomeTelephone, "TUserInfo setHomeTelephone fail.",
              " homeTelephone="),
         text(u, *obj.personalIntro, &TUserInfo::setPersonalIntro, "TUserInfo setPersonalIntro fail.",
              " personalIntro="),
         number(u, *obj.authorizeFlag, &TUserInfo::setAuthorizeFlag, "TUserInfo setAuthorizeFlag fail.",
                " authorizeFlag="),
         number(u, *obj.openInvitation, &TUserInfo::setOpenInvitation, "TUserInfo setOpenInvitation fail.",
                " openInvitation="),
         number(u, *obj.refuseStranger, &TUserInfo::setRefuseStranger, "TUserInfo setRefuseStranger fail.",
                " refuseStranger=")});
}

void UserInfoModify::doInvokeCallback(const SyncArgs& /*args*/, const JSONUserInfoModify& obj) {
    tellUserHandler(obj.userNumber->value);
}

// birthday and homeTelephone go through the same setters as in UserInfoModify, so for these two
// columns the notice saved last wins.
bool UserPrivacyModify::doSaveToDB(const SyncArgs& /*args*/, const JSONUserPrivacyModify& obj) {
    const std::uint32_t u = obj.userNumber->value;
    return writeColumns(
        "parlo::manager::sync::user::UserPrivacyModify::doSaveToDB", u,
        {text(u, *obj.birthday, &TUserInfo::setBirthday, "TUserInfo setBirthday fail.", " birthday="),
         text(u, *obj.homeTelephone, &TUserInfo::setHomeTelephone, "TUserInfo setHomeTelephone fail.",
              " homeTelephone="),
         text(u, *obj.mobile, &TUserInfo::setMobile, "TUserInfo setMobile fail.", " mobile="),
         text(u, *obj.email, &TUserInfo::setEmail, "TUserInfo setEmail fail.", " email=")});
}

// Chooses one audience: the signed-in user's own change goes to the user handler, a friend's
// change to the friend handler, and a change of anyone else is announced to nobody. The save does
// not make this distinction.
void UserPrivacyModify::doInvokeCallback(const SyncArgs& /*args*/, const JSONUserPrivacyModify& obj) {
    const std::uint32_t u = obj.userNumber->value;
    // Tested first and left with a return, so the user's own number never reaches the friend
    // check.
    if (isLoggedInUser(u)) {
        tellUserHandler(u);
        return;
    }
    if (!friendMgr.isFriend(u)) return;
    // The friend module may be off: then nobody is listening for friends.
    if (const auto friends = handlerMgr.getFriendSyncHandler()) friends->OnFriendUpdate(listOf(u));
}

bool UserPublicModify::doSaveToDB(const SyncArgs& /*args*/, const JSONUserPublicModify& obj) {
    const std::uint32_t u = obj.userNumber->value;
    return writeColumns(
        "parlo::manager::sync::user::UserPublicModify::doSaveToDB", u,
        {text(u, *obj.nickName, &TUserInfo::setNickName, "TUserInfo setNickName fail.", " nickName="),
         number(u, *obj.sex, &TUserInfo::setSex, "TUserInfo setSex fail.", " sex="),
         text(u, *obj.avatar, &TUserInfo::setAvatar, "TUserInfo setAvatar fail.", " avatar="),
         text(u, *obj.personalSignature, &TUserInfo::setPersonalSignature,
              "TUserInfo setPersonalSignature fail.", " personalSignature=")});
}

// Takes the number from args.id, while the other two modify callbacks take it from the payload.
void UserPublicModify::doInvokeCallback(const SyncArgs& args, const JSONUserPublicModify& /*obj*/) {
    tellUserHandler(args.id);
}

bool UserBindMobile::doSaveToDB(const SyncArgs& /*args*/, const JSONUserBindMobile& /*obj*/) {
    throw std::logic_error(notImplemented);
}
void UserBindMobile::doInvokeCallback(const SyncArgs& /*args*/, const JSONUserBindMobile& /*obj*/) {
    throw std::logic_error(notImplemented);
}
bool UserBindEmail::doSaveToDB(const SyncArgs& /*args*/, const JSONUserBindEmail& /*obj*/) {
    throw std::logic_error(notImplemented);
}
void UserBindEmail::doInvokeCallback(const SyncArgs& /*args*/, const JSONUserBindEmail& /*obj*/) {
    throw std::logic_error(notImplemented);
}

}  // namespace parlo::manager::sync::user

namespace parlo::manager::sync {

// Adds the user module's handlers under the user- prefix and leaves the entries already in the map
// alone.
void SyncBase::addUserEvents(SyncMap& map) {
    map.emplace("user-user_public_modify", std::make_shared<user::UserPublicModify>());
    map.emplace("user-user_info_modify", std::make_shared<user::UserInfoModify>());
    map.emplace("user-user_privacy_modify", std::make_shared<user::UserPrivacyModify>());
    map.emplace("user-user_bind_mobile", std::make_shared<user::UserBindMobile>());
    map.emplace("user-user_bind_email", std::make_shared<user::UserBindEmail>());
}

}  // namespace parlo::manager::sync
