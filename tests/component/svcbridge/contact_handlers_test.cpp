// The friend and user handlers over the real global data: what each answer and each pushed
// change leaves in the friend list, the friend groups, the user list and the signed-in user's
// record, and what it posts.
#include <functional>
#include <gtest/gtest.h>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

#include "bridge_globals.h"
#include "interface/container_impl.h"
#include "interface/event_param.h"
#include "svcbridge/friend_service_handler.h"
#include "svcbridge/friend_sync_handler.h"
#include "svcbridge/request_mgr.h"
#include "svcbridge/user_service_handler.h"
#include "svcbridge/user_sync_handler.h"

namespace svcbridge_test {
namespace {

using qel::glb::iuser_info;
using qel::pub::FriendServiceHandler;
using qel::pub::MakeParamList;
using qel::pub::ParamList;
using qel::pub::UserServiceHandler;
using std::wstring;

// Calls the friend and user handlers directly with prepared answers, and the sync handlers with
// pushed lists of numbers, then compares the global lists and records and the posted events. A
// request is first filed with the request manager, and the handler gets its id together with the
// answer, so it can look up what was asked when the answer does not say. A full friend fetch and
// an own-information answer also serve to seed later steps. Both post events themselves, so the
// tests either expect those events, strip them or start a fresh recorder.
template <class R>
std::shared_ptr<R> answer(int32_t code, const std::function<void(R&)>& fill = {}) {
    auto made = std::make_shared<R>();
    made->resultcode = code;
    if (fill) fill(*made);
    return made;
}

// Files a request as its facade would and returns its id.
uint32_t file(const ParamList& params, const std::string& name) {
    // Static, so ids keep rising across the tests of one process and no two filed requests share
    // one. The first is 81001.
    static uint32_t next = 81000;
    qel::pub::requestMgr().AddRequest(++next, params, name);
    return next;
}

// The plain numbers of an event without its payload pointers, so that expected events can be
// written as literals.
struct Ids {
    int32_t type;
    int32_t id;
    intptr_t wparam;
    intptr_t lparam;
    bool operator==(const Ids&) const = default;
};

// Lets gtest print a mismatching event as its four numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Ids& e) {
    return out << "{" << e.type << ", " << e.id << ", " << e.wparam << ", " << e.lparam << "}";
}

class ContactHandlers : public WithBridgeGlobals<StatebankTest> {
protected:
    qel::glb::ibuddy_mgr* friends() { return table_.buddy_mgr.get(); }
    // Forgets the events recorded so far (the old recorder leaves the bridge before the new one
    // registers).
    void freshEvents() {
        recorder_.reset();
        recorder_ = std::make_unique<EventRecorder>();
    }
    qel::glb::iuser_lst_mgr* users() { return table_.user_lst_mgr.get(); }
    // The user manager's own record. It is a different object from cached(kOwnNumber), the copy in
    // the user list, and a handler has to keep both in step.
    iuser_info& own() { return *table_.user_mgr->user; }

    // Keeps the order of posting, so comparing with a list also checks the sequence.
    std::vector<Ids> posted() {
        std::vector<Ids> found;
        for (const PostedEvent& e : recorder_->events()) found.push_back({e.type, e.id, e.wparam, e.lparam});
        return found;
    }
    // The cached record of a user (borrowed), or null.
    iuser_info* cached(uint32_t user) { return users()->find_user(user, false, false); }
    // Adds a user record to the user list without going through a handler. A failed ASSERT leaves
    // only this helper, not the calling test.
    void cache(uint32_t user, const std::function<void(iuser_info&)>& fill) {
        iuser_info* record = nullptr;
        ASSERT_TRUE(table_.root->create_user_info(&record));
        record->user_id = user;
        fill(*record);
        users()->put_user(user, record);
        // Gives up the reference from create_user_info. The list holds its own, which is why
        // cached() can still return the record afterwards.
        record->release();
    }
    // Most fields are built from the number, so a mixed-up record shows: card 7 has the avatar
    // face-7, the mobile 1397 and the e-mail 7@mail. The birthday is filled although a full fetch
    // must not take it over.
    static parlo::types::FriendInfo card(uint32_t number, const wchar_t* nick, const wchar_t* alias = L"") {
        parlo::types::FriendInfo made;
        made.friendNumber = number;
        made.nickName = nick;
        made.friendAlias = alias;
        made.avatar = L"face-" + std::to_wstring(number);
        made.mobile = L"139" + std::to_wstring(number);
        made.email = std::to_wstring(number) + L"@mail";
        made.homeTelephone = L"0755-" + std::to_wstring(number);
        made.personalSignature = L"sig";
        made.sex = parlo::types::Sex::SEX_FEMALE;
        made.birthday = L"2000-01-01";
        made.state = parlo::types::FriendState::FRIEND_STATE_NORMAL;
        return made;
    }
    // The list is put into the answer whatever the code, so a failing answer can carry cards that
    // must be ignored.
    void getFriends(int32_t code, std::list<parlo::types::FriendInfo> list) {
        FriendServiceHandler::OnGetFriends(
            file({}, "parlo::service::Friend::GetFriends"),
            answer<FriendServiceHandler::FriendsResult>(code, [&](auto& r) { r.result = list; }));
    }
    // Joins the names with a space after each, so no groups gives an empty text. A failed call
    // gives a different text and cannot pass for that. The list handed out is released here.
    std::wstring groupNames() {
        qel::kx::ivec_str* names = nullptr;
        std::wstring joined;
        if (!table_.buddy_group_mgr->get_groups(&names, false)) return L"<failed>";
        for (names->move_first(); !names->is_end(); names->move_next())
            joined += names->get() + wstring(L" ");
        names->release();
        return joined;
    }
};

// ---- friends

TEST_F(ContactHandlers, AFullFetchReplacesTheFriendsAFailureKeepsThemAndAnEmptyListEmptiesBoth) {
    // User 50 gets a record, a friend entry and a place in a group, so the fetch can be checked
    // against each: the entry and the group go, the record stays.
    cache(50, [](iuser_info& r) { r.nickname->assign(L"former"); });
    ASSERT_TRUE(friends()->AddFriend(50, cached(50)));
    auto members = std::make_unique<qel::kx::ivec_str_impl>();
    members->push_back(L"50");
    ASSERT_TRUE(table_.buddy_group_mgr->add_group(L"work", 1, members.get()));

    getFriends(200, {card(7, L"seven", L"Sevy"), card(8, L"eight"), card(9, L"nine")});
    // One event covers the whole list, not one per friend.
    EXPECT_EQ(posted(), (std::vector<Ids>{{0, 24185, 0, 0}}));
    EXPECT_EQ(friends()->get_friend_count(), 3u);
    EXPECT_FALSE(friends()->FindFriend(50));
    ASSERT_NE(cached(50), nullptr);  // a former friend's record stays in the user list
    EXPECT_EQ(groupNames(), L"");    // no group names come with the list
    ASSERT_NE(cached(7), nullptr);
    const iuser_info& seven = *cached(7);
    EXPECT_STREQ(seven.nickname->c_str(), L"seven");
    // The alias goes to byname and the nickname to nickname; neither replaces the other.
    EXPECT_STREQ(seven.byname->c_str(), L"Sevy");
    EXPECT_STREQ(seven.face_url->c_str(), L"face-7");
    EXPECT_STREQ(seven.bind_mobile->c_str(), L"1397");
    EXPECT_STREQ(seven.email->c_str(), L"7@mail");
    EXPECT_STREQ(seven.tel_fix_home->c_str(), L"0755-7");
    EXPECT_STREQ(seven.signature->c_str(), L"sig");
    EXPECT_STREQ(seven.birthday->c_str(), L"");  // not taken from the card
    EXPECT_EQ(seven.sex, static_cast<int32_t>(parlo::types::Sex::SEX_FEMALE));

    // The failed answer brings card 10, yet the count stays at three and 10 does not become a
    // friend.
    getFriends(500, {card(10, L"ten")});
    EXPECT_EQ(posted().back(), (Ids{0, 24186, 0, 0}));
    EXPECT_EQ(friends()->get_friend_count(), 3u);
    EXPECT_FALSE(friends()->FindFriend(10));

    // An empty list with code 200 is a valid answer and removes all three friends, where the 500
    // above removed none.
    getFriends(200, {});
    EXPECT_EQ(posted().back(), (Ids{0, 24185, 0, 0}));
    EXPECT_EQ(friends()->get_friend_count(), 0u);
    EXPECT_EQ(groupNames(), L"");
}

TEST_F(ContactHandlers, ARemovalDropsTheFriendAndWhatItShowedOnlyToFriends) {
    struct Case {
        int32_t code;
        std::vector<Ids> events;
        bool removed;
    };
    // Code 1809 counts as both outcomes: the friend is removed and announced as with 200, and the
    // failure event follows with the code in wparam. Code 500 gives the failure event alone.
    const Case cases[] = {
        {200, {{3, 21242, 9, 0}}, true},
        {1809, {{3, 21242, 9, 0}, {0, 24264, 1809, 0}}, true},
        {500, {{0, 24264, 500, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        freshEvents();
        // Each round fetches friend 9 again, which restores the entry and the contact fields that
        // the round before may have cleared.
        getFriends(200, {card(9, L"nine")});
        // Set by hand because the fetch leaves the birthday empty. Without it the 500 case, which
        // expects the field to be kept, would fail.
        cached(9)->birthday->assign(L"2001-02-03");
        // The answer holds only a code, so the friend's number has to come from the filed
        // parameters.
        FriendServiceHandler::OnRemoveFriend(
            file(MakeParamList(9u, int16_t(1)), "parlo::service::Friend::RemoveFriend"),
            answer<FriendServiceHandler::BaseResult>(c.code));
        std::vector<Ids> events = posted();
        // Erasing the first element of an empty vector is undefined, so the round stops here if
        // nothing was posted.
        ASSERT_FALSE(events.empty());
        events.erase(events.begin());  // the fetch's own
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(friends()->FindFriend(9), !c.removed);
        const iuser_info& nine = *cached(9);
        EXPECT_STREQ(nine.nickname->c_str(), L"nine");
        EXPECT_STREQ(nine.face_url->c_str(), L"face-9");
        // These four fields must be empty after a removal and still filled otherwise. The nickname
        // and the face above are kept in both cases.
        for (qel::kx::istr* hidden : {nine.bind_mobile, nine.email, nine.tel_fix_home, nine.birthday})
            EXPECT_EQ(hidden->c_str()[0] == L'\0', c.removed);
    }
}

TEST_F(ContactHandlers, ASingleFetchNamesTheFriendItAskedForAndMakesAStrangerAFriend) {
    // The card names another number: the one asked for is stored.
    FriendServiceHandler::OnGetFriendInfo(file(MakeParamList(77u), "parlo::service::Friend::GetFriendInfo"),
                                          answer<FriendServiceHandler::FriendInfoResult>(
                                              200, [](auto& r) { r.result = card(0, L"stranger"); }));
    // Both events carry 77 from the request, not the 0 on the card.
    EXPECT_EQ(posted(), (std::vector<Ids>{{3, 21238, 77, 0}, {0, 24365, 77, 0}}));
    EXPECT_TRUE(friends()->FindFriend(77));
    ASSERT_NE(cached(77), nullptr);
    EXPECT_EQ(cached(77)->user_id, 77u);
    EXPECT_STREQ(cached(77)->nickname->c_str(), L"stranger");

    FriendServiceHandler::OnGetFriendInfo(file(MakeParamList(78u), "parlo::service::Friend::GetFriendInfo"),
                                          answer<FriendServiceHandler::FriendInfoResult>(404));
    // Still the two events of the first answer: the failed fetch of 78 posts none and only leaves
    // a log line.
    EXPECT_EQ(posted().size(), 2u);
    EXPECT_FALSE(friends()->FindFriend(78));
    EXPECT_EQ(host_.log.count(L"FriendServiceHandler::OnGetFriendInfo(): failed, friend[78]"), 1);
}

TEST_F(ContactHandlers, PushedFriendChangesRemovePostOrAskPerNumberAndNothingForAnEmptyList) {
    std::vector<uint32_t> asked;
    // The handler is given its fetch as a function. Here that function just records the number, so
    // an update makes no request and stores no card.
    qel::pub::FriendSyncHandler sync([&](uint32_t number) { asked.push_back(number); });
    getFriends(200, {card(4, L"four"), card(5, L"five")});
    freshEvents();

    sync.OnFriendRemove({5});
    EXPECT_FALSE(friends()->FindFriend(5));
    EXPECT_TRUE(friends()->FindFriend(4));
    // A pushed removal clears contact fields in the same way as an answered one, and keeps the
    // record and its nickname.
    EXPECT_STREQ(cached(5)->bind_mobile->c_str(), L"");
    EXPECT_STREQ(cached(5)->email->c_str(), L"");
    EXPECT_STREQ(cached(5)->nickname->c_str(), L"five");
    sync.OnFriendAdd({11, 12});
    // Number 4 is a friend and 13 is not, yet both are asked for: an update does not depend on the
    // friend list. It posts nothing, so the events below are one removal and two additions.
    sync.OnFriendUpdate({4, 13});
    EXPECT_EQ(posted(), (std::vector<Ids>{{3, 21242, 5, 0}, {3, 21210, 11, 0}, {3, 21210, 12, 0}}));
    EXPECT_EQ(asked, (std::vector<uint32_t>{4, 13}));
    EXPECT_FALSE(friends()->FindFriend(11));  // an addition waits for the friend's card

    sync.OnFriendRemove({});
    sync.OnFriendAdd({});
    sync.OnFriendUpdate({});
    // Both counts are those from before the empty lists, whose only trace is one log line per
    // handler.
    EXPECT_EQ(posted().size(), 3u);
    EXPECT_EQ(asked.size(), 2u);
    for (const char* handler : {"OnFriendRemove", "OnFriendAdd", "OnFriendUpdate"})
        EXPECT_EQ(host_.log.count(L"FriendSyncHandler::" + widen(handler) + L"(): friend list empty"), 1)
            << handler;
    // The reserved entries throw when called instead of returning quietly.
    EXPECT_THROW(sync.reserved4(), std::logic_error);
    EXPECT_THROW(sync.reserved5(), std::logic_error);
    EXPECT_THROW(sync.reserved6(), std::logic_error);
}

// ---- users

void ownInfo(uint32_t number, parlo::types::AuthorizeFlag flag) {
    // The request is filed without parameters, so the number in the answer is all that tells whom
    // it is about. The handler drops an answer that names somebody else.
    UserServiceHandler::OnGetUserInfo(file({}, "parlo::service::User::GetUserInfo"),
                                      answer<UserServiceHandler::UserInfoResult>(200, [&](auto& r) {
                                          r.result.userNumber = number;
                                          r.result.nickName = L"me";
                                          r.result.personalSignature = L"my sig";
                                          r.result.avatar = L"my-face";
                                          r.result.mobile = L"13800000001";
                                          r.result.homeTelephone = L"0755-1";
                                          r.result.email = L"me@mail";
                                          r.result.birthday = L"1990-09-09";
                                          r.result.personalIntro = L"intro";
                                          r.result.sex = parlo::types::Sex::SEX_MALE;
                                          r.result.authorizeFlag = flag;
                                      }));
}

TEST_F(ContactHandlers, OwnInformationFillsTheOwnRecordAndItsCachedCopyWithTheAuthorisationMapped) {
    // Pairs of the flag in the answer and the value stored: 0 becomes 1, 1 becomes 0 and 2 stays
    // 2. The 7, outside those three, is stored as 0.
    const std::pair<int32_t, int32_t> flags[] = {{0, 1}, {1, 0}, {2, 2}, {7, 0}};
    for (const auto& [flag, auth] : flags) {
        SCOPED_TRACE(flag);
        freshEvents();
        // Reset in each round, so that the 1 expected below comes from this answer and not from an
        // earlier round.
        table_.user_mgr->own_info_loaded = 0;
        ownInfo(kOwnNumber, static_cast<parlo::types::AuthorizeFlag>(flag));
        EXPECT_EQ(posted(), (std::vector<Ids>{{3, 21237, 0, 0}, {0, 24241, 0, 0}}));
        EXPECT_EQ(own().auth, auth);
        EXPECT_EQ(table_.user_mgr->own_info_loaded, 1);
        ASSERT_NE(cached(kOwnNumber), nullptr);
        EXPECT_EQ(cached(kOwnNumber)->auth, auth);
    }
    const iuser_info& copy = *cached(kOwnNumber);
    // The cast gives both pointers one type; a braced list of mixed pointer types would not
    // compile in a range-based for.
    for (const iuser_info* record : {static_cast<const iuser_info*>(&own()), &copy}) {
        EXPECT_STREQ(record->nickname->c_str(), L"me");
        EXPECT_STREQ(record->signature->c_str(), L"my sig");
        EXPECT_STREQ(record->face_url->c_str(), L"my-face");
        EXPECT_STREQ(record->bind_mobile->c_str(), L"13800000001");
        EXPECT_STREQ(record->tel_fix_home->c_str(), L"0755-1");
        EXPECT_STREQ(record->email->c_str(), L"me@mail");
        EXPECT_STREQ(record->birthday->c_str(), L"1990-09-09");
        EXPECT_STREQ(record->extra_text->c_str(), L"intro");
        EXPECT_EQ(record->sex, static_cast<int32_t>(parlo::types::Sex::SEX_MALE));
    }
    EXPECT_EQ(copy.update_srv, 1);
    EXPECT_EQ(copy.info_update_time, 0);  // an own fetch leaves the time as it was
    // The mobile number and the e-mail address reach the log by their length only.
    EXPECT_EQ(host_.log.count(L"13800000001"), 0);
    EXPECT_EQ(host_.log.count(L"me@mail"), 0);
    // One line for each of the four rounds above.
    EXPECT_EQ(host_.log.count(L"notify_event ev=WM_GLB_SVCBRIDGE_GET_MY_INFO_SUCCESS"), 4);
}

TEST_F(ContactHandlers, AnswersAboutTheWrongUserOrWithoutTheOwnRecordStoreAndPostNothing) {
    // A public answer about the signed-in user.
    UserServiceHandler::OnGetPublicInfo(
        file(MakeParamList(kOwnNumber), "parlo::service::User::GetPublicInfo"),
        answer<UserServiceHandler::PublicInfoResult>(200, [](auto& r) { r.result.nickName = L"public me"; }));
    // An own answer about another user.
    ownInfo(kOwnNumber + 1, parlo::types::AuthorizeFlag::AUTHORIZE_FLAG_NEED);
    // An own edit while the user list holds no record of the signed-in user.
    UserServiceHandler::OnEditUserInfo(
        file(MakeParamList(wstring(L"nick"), wstring(L"sig"), parlo::types::Sex::SEX_MALE, wstring(L"tel"),
                           wstring(L"bday"), wstring(L"intro")),
             "parlo::service::User::EditUserInfo"),
        answer<UserServiceHandler::BaseResult>(200));
    // All three answers carry code 200, so they are dropped because of whom they concern or the
    // missing record, not because of a failure.
    EXPECT_TRUE(posted().empty());
    EXPECT_EQ(cached(kOwnNumber), nullptr);
    EXPECT_EQ(cached(kOwnNumber + 1), nullptr);
    // Still empty, so none of the three nicknames offered above reached the own record.
    EXPECT_STREQ(own().nickname->c_str(), L"");
    EXPECT_EQ(table_.user_mgr->own_info_loaded, 0);
}

TEST_F(ContactHandlers, APublicAnswerAndAnOwnEditStoreWhatTheyCarry) {
    UserServiceHandler::OnGetPublicInfo(file(MakeParamList(5u), "parlo::service::User::GetPublicInfo"),
                                        answer<UserServiceHandler::PublicInfoResult>(200, [](auto& r) {
                                            r.result.userNumber = 99;  // the number asked for holds
                                            r.result.nickName = L"five";
                                            r.result.avatar = L"face5";
                                        }));
    ASSERT_NE(cached(5), nullptr);
    EXPECT_STREQ(cached(5)->nickname->c_str(), L"five");
    EXPECT_STREQ(cached(5)->face_url->c_str(), L"face5");
    EXPECT_EQ(cached(5)->update_srv, 1);
    // A public answer stamps the time of the update, which an own fetch leaves at 0.
    EXPECT_GT(cached(5)->info_update_time, 0);
    EXPECT_EQ(cached(99), nullptr);

    // Fills the own record and its cached copy. Without the copy, the edit below would be dropped.
    ownInfo(kOwnNumber, parlo::types::AuthorizeFlag::AUTHORIZE_FLAG_NEED);
    // The answer is only a code, so the new values are read from the filed parameters by position:
    // nickname, signature, sex, home telephone, birthday, introduction. A change in the facade's
    // order must be matched in the handler.
    UserServiceHandler::OnEditUserInfo(
        file(MakeParamList(wstring(L"nick"), wstring(L"sig"), parlo::types::Sex::SEX_FEMALE, wstring(L"tel"),
                           wstring(L"bday"), wstring(L"intro2")),
             "parlo::service::User::EditUserInfo"),
        answer<UserServiceHandler::BaseResult>(200));
    // In order: one event for the public answer, two for the own fetch and two for the edit. The
    // edit repeats 21237 but ends with 24249 where the fetch ends with 24241.
    EXPECT_EQ(posted(),
              (std::vector<Ids>{
                  {3, 21238, 5, 0}, {3, 21237, 0, 0}, {0, 24241, 0, 0}, {3, 21237, 0, 0}, {0, 24249, 0, 0}}));
    for (iuser_info* record : {&own(), cached(kOwnNumber)}) {
        EXPECT_STREQ(record->nickname->c_str(), L"nick");
        EXPECT_STREQ(record->signature->c_str(), L"sig");
        EXPECT_STREQ(record->tel_fix_home->c_str(), L"tel");
        EXPECT_STREQ(record->birthday->c_str(), L"bday");
        EXPECT_STREQ(record->extra_text->c_str(), L"intro2");
        // The e-mail address is not among the edited values, so the one from the fetch remains.
        EXPECT_STREQ(record->email->c_str(), L"me@mail");
        EXPECT_EQ(record->sex, static_cast<int32_t>(parlo::types::Sex::SEX_FEMALE));
    }
    // The fetch left this at 0, so the stamp comes from the edit.
    EXPECT_GT(cached(kOwnNumber)->info_update_time, 0);
}

TEST_F(ContactHandlers, AnOwnAvatarEditStoresTheAddressAndPostsTheLocalFaceItNames) {
    ownInfo(kOwnNumber, parlo::types::AuthorizeFlag::AUTHORIZE_FLAG_NEED);
    freshEvents();
    const wstring address = L"http://faces.example/u/new.png";
    UserServiceHandler::OnEditAvatar(file(MakeParamList(address), "parlo::service::User::EditAvatar"),
                                     answer<UserServiceHandler::BaseResult>(200));
    EXPECT_EQ(own().face_url->c_str(), address);
    EXPECT_EQ(cached(kOwnNumber)->face_url->c_str(), address);
    // The full events are read here, since posted() leaves out the payload objects.
    const std::vector<PostedEvent> events = recorder_->events();
    ASSERT_EQ(events.size(), 1u);
    const PostedEvent& changed = events[0];
    EXPECT_EQ(changed.id, 21235);
    EXPECT_EQ(changed.wparam, static_cast<intptr_t>(kOwnNumber));
    // Not downloaded yet: the default face of the own record's kind, the same object in lparam.
    ASSERT_NE(changed.obj2, nullptr);
    EXPECT_EQ(changed.lparam, reinterpret_cast<intptr_t>(changed.obj2));
    EXPECT_STREQ(static_cast<qel::kx::istr*>(changed.obj2)->c_str(), L"sys_face/1_a.png");
    // The first object holds the user's number as text, the same number that wparam carries as an
    // integer.
    EXPECT_STREQ(static_cast<qel::kx::istr*>(changed.obj1)->c_str(), std::to_wstring(kOwnNumber).c_str());

    // A refused edit changes nothing and posts nothing.
    freshEvents();
    UserServiceHandler::OnEditAvatar(
        file(MakeParamList(wstring(L"http://x/y.png")), "parlo::service::User::EditAvatar"),
        answer<UserServiceHandler::BaseResult>(1500));
    EXPECT_EQ(own().face_url->c_str(), address);
    EXPECT_TRUE(recorder_->events().empty());
}

TEST_F(ContactHandlers, AChangeOfTheOwnAndTwoOtherUsersAsksOnceForTheOwnAndTwicePublicly) {
    int own = 0;
    std::vector<uint32_t> public_;
    // Two callbacks: the one for the own user takes no number, the other is called once for each
    // further user, in the order pushed.
    qel::pub::UserSyncHandler sync({[&] { ++own; }, [&](uint32_t number) { public_.push_back(number); }});
    sync.OnUserInfoChange({kOwnNumber, 5, 9});
    EXPECT_EQ(own, 1);
    EXPECT_EQ(public_, (std::vector<uint32_t>{5, 9}));
    sync.OnUserInfoChange({});
    EXPECT_EQ(own, 1);
    EXPECT_EQ(public_.size(), 2u);
    EXPECT_EQ(host_.log.count(L"UserSyncHandler::OnUserInfoChange(): user list empty"), 1);
}

// ---- bindings: every text a 24309 / 24310 carries belongs to its payload

// A host that keeps each event's payload the way the real one queues it (a copy of the
// event_param), releasing obj1 and obj2 as a subscriber would.
class PayloadKeeper {
public:
    PayloadKeeper() {
        host_.set_event_sink(
            [this](int32_t, int32_t id, intptr_t wparam, intptr_t lparam, qel::kx::event_param* p) {
                // The payload is copied by value, so its shared pointers keep their texts alive
                // after the poster's event_param is gone. The text of obj1 is copied out here
                // because the release on the next line may destroy it.
                kept.push_back({id, wparam, lparam, p ? *p : qel::kx::event_param{},
                                p && p->obj1 ? static_cast<qel::kx::istr*>(p->obj1)->c_str() : L""});
                if (p && p->obj1) p->obj1->release();
                if (p && p->obj2) p->obj2->release();
            });
        // The bridge holds a plain pointer to the member host_, and the sink captures this. The
        // keeper must therefore stay in place while registered, and its destructor withdraws the
        // pointer before host_ goes.
        qel::pub::bridgeState().host = &host_;
    }
    ~PayloadKeeper() { qel::pub::bridgeState().host = nullptr; }

    struct Kept {
        int32_t id;
        intptr_t wparam, lparam;
        qel::kx::event_param payload;
        wstring firstText;
    };
    // Holds the payload copies. Clearing it drops their references, which the end of the test
    // relies on.
    std::vector<Kept> kept;

private:
    fake_host host_;
};

// Reads an event parameter that carries a text object's address. It takes no reference, so the
// payload must still be alive, and it must not be used on an lparam that holds a code.
const wchar_t* textAt(intptr_t raw) {
    return reinterpret_cast<qel::kx::istr*>(raw)->c_str();
}

TEST_F(ContactHandlers, BindingAnswersStoreTheirRecordsAndTheirPayloadsOwnEveryTextTheyPost) {
    // The recorder goes first, so that the keeper is the one that receives the events.
    recorder_.reset();
    PayloadKeeper keeper;
    // The failed answer lists no users, so the three numbers come from the request: 5, 6 and 7
    // each get an event with code 500 and the message.
    UserServiceHandler::OnGetUserBindingInfos(
        file(MakeParamList(std::list<uint32_t>{5, 6, 7}), "parlo::service::User::GetUserBindingInfos"),
        answer<UserServiceHandler::UserBindingInfosResult>(500, [](auto& r) { r.resultmsg = L"down"; }));
    UserServiceHandler::OnGetUserBindingInfos(
        file(MakeParamList(std::list<uint32_t>{8, 0}), "parlo::service::User::GetUserBindingInfos"),
        answer<UserServiceHandler::UserBindingInfosResult>(200, [](auto& r) {
            // The entry with number 0 is logged, yet it is still announced, with empty texts.
            r.result = {{8, L"13900000008", L"8@mail"}, {0, L"", L""}};
        }));
    UserServiceHandler::OnGetUserBindingInfo(
        file(MakeParamList(9u), "parlo::service::User::GetUserBindingInfo"),
        answer<UserServiceHandler::UserBindingInfoResult>(200, [](auto& r) {
            r.result = {9, L"13900000009", L"9@mail"};
        }));

    // What one event should carry. A null mobile marks a failure, where lparam is a number and not
    // a text.
    struct Want {
        int32_t id;
        const wchar_t* number;
        const wchar_t* mobile;  // null: lparam is the code
        intptr_t code;
        const wchar_t* first;
    };
    const Want wanted[] = {
        {24310, L"5", nullptr, 500, L"down"}, {24310, L"6", nullptr, 500, L"down"},
        {24310, L"7", nullptr, 500, L"down"}, {24309, L"8", L"13900000008", 0, L"8@mail"},
        {24309, L"0", L"", 0, L""},           {24309, L"9", L"13900000009", 0, L"9@mail"},
    };
    // Checked before the loop, which uses the same index for both lists.
    ASSERT_EQ(keeper.kept.size(), std::size(wanted));
    std::vector<qel::kx::istr*> texts;
    for (std::size_t i = 0; i < std::size(wanted); ++i) {
        SCOPED_TRACE(i);
        const auto& got = keeper.kept[i];
        const Want& want = wanted[i];
        EXPECT_EQ(got.id, want.id);
        EXPECT_STREQ(textAt(got.wparam), want.number);
        // The address in wparam must be the very object the payload owns; otherwise the text could
        // be gone before a subscriber reads it.
        EXPECT_EQ(got.payload.shared1.get(), reinterpret_cast<void*>(got.wparam));
        if (want.mobile) {
            EXPECT_STREQ(textAt(got.lparam), want.mobile);
            EXPECT_EQ(got.payload.shared2.get(), reinterpret_cast<void*>(got.lparam));
        } else {
            EXPECT_EQ(got.lparam, want.code);
            // A failure has no second text, so there is nothing for the payload to own.
            EXPECT_EQ(got.payload.shared2, nullptr);
        }
        EXPECT_EQ(got.firstText, want.first);
        EXPECT_EQ(got.payload.obj2, nullptr);
        for (const std::shared_ptr<void>* held : {&got.payload.shared1, &got.payload.shared2}) {
            if (!*held) continue;
            EXPECT_EQ(held->use_count(), 1);  // the payload is the only owner
            auto* text = static_cast<qel::kx::istr*>(held->get());
            // The extra reference keeps the text alive after its payload is destroyed, so its
            // count can still be read at the end.
            text->add_ref();
            texts.push_back(text);
        }
    }
    ASSERT_NE(cached(8), nullptr);
    EXPECT_STREQ(cached(8)->bind_mobile->c_str(), L"13900000008");
    EXPECT_STREQ(cached(9)->email->c_str(), L"9@mail");
    EXPECT_EQ(host_.log.count(L"UserServiceHandler::OnGetUserBindingInfos():resultNumber = 0"), 1);

    // Delivered: the payloads go, and with them the last reference of every text they carried.
    keeper.kept.clear();
    for (qel::kx::istr* text : texts) {
        // Only the reference taken in the loop should be left, so the count drops to 0. A higher
        // number would mean that something besides the payload still held the text. The test then
        // deletes the object itself.
        EXPECT_EQ(text->dec_ref(), 0);
        delete text;
    }
}

}  // namespace
}  // namespace svcbridge_test
