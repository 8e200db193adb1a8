// Web addresses decorated with the signed-in user's token, the channel id, the user id and the
// client information; lists split at commas.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common_data_fixture.h"
#include "qelcef/service_hosts.h"

namespace {

class CommonDataUrls : public CommonDataTest {
protected:
    void sign_in(const wchar_t* token, uint32_t user_id) {
        qel::glb::iuser_mgr* own = users();
        own->lock();
        own->token->assign(token);
        own->user->user_id = user_id;
        own->unlock();
    }
    template <class Operation>
    std::wstring decorated(Operation operation, const wchar_t* url) {
        qel::kx::istr* out = nullptr;
        (data()->*operation)(url, &out);
        return take(out);
    }
};

TEST_F(CommonDataUrls, MacrosAfterTheFirstCharacterAreReplacedEverywhere) {
    write_version_ini("sid=CHANNEL7\n");
    sign_in(L"tok", 1234);
    qelcef::set_service_origins({L"http://h/"});
    const struct {
        const wchar_t* url;
        const wchar_t* expected;
    } cases[] = {
        {L"#TOKEN/x?t=#TOKEN", L"#TOKEN/x?t=#TOKEN"},
        {L"http://h/a?t=#TOKEN&u=#TOKEN", L"http://h/a?t=tok&u=tok"},
        {L"http://h/?s=#SID&u=#UID&c=#CLIENTINFO", L"http://h/?s=CHANNEL7&u=1234&c="},
        {L"", L""},
        // The token only for a service host: the host the filled address has.
        {L"http://other/a?t=#TOKEN&u=#UID", L"http://other/a?t=&u=1234"},
        {L"http://h#TOKEN.other/a?t=#TOKEN", L"http://h.other/a?t="},
        {L"file:///h/a?t=#TOKEN", L"file:///h/a?t="},
        // Another port or scheme of the service's host is another site.
        {L"http://h:8080/a?t=#TOKEN", L"http://h:8080/a?t="},
        {L"https://h/a?t=#TOKEN", L"https://h/a?t="},
        {L"http://h:80/a?t=#TOKEN", L"http://h:80/a?t=tok"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decorated(&qel::glb::icommon_data_mgr::replace_url_macros, c.url), c.expected) << c.url;
    EXPECT_EQ(decorated(&qel::glb::icommon_data_mgr::replace_url_macros, nullptr), L"");
    qelcef::set_service_origins({});
}

TEST_F(CommonDataUrls, AnEmptyChannelIdIsTheDefaultChannel) {
    write_version_ini("sid=\n");
    EXPECT_EQ(decorated(&qel::glb::icommon_data_mgr::replace_url_macros, L"http://h/?s=#SID"),
              L"http://h/?s=FERLO_TELVORANE");
    EXPECT_EQ(decorated(&qel::glb::icommon_data_mgr::append_sid, L"http://h/p"),
              L"http://h/p?sid=FERLO_TELVORANE");
}

TEST_F(CommonDataUrls, TokenAndChannelAreAppendedOnceWithTheRightSeparator) {
    write_version_ini("sid=CH\n");
    sign_in(L"tok", 5);
    const auto token = &qel::glb::icommon_data_mgr::append_token;
    const auto sid = &qel::glb::icommon_data_mgr::append_sid;
    qelcef::set_service_origins({L"http://h/"});
    // The token goes to a service origin only: another port or scheme of its host is another site.
    EXPECT_EQ(decorated(token, L"http://h:81/p"), L"http://h:81/p?token=");
    EXPECT_EQ(decorated(token, L"https://h/p?a=1"), L"https://h/p?a=1&token=");
    EXPECT_EQ(decorated(token, L"http://h/p"), L"http://h/p?token=tok");
    EXPECT_EQ(decorated(token, L"http://h/p?a=1"), L"http://h/p?a=1&token=tok");
    EXPECT_EQ(decorated(token, L"http://h/p?token=old"), L"http://h/p?token=old");
    EXPECT_EQ(decorated(token, L""), L"");
    EXPECT_EQ(decorated(token, L"http://other/p"), L"http://other/p?token=");
    EXPECT_EQ(decorated(token, L"http://h.other/p?a=1"), L"http://h.other/p?a=1&token=");
    qelcef::set_service_origins({});
    EXPECT_EQ(decorated(sid, L"http://h/p?a=1"), L"http://h/p?a=1&sid=CH");
    EXPECT_EQ(decorated(sid, L"http://h/p?sid=X"), L"http://h/p?sid=X");
}

TEST_F(CommonDataUrls, IdsAndParametersAreFilledIn) {
    qel::kx::istr* out = nullptr;
    data()->replace_url_ids(L"http://h/#ID/#GID/#ID", L"42", &out);
    EXPECT_EQ(take(out), L"http://h/42/42/42");
    out = nullptr;
    data()->replace_url_ids(L"http://h/#ID", nullptr, &out);
    EXPECT_EQ(out, nullptr);

    data()->format_url(L"http://h/p", L"a", L"1", &out);
    EXPECT_EQ(take(out), L"http://h/p?a=1");
    data()->format_url(L"http://h/p?x=0", L"a", L"1", &out);
    EXPECT_EQ(take(out), L"http://h/p?x=0&a=1");
    data()->format_url(L"", L"a", L"1", &out);
    EXPECT_EQ(take(out), L"");
}

TEST_F(CommonDataUrls, ListsKeepInnerEmptyItemsButNoTrailingOne) {
    const struct {
        const wchar_t* text;
        std::vector<std::wstring> items;
    } cases[] = {
        {L"a,,b,", {L"a", L"", L"b"}}, {L"a", {L"a"}}, {L",", {L""}}, {L"", {}}, {nullptr, {}},
    };
    for (const auto& c : cases) {
        qel::kx::ivec_str* items = nullptr;
        data()->split_list(c.text, &items);
        ASSERT_NE(items, nullptr);
        std::vector<std::wstring> got;
        for (items->move_first(); !items->is_end(); items->move_next()) got.emplace_back(items->get());
        items->release();
        EXPECT_EQ(got, c.items) << (c.text ? c.text : L"<null>");
    }
}

}  // namespace
