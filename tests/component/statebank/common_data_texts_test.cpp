// Last-message texts with user markers, the input checks, groups found by their members and
// page-bridge authorities.
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "common_data_fixture.h"
#include "interface/pub/open_jssdk_result.h"
#include "winport/clock.h"

namespace {

using parlo::service::result::OpenJssdkResult;

class CommonDataTexts : public CommonDataTest {
protected:
    // Returns void because ASSERT_TRUE needs it. A failed assertion leaves only this helper, and
    // the test itself goes on.
    void know_user(uint32_t id, const wchar_t* nickname) {
        void* made = nullptr;
        ASSERT_TRUE(bank_->query_interface_by_iid(&made, 2012));
        auto* user = static_cast<qel::glb::iuser_info*>(made);
        user->user_id = id;
        user->nickname->assign(nickname);
        manager<qel::glb::iuser_lst_mgr>(L"iuser_lst_mgr")->update_user(user, true);
        // Gives up the reference obtained on creation, once the user has been handed to the list.
        user->release();
    }
    // Caches group `id` of `kind` with the members, each named by its alias when one is given.
    void cache_group(uint32_t id, int32_t kind,
                     std::initializer_list<std::pair<uint32_t, const wchar_t*>> members) {
        void* made = nullptr;
        ASSERT_TRUE(bank_->find_manager(&made, L"itribe_info"));
        // The group pointer is taken out of `made` at once, since the loop reuses that variable
        // for each member.
        auto* group = static_cast<qel::glb::itribe_info*>(made);
        group->tribe_id = id;
        group->tribe_type = kind;
        for (const auto& [user, alias] : members) {
            ASSERT_TRUE(bank_->find_manager(&made, L"itribe_member_info"));
            auto* member = static_cast<qel::glb::itribe_member_info*>(made);
            member->user_id = user;
            member->member_alias->assign(alias);
            group->add_member_info(user, member, nullptr, false);
            member->release();
        }
        // The group is handed over only after all its members have been added, so it is never
        // cached half filled.
        manager<qel::glb::itribe_mgr>(L"itribe_mgr")->update_tribe(group, true);
        group->release();
    }
    std::wstring converted(int32_t kind, const wchar_t* session, const wchar_t* text) {
        qel::kx::istr* out = nullptr;
        EXPECT_TRUE(data()->ConvertLastMsgUid(kind, session, text, &out));
        return take(out);
    }
};

TEST_F(CommonDataTexts, MarkersBecomeNamesInOnePass) {
    know_user(12345678, L"Ann");
    know_user(23456789, L"Bo");
    know_user(10001, L"Cy");
    // A nickname holding its own marker (and another's) is written once and never searched again.
    know_user(34567890, L"[uid=34567890][uid=12345678]");
    // A marker whose user is unknown becomes its bare digits. 123456789 must not be taken for the
    // known 12345678 with a digit left over. 4294967295 is the largest 32-bit id and is converted,
    // while 4294967296, a longer number and an empty id are no ids, so their markers stay as
    // written.
    const struct {
        const wchar_t* text;
        const wchar_t* expected;
    } cases[] = {
        {L"[uid=12345678] and [uid=23456789]: [uid=12345678]", L"Ann and Bo: Ann"},
        {L"[uid=123456789] unknown", L"123456789 unknown"},
        {L"[uid=10001] said, [uid=7] too", L"Cy said, 7 too"},
        {L"[uid=4294967295] [uid=4294967296] [uid=12345678901] [uid=] stay",
         L"4294967295 [uid=4294967296] [uid=12345678901] [uid=] stay"},
        {L"[uid=34567890] said", L"[uid=34567890][uid=12345678] said"},
        {L"[uid=99999999] unknown", L"99999999 unknown"},
        {L"no marker", L"no marker"},
    };
    for (const auto& c : cases) EXPECT_EQ(converted(0, L"", c.text), c.expected) << c.text;

    qel::kx::istr* out = nullptr;
    EXPECT_FALSE(data()->ConvertLastMsgUid(0, L"", L"", &out));
    EXPECT_FALSE(data()->ConvertLastMsgUid(0, L"", nullptr, &out));
    // Neither refused call hands out an object, so there is nothing to release.
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(host_.log.count(L"common_data_mgr_impl::ConvertLastMsgUid sOrigin is null or empty!"), 2);
}

TEST_F(CommonDataTexts, GroupMarkersUseTheMemberNameAndOtherKindsNone) {
    cache_group(700, 0, {{12345678, L"Captain"}, {1001, L""}});
    EXPECT_EQ(converted(3, L"700", L"[uid=12345678] joined"), L"Captain joined");
    // This user is not a member of group 700, so the digits are used.
    EXPECT_EQ(converted(3, L"700", L"[uid=87654321] joined"), L"87654321 joined");
    // Kind 5 is logged but still succeeds. The alias in group 700 is not looked up, so the digits
    // appear.
    EXPECT_EQ(converted(5, L"700", L"[uid=12345678] joined"), L"12345678 joined");
    EXPECT_EQ(host_.log.count(L"common_data_mgr_impl::ConvertLastMsgUid sOrigin type=5!"), 1);
}

TEST_F(CommonDataTexts, AGroupIsFoundOnlyWithExactlyTheUsersAndTheSignedInUser) {
    // 701 has one member too many for the search below, and 702 has the right members but another
    // kind. Only 703 matches both the users 2 and 3 and kind 0. User 1001 is in each group but is
    // never put in the map, because the search adds the signed-in user itself.
    cache_group(701, 0, {{1001, L""}, {2, L""}, {3, L""}, {4, L""}});
    cache_group(702, 1, {{1001, L""}, {2, L""}, {3, L""}});
    cache_group(703, 0, {{1001, L""}, {2, L""}, {3, L""}});
    qel::kx::istr2str_map_impl users;
    users.insert(L"2", L"", false);
    int32_t found = 0;
    // Only user 2 is in the map, and no group consists of just 1001 and 2.
    EXPECT_FALSE(data()->find_tribe_by_members(0, 0, &users, &found));
    EXPECT_EQ(found, 0);
    users.insert(L"3", L"", false);
    EXPECT_TRUE(data()->find_tribe_by_members(0, 0, &users, &found));
    EXPECT_EQ(found, 703);
    EXPECT_TRUE(data()->find_tribe_by_members(1, 0, &users, &found));
    EXPECT_EQ(found, 702);
    EXPECT_FALSE(data()->find_tribe_by_members(2, 0, &users, &found));
    // Here a search without a match reports -1, unlike the first one, after which the value read
    // 0.
    EXPECT_EQ(found, -1);
    EXPECT_FALSE(data()->find_tribe_by_members(0, 0, nullptr, &found));
}

TEST_F(CommonDataTexts, PasswordsAreCheckedForLengthBlanksAndPrintableAscii) {
    const std::wstring format = L"密码格式错误，请重试。";
    const std::wstring blank = L"密码不能含空格，请重试。";
    // Lengths 6 to 12 are accepted: 5 and 13 characters fail, 6 and 12 pass. Only a space earns
    // the message about blanks. A tab or an accented letter gets the general one, as does a null
    // password.
    const struct {
        const wchar_t* password;
        bool accepted;
        std::wstring message;
    } cases[] = {
        {L"abcde", false, format},         {L"abcdef", true, L""},      {L"abcdefghijkl", true, L""},
        {L"abcdefghijklm", false, format}, {L"abcd efg", false, blank}, {L"abcdéfgh", false, format},
        {L"abc\tdefg", false, format},     {L"!~#$%^&*", true, L""},    {nullptr, false, format},
    };
    for (const auto& c : cases) {
        qel::kx::istr* message = nullptr;
        EXPECT_EQ(data()->check_password_format(c.password, &message), c.accepted)
            << (c.password ? c.password : L"<null>");
        // An accepted password still yields a text object, an empty one, not a null pointer.
        EXPECT_EQ(take(message), c.message) << (c.password ? c.password : L"<null>");
    }
}

TEST_F(CommonDataTexts, NumbersAndAddressesMatchTheirWholePattern) {
    using check = bool (qel::glb::icommon_data_mgr::*)(const wchar_t*, qel::kx::istr**);
    // The three checks share one signature, so member pointers let a single table drive them all.
    const check mobile = &qel::glb::icommon_data_mgr::is_mobile_number;
    const check phone = &qel::glb::icommon_data_mgr::is_phone_number;
    const check email = &qel::glb::icommon_data_mgr::is_email;
    // 109 letters plus the 12 characters of "@example.com" make 121, one too many. Dropping the
    // first letter gives 120, which is accepted.
    const std::wstring long_address = std::wstring(109, L'a') + L"@example.com";  // 121
    const struct {
        check operation;
        std::wstring text;
        bool valid;
    } cases[] = {
        {mobile, L"13912345678", true},
        {mobile, L"12912345678", false},
        {mobile, L"139123456789", false},
        {mobile, L"1391234567x", false},
        {phone, L"12345678", true},
        {phone, L"010-12345678", true},
        {phone, L"0101-1234567-12", true},
        {phone, L"1234567-123", true},
        {phone, L"123456", false},
        {phone, L"13912345678", true},
        {email, L"a.b+c@mail.example.com", true},
        {email, L"no-at.example.com", false},
        {email, L"", false},
        {email, long_address, false},
        {email, long_address.substr(1), true},
    };
    for (const auto& c : cases) {
        qel::kx::istr* out = nullptr;
        EXPECT_EQ((data()->*c.operation)(c.text.c_str(), &out), c.valid) << c.text;
        EXPECT_EQ(take(out), L"") << c.text;
    }
    // Both the text and the place for the message may be null.
    EXPECT_FALSE(data()->is_mobile_number(nullptr, nullptr));
}

// `created` is in milliseconds since the epoch, while `minutes` is a lifetime. The two units must
// not be mixed when working out the end.
std::shared_ptr<OpenJssdkResult> authority(const wchar_t* token, int64_t created, int64_t minutes,
                                           std::list<std::wstring> names) {
    auto result = std::make_shared<OpenJssdkResult>();
    result->jssdkToken = token;
    result->createTime = created;
    result->expirationTime = minutes;
    result->nameList = std::move(names);
    return result;
}

TEST_F(CommonDataTexts, TokensAreCheckedAgainstTheWallClockAndExpiredOnesDropped) {
    winport::ManualClock clock;
    // Replaces the wall clock for this test, so time moves only through advance().
    winport::ScopedClock installed(clock);
    const int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock.wall_now().time_since_epoch()).count();
    // Created one minute ago with a lifetime of two, so it ends 60000 ms after `now`.
    data()->add_jssdk_token(authority(L"page", now - 60000, 2, {L"openChat", L"share"}));
    // The result is 0 for a granted name, 1 for an unknown token or a name not granted, and 2 for
    // an expired token.
    EXPECT_EQ(data()->CheckJssdkToken(L"page", L"share"), 0);
    EXPECT_EQ(data()->CheckJssdkToken(L"page", L"open"), 1);
    // Names are compared whole: neither the beginning of a granted name nor a longer name that
    // starts with one is enough.
    EXPECT_EQ(data()->CheckJssdkToken(L"page", L"openChatNow"), 1);
    EXPECT_EQ(data()->CheckJssdkToken(L"other", L"share"), 1);
    EXPECT_EQ(data()->CheckJssdkToken(L"", L"share"), 1);
    EXPECT_EQ(data()->CheckJssdkToken(nullptr, L"share"), 1);

    // Exactly at the end of its lifetime it still holds; a millisecond later it is gone.
    clock.advance(std::chrono::milliseconds(60000));
    EXPECT_EQ(data()->CheckJssdkToken(L"page", L"share"), 0);
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(data()->CheckJssdkToken(L"page", L"share"), 2);
    // The check that reported the expiry also dropped the token, so the same question now finds
    // nothing.
    EXPECT_EQ(data()->CheckJssdkToken(L"page", L"share"), 1);
    EXPECT_EQ(host_.log.count(L"token is Invalid, dNowTime="), 1);
    // One line for "other" and one for the dropped token. A known token without the asked name
    // does not write this line.
    EXPECT_EQ(host_.log.count(L"token is not found in list!"), 2);
    EXPECT_EQ(host_.log.count(L"token is null or empty!"), 2);

    // A later grant replaces an earlier one; an erase removes the token; huge lifetimes hold.
    data()->add_jssdk_token(authority(L"page", now, 1, {L"share"}));
    // The clock now stands 60001 ms after `now`, so the one-minute grant has already ended. Asking
    // for "share" gives 1 and not 2, which shows that the later grant replaced it. INT64_MAX
    // minutes does not fit in 64 bits as milliseconds, yet the token must count as valid.
    data()->add_jssdk_token(authority(L"page", now, INT64_MAX, {L"scan"}));
    EXPECT_EQ(data()->CheckJssdkToken(L"page", L"share"), 1);
    EXPECT_EQ(data()->CheckJssdkToken(L"page", L"scan"), 0);
    data()->erase_jssdk_token(L"page");
    EXPECT_EQ(data()->CheckJssdkToken(L"page", L"scan"), 1);
    // Null is accepted by both calls and has no effect.
    data()->erase_jssdk_token(nullptr);
    data()->add_jssdk_token(nullptr);
}

}  // namespace
