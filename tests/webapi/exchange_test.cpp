/*
 * Checks how a web task gets its data from a scripted server on the loopback interface. A task
 * link is split into a base URL and parameters; FetchTaskData then requests a page whose cookie
 * gives the key, posts the ids encrypted with it, and turns the hex answer back into JSON. The
 * steps fail with different result codes, so a test spoils one step through a web_session_script
 * and looks at the code that comes back. A script is set before fetch(), while last_form() and the
 * peer's request list are read after it. The closing tests cover what header lines may show in the
 * log.
 */
#include <gtest/gtest.h>
#include <json/reader.h>

#include "peers/loopback/http_peer.h"
#include "peers/loopback/web_session_server.h"
#include "task_link.h"
#include "web_task.h"
#include "webapi/result_codes.h"
#include "webapi_fixture.h"

namespace {

using peers::loopback::web_session_script;
using webapi::ParamMap;

// Only values are decoded, and only once: "+" becomes a space and "%41" an "A", but "%2541" stops
// at "%41" and the name "Se%73sion" stays as written. Broken escapes such as "%zz" and "%4" are
// kept. Of two pairs with one name the first wins, spaces around names and values are cut, and a
// pair without "=" has its name as its value.
TEST(WebApiTaskLink, LinksSplitIntoBaseAndPairs) {
    struct Case {
        std::string link;
        std::string base;
        ParamMap pairs;
    };
    const Case cases[] = {
        {"http://h/ws?Session=abc&UserID=7&Lang=zh_CN",
         "http://h/ws",
         {{"Session", "abc"}, {"UserID", "7"}, {"Lang", "zh_CN"}}},
        {"B?Session=a+b%41&Se%73sion=1", "B", {{"Session", "a bA"}, {"Se%73sion", "1"}}},
        {"B?x", "B", {{"x", "x"}}},
        {"B?", "B", {{"", ""}}},
        {"B?a=%2541&a=second& b = c d ", "B", {{"a", "%41"}, {"b", "c d"}}},
        {"B?a=%zz%4", "B", {{"a", "%zz%4"}}},
        {"http://only-a-base/", "http://only-a-base/", {}},
    };
    for (const Case& c : cases) {
        std::string base;
        ParamMap pairs;
        webapi::ParseTaskLink(c.link, base, pairs);
        EXPECT_EQ(base, c.base) << c.link;
        EXPECT_EQ(pairs, c.pairs) << c.link;
    }
}

// The return value does not tell an empty value from an absent name, as both give false. Only the
// out string does: it is cleared for the first and left alone for the second, so a caller can
// preset its default there.
TEST(WebApiTaskLink, LookupIgnoresCaseAndAnEmptyValueStillReplacesTheDefault) {
    const ParamMap pairs = {{"Lang", ""}, {"session", "1"}};
    std::string session = "default";
    EXPECT_TRUE(webapi::LookupParam(pairs, "Session", session));
    EXPECT_EQ(session, "1");
    std::string language = "ko_KR";
    EXPECT_FALSE(webapi::LookupParam(pairs, "lang", language));
    EXPECT_EQ(language, "");
    std::string missing = "kept";
    EXPECT_FALSE(webapi::LookupParam(pairs, "UserID", missing));
    EXPECT_EQ(missing, "kept");

    webapi::CWebTask task;
    // Both slashes before the "?" are dropped from the base. fetch() below builds its links with
    // the same "//?", so without this the request targets would hold extra slashes.
    task.SetTaskLink("http://h/base//?a=1");
    EXPECT_EQ(task.base_url(), L"http://h/base");
}

// server_ is built from peer_, so peer_ has to be declared first. It then also outlives the
// server, as members are destroyed in reverse order.
class WebApiExchange : public webapi_test::WebApiTest {
protected:
    void SetUp() override {
        WebApiTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // peer that did not start.
        ASSERT_NE(peer_.start(), 0);
    }

    // Repeated calls in one test use the same task_, so a new link and fetch must replace whatever
    // the previous round left, also after a failure.
    int fetch(const std::string& query = "Session=xyz&UserID=7&Lang=zh_CN") {
        task_.SetTaskLink(server_.base_url() + "//?" + query);
        return task_.FetchTaskData();
    }

    static web_session_script document(const std::string& json) {
        web_session_script script;
        script.document = json;
        return script;
    }

    peers::loopback::http_peer peer_;
    peers::loopback::web_session_server server_{peer_};
    webapi::CWebTask task_;
};

TEST_F(WebApiExchange, TheIdsGoEncryptedAndTheTaskDataComesBack) {
    // The status is in lower case on purpose: with a count of 1, "nml_t000" must not be taken for
    // an error.
    server_.set_script(document(R"({"count":1,"status":"nml_t000","dataSet":{"J02":{"Exe":"client"}}})"));
    ASSERT_EQ(fetch(), webapi::WEBAPI_OK);
    EXPECT_EQ(task_.task_data()["J02"]["Exe"].asString(), "client");

    const auto form = server_.last_form();
    EXPECT_TRUE(form.decrypted);
    EXPECT_EQ(form.session_id, "xyz");
    EXPECT_EQ(form.user_id, "7");
    EXPECT_EQ(form.culture, "zh_CN");
    EXPECT_TRUE(form.raw_body.starts_with("sessionid=")) << form.raw_body;
    // Letters that are no hex digits: the encrypted ids are written in hex, so the plain id could
    // otherwise turn up in them by chance.
    EXPECT_EQ(form.raw_body.find("xyz"), std::string::npos);

    const auto requests = peer_.requests();
    // Exactly two requests, in this order: the key has to come from the first answer before the
    // ids can be encrypted for the second. The check is fatal because the lines below index the
    // list.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/websession/interactions/getDummy.jsp");
    EXPECT_EQ(requests[0].header("Pragma"), "no-cache");
    EXPECT_EQ(requests[1].target, "/websession/interactions/getSessionData.jsp");
    EXPECT_EQ(requests[1].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[1].header("Content-Length"), std::to_string(form.raw_body.size()));
}

TEST_F(WebApiExchange, WithoutIdsOnlyTheCultureIsSent) {
    ASSERT_EQ(fetch("Lang="), webapi::WEBAPI_OK);
    // A Lang that is present but empty is sent as an empty culture, not replaced by the default.
    // The "&" stands in front even when no id precedes it.
    EXPECT_EQ(server_.last_form().raw_body, "&culture=");
    ASSERT_EQ(fetch("session=s1"), webapi::WEBAPI_OK);
    EXPECT_EQ(server_.last_form().session_id, "s1");
    // Here Lang is absent from the link, so the default ko_KR is sent.
    EXPECT_TRUE(server_.last_form().raw_body.ends_with("&culture=ko_KR"));
}

TEST_F(WebApiExchange, ResultCodesFollowTheCookieTheTextAndTheStatus) {
    const std::string key40 = "0123456789ABCDEFGHIJ0123456789abcdefghij";
    const auto cookies = [](std::vector<std::string> list) {
        web_session_script script;
        script.key_cookies = std::move(list);
        return script;
    };
    // The odd line length of 7 used below parts the two digits of a byte: digit 7 ends one line
    // and digit 8 starts the next, so line ends must be skipped before digits are paired. For raw,
    // nullopt keeps the server's encrypted answer, while an empty string is an answer with no
    // content.
    const auto shaped = [](size_t line_length, std::string tail,
                           std::optional<std::string> raw = std::nullopt) {
        web_session_script script;
        script.line_length = line_length;
        script.tail = std::move(tail);
        script.raw_body = std::move(raw);
        return script;
    };
    struct Case {
        const char* name;
        web_session_script script;
        int result;
    };
    // The rows follow the exchange from cookie to hex, decryption, JSON and status. A single hex
    // digit left at the end is ignored. A missing or null dataSet is an error, but an empty object
    // is not. The status matters only when count is a number: 2.5 without a text status fails,
    // whereas the text "1" needs none. An unknown status such as ERR_X999 passes as success.
    const Case cases[] = {
        {"a short cookie value", cookies({"k=abc"}), webapi::WEBAPI_KEY_FAILED},
        {"a cookie without a value", cookies({"k"}), webapi::WEBAPI_KEY_FAILED},
        {"a 40-character value", cookies({"k=" + key40}), webapi::WEBAPI_OK},
        {"several cookies", cookies({"QV=" + key40 + "; Path=/", "other=1", "third=2"}), webapi::WEBAPI_OK},
        {"hex in CR LF lines", shaped(7, ""), webapi::WEBAPI_OK},
        {"an odd last digit", shaped(0, "a"), webapi::WEBAPI_OK},
        {"not hex", shaped(0, "", "zz"), webapi::WEBAPI_HEX_FAILED},
        {"an html page cut off", shaped(0, "", "<html><body>"), webapi::WEBAPI_HEX_FAILED},
        {"nothing to decrypt", shaped(0, "", ""), webapi::WEBAPI_DECRYPT_FAILED},
        {"not JSON", document("this is not json"), webapi::WEBAPI_BAD_TASK_DATA},
        {"nested past the reader's bound", document(std::string(100'000, '[')), webapi::WEBAPI_BAD_TASK_DATA},
        {"no dataSet", document(R"({"count":1,"status":"NML_T000"})"), webapi::WEBAPI_BAD_TASK_DATA},
        {"a null dataSet", document(R"({"dataSet":null})"), webapi::WEBAPI_BAD_TASK_DATA},
        {"a count without status", document(R"({"count":2,"dataSet":{}})"), webapi::WEBAPI_NO_STATUS},
        {"a count with a number status", document(R"({"count":2.5,"status":3,"dataSet":{}})"),
         webapi::WEBAPI_NO_STATUS},
        {"ERR_S001", document(R"({"count":1,"status":"ERR_S001","dataSet":{}})"), webapi::WEBAPI_SERVER_S001},
        {"err_s002", document(R"({"count":1,"status":"err_s002","dataSet":{}})"), webapi::WEBAPI_SERVER_S002},
        {"ERR_U001", document(R"({"count":1,"status":"ERR_U001","dataSet":{}})"), webapi::WEBAPI_SERVER_U001},
        {"ERR_P001", document(R"({"count":1,"status":"ERR_P001","dataSet":{}})"), webapi::WEBAPI_SERVER_P001},
        {"ERR_J001", document(R"({"count":1,"status":"ERR_J001","dataSet":{}})"), webapi::WEBAPI_SERVER_J001},
        {"an unknown status", document(R"({"count":1,"status":"ERR_X999","dataSet":{}})"), webapi::WEBAPI_OK},
        {"a count in text", document(R"({"count":"1","dataSet":{"a":1}})"), webapi::WEBAPI_OK},
    };
    for (const Case& c : cases) {
        server_.set_script(c.script);
        EXPECT_EQ(fetch(), c.result) << c.name;
    }
}

TEST_F(WebApiExchange, ADeadServerOrAMissingVectorFailsTheKeyStep) {
    winport::set_service_keys_file(keys_.wide("missing.ini"));
    EXPECT_EQ(fetch(), webapi::WEBAPI_KEY_FAILED);
    // The keys file is put back before the peer stops, so the second failure can come only from
    // the dead server.
    winport::set_service_keys_file(keys_.wide("service_keys.ini"));
    peer_.stop();
    EXPECT_EQ(fetch(), webapi::WEBAPI_KEY_FAILED);
}

TEST_F(WebApiExchange, FailureLinesHoldNoCookieKeyOrBody) {
    const std::string secret_key = "SECRETKEY0123456789";
    web_session_script script;
    script.key_cookies = {"QV=" + secret_key + "; Path=/"};
    // "zz" fails at the hex step, after the key was taken and the form was sent. By then the key,
    // the ids and the body all exist and could have reached the log.
    script.raw_body = "zz";
    server_.set_script(script);
    ASSERT_EQ(fetch("Session=meeting-77&UserID=12345"), webapi::WEBAPI_HEX_FAILED);

    const std::string log = log_text();
    EXPECT_NE(log.find("Error : HEX2Data"), std::string::npos) << log;
    EXPECT_NE(log.find("URL : " + server_.base_url() + "/interactions/getSessionData.jsp\r\n"),
              std::string::npos)
        << log;
    const std::string body = server_.last_form().raw_body;
    // An empty body would be found in every log, and substr(10, 32) throws on a body shorter than
    // 10 characters.
    ASSERT_FALSE(body.empty());
    // The first 16 of the key's 19 characters are searched for, so a shortened key is noticed too.
    // substr(10, 32) skips the 10 characters of "sessionid=" and takes a piece of the encrypted
    // id.
    for (const std::string& hidden :
         {secret_key.substr(0, 16), body, body.substr(10, 32), std::string("meeting-77")})
        EXPECT_EQ(log.find(hidden), std::string::npos) << hidden;
}

// The key is the value of a line named Set-Cookie: the words inside another line, which comes
// first, are no cookie.
TEST_F(WebApiExchange, AnotherHeaderNamingSetCookieDoesNotGiveTheKey) {
    web_session_script script;
    script.key_headers = {{"A-Note", "Set-Cookie: QV=NOTTHEKEY0123456789"}};
    server_.set_script(script);
    EXPECT_EQ(fetch(), webapi::WEBAPI_OK);
    // The server could read the ids, so they were encrypted with the key from its real cookie and
    // not with the text in A-Note.
    EXPECT_TRUE(server_.last_form().decrypted);
}

TEST(WebApiLogLines, HeadersShowCookieValuesAsLengths) {
    const std::wstring header =
        L"HTTP/1.1 200 OK\r\nSet-Cookie: QV=0123456789abcdef; Path=/\r\ncookie: a=1\r\nContent-Length: 2\r\n\r\n";
    // The length counts everything after the colon, the space included: 1 + 19 for "
    // QV=0123456789abcdef" and 8 for "; Path=/" make 28.
    EXPECT_EQ(
        webapi::HeaderForLog(header),
        L"HTTP/1.1 200 OK\r\nSet-Cookie: (28 characters)\r\ncookie: (4 characters)\r\nContent-Length: 2\r\n\r\n");
}

// A line is redacted by its name alone; a CR not followed by LF ends no line.
TEST(WebApiLogLines, OnlyLinesNamedCookiesAreRedacted) {
    struct row {
        std::wstring header;
        std::wstring shown;
    };
    // The shown form has a space after the colon even where the input had none, and that space is
    // not counted: "k=v" gives 3. In the last row the input's own space is counted, so 100 * 1024
    // + 1 gives 102401.
    const row rows[] = {
        {L"SET-COOKIE:k=v\r\n", L"SET-COOKIE: (3 characters)\r\n"},
        {L"X-Note: a\rSet-Cookie: k=v\r\n", L"X-Note: a\rSet-Cookie: k=v\r\n"},
        {L"X-Set-Cookie: k=v\n", L"X-Set-Cookie: k=v\n"},
        {L"Set-Cookie: " + std::wstring(100 * 1024, L'c') + L"\r\n", L"Set-Cookie: (102401 characters)\r\n"},
    };
    for (const row& r : rows) EXPECT_EQ(webapi::HeaderForLog(r.header), r.shown) << r.header;
}

}  // namespace
