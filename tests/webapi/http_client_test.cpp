/*
 * Checks the HTTP client against a loopback peer with scripted answers, and its certificate check
 * against an nginx peer. A test scripts a path, sends a request and compares two sides: what the
 * peer received and what the client's getters return. A client object keeps its cookies from one
 * request to the next, so tests of separate behavior use separate objects. The counts of received
 * requests show whether the client refused before sending, tried again or gave up.
 */
#include <gtest/gtest.h>

#include "peers/loopback/http_peer.h"
#include "peers/nginx_peer.h"
#include "transfer_settings.h"
#include "webapi_fixture.h"
#include "win_http_client.h"

namespace {

using peers::loopback::http_peer;
using peers::loopback::scripted_answer;
using webapi::WinHttpClient;

std::wstring wide_url(const http_peer& peer, const std::string& path) {
    return widen(peer.url(path));
}

scripted_answer answer_with(std::string body, std::vector<std::pair<std::string, std::string>> headers = {}) {
    scripted_answer answer;
    answer.body = std::move(body);
    answer.headers = std::move(headers);
    return answer;
}

// Each test gets a fixture object of its own and so a fresh peer, which is why the tests can
// compare exact request counts.
class WebApiHttp : public webapi_test::WebApiTest {
protected:
    void SetUp() override {
        WebApiTest::SetUp();
        ASSERT_NE(peer_.start(), 0);
    }
    http_peer peer_;
};

TEST_F(WebApiHttp, VerbsAreCheckedAndSentInUpperCase) {
    peer_.script("/echo", answer_with("fine"));
    WinHttpClient client(wide_url(peer_, "/echo"));
    // A verb outside the accepted ones and an empty URL are both refused before anything is sent;
    // last_error tells them apart. The refusal does not spoil the client, which sends its POST
    // below.
    EXPECT_FALSE(client.SendHttpRequest(L"PUT"));
    EXPECT_EQ(client.last_error, 87u);
    WinHttpClient no_url(L"");
    EXPECT_FALSE(no_url.SendHttpRequest(L"GET"));
    EXPECT_EQ(no_url.last_error, 3u);
    EXPECT_TRUE(peer_.requests().empty());

    const std::string body = "a=1&b=2";
    ASSERT_TRUE(client.SetRequestBody(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
    client.additional_headers = L"Pragma: no-cache\r\nX-Test: 1\r\n";
    ASSERT_TRUE(client.SendHttpRequest(L"post"));
    const auto requests = peer_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, body);
    EXPECT_EQ(requests[0].header("Pragma"), "no-cache");
    EXPECT_EQ(requests[0].header("X-Test"), "1");
    EXPECT_EQ(requests[0].header("User-Agent"), "QVUserAgent");
    EXPECT_EQ(client.GetStatusCode(), L"200");
    EXPECT_EQ(client.GetResponseContent(), L"fine");
}

TEST_F(WebApiHttp, SetCookieValuesMakeOneListAndGoWithTheNextRequest) {
    peer_.script("/first",
                 answer_with("", {{"Set-Cookie", "a=1"}, {"Set-Cookie", "b=2"}, {"Set-Cookie", "a=1"}}));
    peer_.script("/second", answer_with("second"));
    WinHttpClient client(wide_url(peer_, "/first"));
    ASSERT_TRUE(client.SendHttpRequest(L"POST"));
    // The list keeps the order of arrival, drops the repeated "a=1" and ends with a semicolon.
    EXPECT_EQ(client.GetResponseCookies(), L"a=1; b=2;");

    // Only the URL changes. The object stays the same, and with it the cookies of the first
    // answer.
    client.request_url = wide_url(peer_, "/second");
    ASSERT_TRUE(client.SendHttpRequest(L"GET"));
    const auto requests = peer_.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].method, "GET");
    const std::string sent = requests[1].header("Cookie");
    // Either order is accepted, as the test does not rely on how the stored cookies are arranged.
    // The closing semicolon of GetResponseCookies is not sent.
    EXPECT_TRUE(sent == "a=1; b=2" || sent == "b=2; a=1") << sent;

    // Another object is another session: it carries no cookie.
    WinHttpClient other(wide_url(peer_, "/second"));
    ASSERT_TRUE(other.SendHttpRequest(L"GET"));
    EXPECT_EQ(peer_.requests().at(2).header("Cookie"), "");
}

TEST_F(WebApiHttp, TheBodyIsDecodedWithOrWithoutACharset) {
    // The bytes are UTF-8: C3 A9 is U+00E9 and E4 BC 9A is U+4F1A. Without a charset the body must
    // be decoded in the same way, while GetResponseCharset stays empty.
    const std::string text = "caf\xC3\xA9 \xE4\xBC\x9A\xE8\xAE\xAE";
    peer_.script("/utf8", answer_with(text, {{"Content-Type", "text/plain; charset=UTF-8"}}));
    peer_.script("/plain", answer_with(text, {{"Content-Type", "text/plain"}}));
    WinHttpClient named(wide_url(peer_, "/utf8"));
    ASSERT_TRUE(named.SendHttpRequest(L"GET"));
    EXPECT_EQ(named.GetResponseCharset(), L"UTF-8");
    EXPECT_EQ(named.GetResponseContent(), L"caf\u00e9 \u4f1a\u8bae");
    WinHttpClient unnamed(wide_url(peer_, "/plain"));
    ASSERT_TRUE(unnamed.SendHttpRequest(L"GET"));
    EXPECT_EQ(unnamed.GetResponseCharset(), L"");
    EXPECT_EQ(unnamed.GetResponseContent(), L"caf\u00e9 \u4f1a\u8bae");
}

// Header lines as long as libcurl passes them (100 KiB) are read line by line, as they came.
TEST_F(WebApiHttp, LongCookieAndCharsetLinesAreReadWhole) {
    // The 64 characters left free make room for the header name, "QV=" and the line end, which
    // take 17, so the whole line stays just below 100 KiB.
    const std::string cookie = "QV=" + std::string(100 * 1024 - 64, 'c');
    const std::string charset(28000, 'x');
    peer_.script("/long", answer_with("fine", {{"Set-Cookie", cookie}, {"Content-Type", "text/plain; charset=" + charset}}));
    WinHttpClient client(wide_url(peer_, "/long"));
    ASSERT_TRUE(client.SendHttpRequest(L"GET"));
    EXPECT_EQ(client.GetResponseCookies(), widen(cookie) + L";");
    EXPECT_EQ(client.GetResponseCharset(), widen(charset));
    // The long charset names no real encoding, yet the body must still be readable.
    EXPECT_EQ(client.GetResponseContent(), L"fine");
}

// Cookies come only from lines named Set-Cookie (any case), not from the words inside another.
TEST_F(WebApiHttp, CookiesComeOnlyFromLinesNamedSetCookie) {
    peer_.script("/named", answer_with("", {{"X-Note", "Set-Cookie: QV=inside"}, {"set-cookie", "a=1"}}));
    WinHttpClient client(wide_url(peer_, "/named"));
    ASSERT_TRUE(client.SendHttpRequest(L"GET"));
    EXPECT_EQ(client.GetResponseCookies(), L"a=1;");
}

TEST_F(WebApiHttp, ACutOffPageIsAskedForThreeTimesByGetAndTakenByPost) {
    // The page opens with <html> but never closes it, which marks it as cut off. A GET asks again,
    // up to three requests in all, and then fails. A POST is sent once and its answer is kept as
    // it came, so the total goes from 3 to 4.
    peer_.script("/cut", answer_with("<html><body>half"));
    WinHttpClient get(wide_url(peer_, "/cut"));
    EXPECT_FALSE(get.SendHttpRequest(L"GET"));
    EXPECT_EQ(get.last_error, 13u);
    EXPECT_EQ(peer_.requests().size(), 3u);

    WinHttpClient post(wide_url(peer_, "/cut"));
    EXPECT_TRUE(post.SendHttpRequest(L"POST"));
    EXPECT_EQ(peer_.requests().size(), 4u);
    EXPECT_EQ(post.GetResponseContent(), L"<html><body>half");
}

TEST_F(WebApiHttp, ABodyBeyondTheLimitFailsTheRequestAtOnce) {
    peer_.script("/big", answer_with(std::string(WinHttpClient::kBodyLimit + 1, 'x')));
    peer_.script("/fits", answer_with(std::string(WinHttpClient::kBodyLimit, 'y')));
    WinHttpClient big(wide_url(peer_, "/big"));
    EXPECT_FALSE(big.SendHttpRequest(L"GET"));
    // A single request: unlike a cut-off page, a body that is too large is not asked for again.
    // The limit itself is still allowed, as /fits shows.
    EXPECT_EQ(peer_.requests().size(), 1u);
    WinHttpClient fits(wide_url(peer_, "/fits"));
    ASSERT_TRUE(fits.SendHttpRequest(L"GET"));
    EXPECT_EQ(fits.GetResponseContent().size(), WinHttpClient::kBodyLimit);
}

TEST_F(WebApiHttp, HttpsChecksTheCertificateAgainstTheTrustedAuthority) {
    peers::nginx_peer nginx;
    ASSERT_TRUE(nginx.running()) << nginx.error();
    ASSERT_TRUE(nginx.put_file("page.html", "<html>ok</html>"));
    const std::wstring url = widen(nginx.https_url("/files/page.html"));
    struct Case {
        std::string ca;
        bool passes;
    };
    // The same page is requested twice. With the peer's own authority the certificate is accepted;
    // with the system's list, which does not hold that authority, the request must fail.
    for (const Case& c : {Case{nginx.ca_file(), true}, Case{"/etc/ssl/certs/ca-certificates.crt", false}}) {
        qel::curl::transfer_settings settings;
        settings.ca_bundle = c.ca;
        qel::curl::publish_transfer_settings(settings);
        WinHttpClient client(url);
        // Not a fatal check: leaving the test here would skip the reset after the loop.
        EXPECT_EQ(client.SendHttpRequest(L"GET"), c.passes) << c.ca;
        if (c.passes) {
            EXPECT_EQ(client.GetResponseContent(), L"<html>ok</html>");
        }
    }
    // Published settings outlast the client objects, so the defaults are put back for the tests
    // that run later in this process.
    qel::curl::publish_transfer_settings({});
}

}  // namespace
