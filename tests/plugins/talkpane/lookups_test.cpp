/*
 * Checks the session-name, talk-forbidden and presence look-ups against records the tests write
 * into the plug-in's global data themselves. User and tribe records are obtained empty, filled in
 * and handed to their managers; the look-ups then get ids as text and must find them again. The
 * tables mix known ids with unknown, empty, negative and non-numeric ones, so the fallback answers
 * are fixed along with the hits.
 */
#include <gtest/gtest.h>
#include <uilib/language.h>

#include "interface/talkpane_interface.h"
#include "plugin_fixture.h"
#include "talkpane/plugin_services.h"
#include "talkpane/session_lookups.h"

namespace {

using namespace qel::talkpane;

// Look-ups over the real global data, signed in as 1001.
class Lookups : public PluginTest {
protected:
    qel::kx::statebank_wrapper& data() { return *services().global_data; }

    // A failed query is reported with EXPECT because ASSERT cannot be used in a function that
    // returns a value; `out` then stays null, which is why the callers test the pointer before
    // filling it.
    template <class T>
    T* made(const wchar_t* name) {
        void* out = nullptr;
        EXPECT_TRUE(host_.modules[qel::kx::module_ids::statebank]->query_interface(&out, name)) << name;
        return static_cast<T*>(out);
    }

    // The member is attached before add_tribe hands the tribe over. An ASSERT that fails here
    // leaves only this helper: the test is marked failed, but its body goes on.
    void add_tribe(uint32_t id, const wchar_t* name, uint32_t member, int32_t forbid_talk) {
        auto* tribe = made<qel::glb::itribe_info>(L"itribe_info");
        ASSERT_NE(tribe, nullptr);
        tribe->tribe_id = id;
        tribe->tribe_name->assign(name);
        auto* record = made<qel::glb::itribe_member_info>(L"itribe_member_info");
        ASSERT_NE(record, nullptr);
        record->user_id = member;
        record->forbid_talk = forbid_talk;
        ASSERT_TRUE(tribe->set_member(member, record));
        ASSERT_TRUE(data().tribe_mgr->add_tribe(tribe, true));
    }
};

TEST_F(Lookups, SessionNamesByChatType) {
    qel::glb::iuser_info* user = nullptr;
    ASSERT_TRUE(data().root->create_user_info(&user) && user);
    user->user_id = 2001;
    user->nickname->assign(L"李四");
    data().user_lst_mgr->update_user(user, true);
    // Given up before the look-ups run, so the name of 2001 has to come from what the user list
    // holds, not from this pointer.
    user->release();
    add_tribe(300, L"项目组", 2001, 0);
    UiLib::CLanguageUI::SetLanguagePath(QEL_SOURCE_DIR L"/resources/language/", L"2052");

    // An id without a record comes back as its own text: 2999 and 301 were never added, so the
    // name equals the id, and the same goes for "-7" and the empty id. The d2d row uses the
    // signed-in user's own id and still gets the fixed device name.
    const struct {
        int32_t chat_type;
        const wchar_t* id;
        const wchar_t* name;
    } cases[] = {
        {qel::e_single_chat, L"2001", L"李四"},  {qel::e_single_chat, L"2999", L"2999"},
        {qel::e_tribe_chat, L"300", L"项目组"},  {qel::e_tribe_chat, L"301", L"301"},
        {qel::e_d2d_chat, L"1001", L"我的设备"}, {qel::e_sys_msg, L"5", L"5"},
        {qel::e_single_chat, L"", L""},          {qel::e_single_chat, L"-7", L"-7"},
    };
    for (const auto& c : cases) EXPECT_EQ(get_session_name(c.chat_type, c.id), c.name) << c.chat_type << c.id;
}

TEST_F(Lookups, TalkForbiddenMembers) {
    add_tribe(300, L"a", 2001, 1);
    add_tribe(301, L"b", 2002, 0);
    EXPECT_TRUE(is_member_talk_forbidden(L"300", L"2001"));
    // 2002 is a member of 301 only, so the answer depends on the pair of tribe and user, not on
    // the user alone.
    EXPECT_FALSE(is_member_talk_forbidden(L"300", L"2002")) << "not a member";
    EXPECT_FALSE(is_member_talk_forbidden(L"301", L"2002"));
    EXPECT_FALSE(is_member_talk_forbidden(L"999", L"2001")) << "unknown tribe";
    EXPECT_FALSE(is_member_talk_forbidden(L"x", L"2001"));
}

TEST_F(Lookups, PresenceIcons) {
    // 2002 and 1001 get the same pair, status 3 and client 1, yet only the signed-in 1001 is shown
    // the hide icon. The icon's second argument picks the folder: 0 gives 9x11, 1 gives 11x14.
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
    EXPECT_EQ(get_status_icon(L"1001", 1), L"public/status/11x14/hide.png");
    EXPECT_EQ(get_status_icon(L"2003", 0), L"");
    EXPECT_EQ(get_status_icon(L"", 0), L"");
    EXPECT_TRUE(is_self_online());
    EXPECT_TRUE(is_user_status_visible(L"2001"));
    EXPECT_FALSE(is_user_status_visible(L"2003"));
    // Status 3 still counted as online for oneself a moment ago; 4 does not.
    presence.set_status(1001, 4);
    EXPECT_FALSE(is_self_online());
    EXPECT_EQ(get_device_icon(2), folder_.wide("icon/session/my_device/2.png"));
}

}  // namespace
