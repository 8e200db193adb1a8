/*
 * Checks how names, icons, signatures and presence are found for users, tribes, departments and
 * the own devices. The fixtures write records into the global data through its own managers, and
 * the tests then call the look-up functions, which take ids as text and read the same data. Known,
 * unknown and malformed ids are mixed in the tables, because the fallback differs from function to
 * function: the id itself, a placeholder record or an empty text.
 */
#include <gtest/gtest.h>
#include <uilib/language.h>

#include "interface/directory_interface.h"
#include "interface/talkpane_interface.h"
#include "plugin_fixture.h"
#include "talkpane/plugin_services.h"
#include "talkpane/session_lookups.h"
#include "talkpane/session_records.h"
#include "test_folders.h"

namespace {

using namespace qel::talkpane;

// Look-ups over the real global data, signed in as 1001.
class Lookups : public PluginTest {
protected:
    qel::kx::statebank_wrapper& data() { return *services().global_data; }

    // Asks the statebank module for a new object by interface name. A failure is recorded but does
    // not stop the test, so the caller has to check for null.
    template <class T>
    T* made(const wchar_t* name) {
        void* out = nullptr;
        EXPECT_TRUE(host_.modules[qel::kx::module_ids::statebank]->query_interface(&out, name)) << name;
        return static_cast<T*>(out);
    }

    void add_user(uint32_t id, const wchar_t* name, const wchar_t* signature, int32_t sex) {
        qel::glb::iuser_info* user = nullptr;
        ASSERT_TRUE(data().root->create_user_info(&user) && user);
        user->user_id = id;
        user->nickname->assign(name);
        user->signature->assign(signature);
        user->sex = sex;
        data().user_lst_mgr->update_user(user, true);
        // Gives back the reference from create_user_info once the list has been updated; user must
        // not be touched after this.
        user->release();
    }

    // Adds a tribe with exactly one member, whose forbid_talk value is the one given. The ASSERT
    // macros return from this helper alone, so a test goes on after a failure here.
    void add_tribe(uint32_t id, const wchar_t* name, uint32_t member, int32_t forbid_talk) {
        auto* tribe = made<qel::glb::itribe_info>(L"itribe_info");
        ASSERT_NE(tribe, nullptr);
        tribe->tribe_id = id;
        tribe->tribe_name->assign(name);
        tribe->tribe_synopsis->assign(L"简介");
        auto* record = made<qel::glb::itribe_member_info>(L"itribe_member_info");
        ASSERT_NE(record, nullptr);
        record->user_id = member;
        record->forbid_talk = forbid_talk;
        ASSERT_TRUE(tribe->set_member(member, record));
        ASSERT_TRUE(data().tribe_mgr->add_tribe(tribe, true));
    }
};

TEST_F(Lookups, SessionNamesByChatType) {
    add_user(2001, L"李四", L"", 0);
    add_user(1001, L"我", L"", 0);
    add_tribe(300, L"项目组", 2001, 0);
    // The own device chat answers with a name that none of the records added here holds, so the
    // language folder is set before the look-ups.
    UiLib::CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language/"), L"2052");

    // An id that cannot be resolved comes back as its own name, whether it is unknown like 2999 or
    // malformed like -7. The device chat has a name for the own id 1001 alone; 1002 is returned as
    // it is.
    const struct {
        int32_t chat_type;
        const wchar_t* id;
        const wchar_t* name;
    } cases[] = {
        {qel::e_single_chat, L"2001", L"李四"},  {qel::e_single_chat, L"2999", L"2999"},
        {qel::e_tribe_chat, L"300", L"项目组"},  {qel::e_tribe_chat, L"301", L"301"},
        {qel::e_d2d_chat, L"1001", L"我的设备"}, {qel::e_sys_msg, L"5", L"5"},
        {qel::e_single_chat, L"", L""},          {qel::e_single_chat, L"-7", L"-7"},
        {qel::e_d2d_chat, L"1002", L"1002"},
    };
    for (const auto& c : cases) EXPECT_EQ(get_session_name(c.chat_type, c.id), c.name) << c.chat_type << c.id;
}

// The enterprise 10 ("某公司") with the department d1 and the members 2001 (also a known user) and
// 2005 (known only to the directory).
class Records : public Lookups {
protected:
    void SetUp() override {
        Lookups::SetUp();
        UiLib::CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language/"), L"2052");
        add_user(2001, L"李四", L"签名", 2);
        add_user(1001, L"我", L"我的签名", 0);
        add_tribe(300, L"项目组", 2001, 0);
        auto& enterprises = *data().enterprise_mgr.get();
        qel::glb::ienterprise_info* enterprise = enterprises.add_ent(10, true);
        ASSERT_NE(enterprise, nullptr);
        enterprise->set_full_name(L"某公司");
        department_ = enterprise->add_dep(L"d1", nullptr, nullptr);
        ASSERT_NE(department_, nullptr);
        department_->set_name(L"研发部");
        department_->set_synopsis(L"部门简介");
        // 2001 gets a directory name that differs from its nickname, so a test can tell which
        // source answered. 2005 has no user record and can be found through the directory alone.
        for (const auto& [id, name] : {std::pair{2005u, L"王五"}, {2001u, L"李四全名"}}) {
            qel::glb::iemployee_info* member = enterprise->add_emp(id, department_, 0, 0, L"", nullptr);
            ASSERT_NE(member, nullptr);
            member->set_real_name(name);
        }
    }

    std::wstring tribe_picture() { return folder_.wide("icon/session/tribe/100.png"); }

    // Kept for the department checks, since get_session_info is not used to reach a department
    // here.
    qel::glb::idepart_info* department_ = nullptr;
};

TEST_F(Records, SessionRecordsAndWhatTheyAnswer) {
    const std::wstring female = L"sys_face/2_a.png";
    const std::wstring standard = L"sys_face/1_a.png";
    // found and has_record are separate because they can differ: an unknown user returns false and
    // still hands out a placeholder record. A caller that looks at the result alone would miss
    // that record.
    const struct {
        const char* what;
        int32_t chat_type;
        const wchar_t* id;
        bool found;
        bool has_record;
        std::wstring text, name, sign, icon;
    } cases[] = {
        {"a known user", qel::e_single_chat, L"2001", true, true, L"2001", L"李四", L"签名", female},
        {"a directory member", qel::e_single_chat, L"2005", true, true, L"2005", L"王五", L"", standard},
        {"an unknown user gets a placeholder", qel::e_single_chat, L"2999", false, true, L"2999", L"2999",
         L"", standard},
        {"a malformed id", qel::e_single_chat, L"x1", false, false, L"", L"", L"", L""},
        {"an empty id", qel::e_single_chat, L"", false, false, L"", L"", L"", L""},
        {"a tribe", qel::e_tribe_chat, L"300", true, true, L"300", L"项目组", L"简介", tribe_picture()},
        {"an unknown tribe", qel::e_tribe_chat, L"301", false, false, L"", L"", L"", L""},
        {"the own devices", qel::e_d2d_chat, L"1001", true, true, L"1001", L"我的设备", L"", standard},
        {"another chat type", qel::e_sys_msg, L"2001", false, false, L"", L"", L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qel::kx::interface_base* found = nullptr;
        EXPECT_EQ(get_session_info(c.chat_type, c.id, &found), c.found);
        // The pointer goes into the holder before the assertion below can leave the test.
        qel::kx::iface_holder<qel::kx::interface_base> record(found);
        ASSERT_EQ(record.get() != nullptr, c.has_record);
        // In rows without a record these functions receive null and have to answer with an empty
        // text.
        EXPECT_EQ(get_info_text(record.get()), c.text);
        EXPECT_EQ(get_info_name(record.get()), c.name);
        EXPECT_EQ(get_info_sign(record.get()), c.sign);
        EXPECT_EQ(get_session_icon(record.get()), c.icon);
    }
    EXPECT_EQ(get_session_name(qel::e_single_chat, L"2005"), L"王五") << "the directory's name";

    // A department answers through the same functions: its id as the text, its synopsis as the
    // signature.
    EXPECT_EQ(get_info_text(department_), L"d1");
    EXPECT_EQ(get_info_name(department_), L"研发部");
    EXPECT_EQ(get_info_sign(department_), L"部门简介");
    EXPECT_EQ(get_session_icon(department_), folder_.wide("icon/session/depart/40.png"));

    // The record for the own devices carries another name than the user 1001, so the cached user
    // is read afterwards to show that it kept its nickname.
    qel::kx::interface_base* own = nullptr;
    ASSERT_TRUE(get_session_info(qel::e_d2d_chat, L"1001", &own));
    qel::kx::iface_holder<qel::kx::interface_base> device(own);
    EXPECT_EQ(data().user_lst_mgr->find_user(1001, false, false)->nickname->c_str(), std::wstring(L"我"))
        << "the device chat renames a copy, not the cached user";
}

TEST_F(Records, UserIconsMatchesAndNames) {
    // The face follows the sex in the user record: 2 gives 2_a.png. Without a user record the
    // standard face is used, and an empty id gives no icon.
    EXPECT_EQ(get_user_icon(L"2001"), L"sys_face/2_a.png");
    EXPECT_EQ(get_user_icon(L"2005"), L"sys_face/1_a.png") << "a directory member without a user record";
    EXPECT_EQ(get_user_icon(L"2999"), L"sys_face/1_a.png");
    EXPECT_EQ(get_user_icon(L""), L"");

    qel::kx::interface_base* user = nullptr;
    ASSERT_TRUE(get_session_info(qel::e_single_chat, L"2001", &user));
    qel::kx::iface_holder<qel::kx::interface_base> user_record(user);
    qel::kx::interface_base* tribe = nullptr;
    ASSERT_TRUE(get_session_info(qel::e_tribe_chat, L"300", &tribe));
    qel::kx::iface_holder<qel::kx::interface_base> tribe_record(tribe);
    // In a single chat the id must be that of the user record. In a tribe chat the id is a
    // member's: 2001 belongs to tribe 300 and matches, 2005 does not. A record of the wrong kind
    // for the chat type does not match, even with a fitting id.
    const struct {
        int32_t chat_type;
        const wchar_t* id;
        qel::kx::interface_base* record;
        bool matches;
    } matches[] = {
        {qel::e_single_chat, L"2001", user, true},   {qel::e_single_chat, L"2002", user, false},
        {qel::e_single_chat, L"2001", tribe, false}, {qel::e_tribe_chat, L"2001", tribe, true},
        {qel::e_tribe_chat, L"2005", tribe, false},  {qel::e_tribe_chat, L"2001", user, false},
        {qel::e_single_chat, L"", user, false},      {qel::e_d2d_chat, L"2001", user, false},
    };
    for (const auto& m : matches)
        EXPECT_EQ(session_matches(m.chat_type, m.id, m.record), m.matches) << m.chat_type << " " << m.id;

    EXPECT_EQ(get_person_name(L"2001"), L"李四") << "the user list's nickname comes first";
    EXPECT_EQ(get_person_name(L"2005"), L"王五");
    // Unlike get_session_name, an unknown person gives an empty text here and not the id.
    EXPECT_EQ(get_person_name(L"2999"), L"");
    EXPECT_EQ(get_person_name(L""), L"");

    EXPECT_EQ(get_ent_name(10), L"某公司");
    EXPECT_EQ(get_ent_name(11), L"");
    // The counts show that the failed look-up logs once and the successful one not at all.
    EXPECT_EQ(host_.log.count(L"enter id 11 is not exsit!!!"), 1);
    EXPECT_EQ(host_.log.count(L"enter id 10 is not exsit!!!"), 0);
}

TEST_F(Lookups, TalkForbiddenMembers) {
    // The two tribes separate the conditions: 2001 is muted in 300, while 2002 is a member of 301
    // without a mute.
    add_tribe(300, L"a", 2001, 1);
    add_tribe(301, L"b", 2002, 0);
    EXPECT_TRUE(is_member_talk_forbidden(L"300", L"2001"));
    EXPECT_FALSE(is_member_talk_forbidden(L"300", L"2002")) << "not a member";
    EXPECT_FALSE(is_member_talk_forbidden(L"301", L"2002"));
    EXPECT_FALSE(is_member_talk_forbidden(L"999", L"2001")) << "unknown tribe";
    EXPECT_FALSE(is_member_talk_forbidden(L"x", L"2001"));
}

TEST_F(Lookups, PresenceIcons) {
    // State and client are stored separately and both shape the icon. In these rows state 2 is
    // away, 3 is hidden and 4 counts as offline.
    auto& presence = *data().user_status_mgr.get();
    presence.set_status(2001, 2);
    presence.set_status_client(2001, 2);
    presence.set_status(2002, 3);
    presence.set_status_client(2002, 1);
    presence.set_status(1001, 3);
    presence.set_status_client(1001, 1);
    presence.set_status(2003, 4);
    presence.set_status_client(2003, 4);
    EXPECT_EQ(get_status_icon(L"2001", 0), L"public/status/9x11/ios.png") << "away on iOS shows the iOS icon";
    EXPECT_EQ(get_status_icon(L"2002", 0), L"") << "another user's hidden state is not shown";
    // The same state 3 that gives no icon for 2002 gives one for the own user 1001. The second
    // argument selects the icon size, 9x11 for 0 and 11x14 for 1.
    EXPECT_EQ(get_status_icon(L"1001", 1), L"public/status/11x14/hide.png");
    EXPECT_EQ(get_status_icon(L"2003", 0), L"");
    EXPECT_EQ(get_status_icon(L"", 0), L"");
    // The own state is still 3 here, so being hidden counts as online; it takes the change to 4
    // below to end that.
    EXPECT_TRUE(is_self_online());
    EXPECT_TRUE(is_user_status_visible(L"2001"));
    EXPECT_FALSE(is_user_status_visible(L"2003"));
    presence.set_status(1001, 4);
    EXPECT_FALSE(is_self_online());
    EXPECT_EQ(get_device_icon(2), folder_.wide("icon/session/my_device/2.png"));
}

}  // namespace
