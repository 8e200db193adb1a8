#include "talkpane/util.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <uilib/language.h>

#include "interface/container_impl.h"
#include "interface/log_interface.h"
#include "line_log.h"
#include "talkpane/json_read.h"
#include "talkpane_test_support.h"
#include "test_helpers.h"
#include "test_folders.h"

using namespace qel::talkpane;

namespace {

TEST(SessionTypeName, NamesAndUnknownValues) {
    const std::pair<int32_t, const wchar_t*> names[] = {
        {0, L"e_single_chat"}, {2, L"e_ent_chat"},    {3, L"e_tribe_chat"},    {4, L"e_d2d_chat"},
        {5, L"e_sys_msg"},     {6, L"e_busi_notice"}, {8, L"e_chat_type_end"}, {1, L"unknown"},
        {7, L"unknown"},       {9, L"unknown"},       {-1, L"unknown"}};
    for (const auto& [value, name] : names) EXPECT_EQ(session_type_name(value), name) << value;
}

TEST(StatusIcon, PresenceAndClientRules) {
    // Without the global data the signed-in user's id reads "0".
    struct icon_case {
        const wchar_t* user;
        int32_t presence;
        int32_t client;
        int32_t size;
        const wchar_t* path;
    } const cases[] = {
        {L"0", 3, 1, 0, L"public/status/9x11/hide.png"},
        {L"5", 3, 1, 0, L""},
        {L"5", 4, 2, 0, L""},
        {L"5", 4, 1, 1, L""},
        {L"5", 2, 2, 0, L"public/status/9x11/ios.png"},
        {L"5", 2, 1, 1, L"public/status/11x14/leave.png"},
        {L"5", 1, 1, 0, L"public/status/9x11/busy.png"},
        {L"5", 0, 4, 1, L"public/status/11x14/android.png"},
        {L"5", 0, 1, 0, L""},
        {L"5", 1, 3, 0, L""},
        {L"5", 1, 1, 2, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(status_icon_path(c.user, c.presence, c.client, c.size), c.path)
            << c.user << " " << c.presence << " " << c.client << " " << c.size;
    EXPECT_TRUE(is_status_visible(L"5", 1));
    EXPECT_FALSE(is_status_visible(L"5", 4));
}

TEST(UrlDecode, EscapesAreUtf8BytesAndWhatIsKept) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"plain", L"plain"},
        {L"x%41y", L"xAy"},
        {L"%", L"%"},
        {L"100%", L"100%"},
        {L"%zz1", L"%zz1"},
        {L"%4", L"%4"},
        {L"%4g", L"%4g"},
        {L"a%20b%2Fc", L"a b/c"},
        {L"%%41", L"%A"},
        {L"%E5%9B%BE.png", L"图.png"},
        {L"%c3%a4%", L"\u00e4%"},
        {L"图%20%F0%9F%98%80", L"图 \U0001F600"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(url_decode(in), std::optional<std::wstring>(out)) << in;
    // Bytes that are no UTF-8 are refused, not guessed; a NUL never belongs to a name.
    for (const wchar_t* refused : {L"%e4%", L"%E5%9B", L"%E5%9Bx", L"%C0%AF", L"%ED%A0%80", L"%FF",
                                   L"%F4%90%80%80", L"%80", L"a%00b"}) {
        EXPECT_EQ(url_decode(refused), std::nullopt) << refused;
    }
}

TEST(UsersJson, CompactArrayInMapOrder) {
    EXPECT_EQ(make_users_json(nullptr), L"[]");
    qel::kx::istr2str_map_impl users;
    EXPECT_EQ(make_users_json(&users), L"[]");
    users.insert(L"12", L"张三", false);
    const std::wstring one = make_users_json(&users);
    EXPECT_EQ(one, LR"([{"id":"12","name":"张三"}])");
    users.insert(L"7", L"a\"b", false);
    const std::wstring two = make_users_json(&users);
    EXPECT_NE(two.find(LR"({"id":"7","name":"a\"b"})"), std::wstring::npos) << two.c_str();
    EXPECT_EQ(two.find(L' '), std::wstring::npos);
}

TEST(JsonReading, MembersByTheRules) {
    wjson_document doc;
    ASSERT_TRUE(parse_json_object(std::string(R"({"i":7,"s":"42abc","n":"x","b":true,"z":0,"big":5368709120,)"
                                              R"("d":1.5,"o":{},"neg":-3})"),
                                  doc));
    EXPECT_EQ(json_get_int(doc, L"i"), 7);
    EXPECT_EQ(json_get_int(doc, L"s"), 42);
    EXPECT_EQ(json_get_int(doc, L"n"), 0);
    EXPECT_EQ(json_get_int(doc, L"missing"), 0);
    EXPECT_EQ(json_get_int(doc, L"o"), 0);
    EXPECT_EQ(json_get_int64(doc, L"big"), 5368709120);
    EXPECT_EQ(json_get_int64(doc, L"s"), 0);
    EXPECT_TRUE(json_get_bool(doc, L"b"));
    EXPECT_TRUE(json_get_bool(doc, L"i"));
    EXPECT_FALSE(json_get_bool(doc, L"z"));
    EXPECT_FALSE(json_get_bool(doc, L"s"));
    EXPECT_EQ(json_get_text(doc, L"neg"), L"-3");
    EXPECT_EQ(json_get_text(doc, L"big"), L"5368709120");
    EXPECT_EQ(json_get_text(doc, L"d"), L"1.50000000000000000");
    EXPECT_EQ(json_get_text(doc, L"o"), L"");
    EXPECT_EQ(json_get_text(doc, L"missing"), L"");
    EXPECT_FALSE(parse_json_object(std::string("[1]"), doc));
    EXPECT_FALSE(parse_json_object(std::string("{"), doc));
    // Nesting as deep as a packet allows: read without recursion, the reader's stack holds it.
    const std::string deep(1'000'000, '[');
    EXPECT_FALSE(parse_json_object(deep, doc));
    ASSERT_TRUE(parse_json_object(R"({"i":8,"nested":)" + deep + std::string(deep.size(), ']') + "}", doc));
    EXPECT_EQ(json_get_int(doc, L"i"), 8);
}

TEST(ServerTime, FromTheBridgeOrZeroAndLogged) {
    auto* log = new line_log;
    log_interface::instance()->attach(log);
    {
        services_scope none{plugin_services{}};
        EXPECT_EQ(get_server_time(), 0u);
        EXPECT_EQ(log->count(L"268 g_dll_obj->ptrImSvr is nullptr!!!"), 1);
        EXPECT_TRUE(new_msg_id().empty());
    }
    counting_im im;
    plugin_services wanted;
    wanted.im = &im;
    services_scope with_im{wanted};
    EXPECT_EQ(get_server_time(), 1700000000000000u);
    EXPECT_EQ(new_msg_id(), L"uuid-1");
    log_interface::instance()->detach();
}

// Message dates against a bridge clock at noon (Shanghai time, no daylight saving) of the given
// local day.
class DateText : public ::testing::Test {
protected:
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        saved_zone_ = zone ? std::optional<std::string>(zone) : std::nullopt;
        setenv("TZ", "Asia/Shanghai", 1);
        tzset();
        UiLib::CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language"), L"2052");
        wanted_.im = &im_;
    }
    void TearDown() override {
        if (saved_zone_)
            setenv("TZ", saved_zone_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    static int64_t local(int year, int month, int day, int hour = 12, int minute = 0) {
        return static_cast<int64_t>(local_epoch(year, month, day, hour, minute));
    }
    void now_at(int64_t seconds) { im_.now = seconds * 1000000; }

    counting_im im_;
    plugin_services wanted_;
    std::optional<std::string> saved_zone_;
};

TEST_F(DateText, TodayYesterdayTheDayBeforeThisYearAndOlder) {
    services_scope with_im{wanted_};
    now_at(local(2026, 12, 18, 9));
    const struct {
        int64_t seconds;
        const wchar_t* expected;
    } cases[] = {
        {local(2026, 12, 18, 0, 1), L""},     {local(2026, 12, 17, 23, 59), L"昨天"},
        {local(2026, 12, 16, 0, 0), L"前天"}, {local(2026, 12, 15, 23, 59), L"12/15"},
        {local(2026, 1, 2), L"01/02"},        {local(2025, 12, 18), L"2025/12/18"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetDateText(static_cast<uint64_t>(c.seconds)), c.expected) << c.seconds;
        EXPECT_EQ(GetDateText(static_cast<uint64_t>(c.seconds) * 1000), c.expected) << "milliseconds";
        EXPECT_EQ(GetDateText(static_cast<uint64_t>(c.seconds) * 1000000), c.expected) << "microseconds";
    }
    now_at(local(2027, 1, 2, 10));
    EXPECT_EQ(GetDateText(static_cast<uint64_t>(local(2026, 12, 31, 20))), L"前天") << "across the year";
    EXPECT_EQ(normalize_message_time(9999999999ULL), 9999999999ULL);
    EXPECT_EQ(normalize_message_time(10000000000ULL), 1000000000ULL);
}

TEST_F(DateText, WithoutTheBridgeNowIs1970AndTheDateShowsInFull) {
    auto* log = new line_log;
    log_interface::instance()->attach(log);
    {
        services_scope none{plugin_services{}};
        EXPECT_EQ(GetDateText(static_cast<uint64_t>(local(2026, 3, 4))), L"2026/03/04");
        EXPECT_EQ(log->count(L"g_dll_obj->ptrImSvr is nullptr!!!"), 1);
    }
    log_interface::instance()->detach();
}

}  // namespace
