// Which URLs count as the service's own pages: only those of a listed origin (scheme, host and
// port), as a page's `location.origin` names it.
#include "qelcef/service_hosts.h"

#include <gtest/gtest.h>

namespace {

// Restores the process's list when a case ends.
class ServiceOrigins : public ::testing::Test {
protected:
    // The list is shared by the whole process, so without this a case's origins would leak into
    // the next one.
    void TearDown() override { qelcef::set_service_origins(saved_); }

private:
    // Initialized as the fixture is built, before the test body can change the list; each case has
    // a fixture of its own.
    std::vector<std::wstring> saved_ = qelcef::service_origins();
};

// Scheme and host come out in lower case, and user info, path, query and fragment are dropped. A
// port goes only when it is the default of its own scheme: 443 vanishes from https but stays with
// http, and 80 the other way round. A host beyond ASCII takes its punycode form. Other schemes and
// texts without a host give an empty origin.
TEST_F(ServiceOrigins, AnOriginIsWrittenAsPagesWriteTheirs) {
    const struct {
        const wchar_t* url;
        const wchar_t* origin;
    } rows[] = {
        {L"HTTP://Web.Example.COM/a?b#c", L"http://web.example.com"},
        {L"http://web.example.com:80/", L"http://web.example.com"},
        {L"https://web.example.com:443/x", L"https://web.example.com"},
        {L"https://web.example.com:80/x", L"https://web.example.com:80"},
        {L"http://web.example.com:443/x", L"http://web.example.com:443"},
        {L"http://user:pw@127.0.0.1:8080/p", L"http://127.0.0.1:8080"},
        {L"https://svc.example.com:443", L"https://svc.example.com"},
        {L"HTTPS://Svc.Example.COM/qr#top", L"https://svc.example.com"},
        {L"http://[::1]:8080/", L"http://[::1]:8080"},
        {L"http://b\u00FCcher.example/", L"http://xn--bcher-kva.example"},
        {L"ftp://127.0.0.1/", L""},
        {L"file:///127.0.0.1", L""},
        {L"127.0.0.1", L""},
        {L"about:blank", L""},
        {L"http://", L""},
        {L"", L""},
    };
    for (const auto& row : rows) EXPECT_EQ(qelcef::web_origin(row.url), row.origin) << row.url;
}

TEST_F(ServiceOrigins, OnlyUrlsOfAListedOriginAreTheServices) {
    // Entries are reduced to origins on the way in: surrounding spaces and the path go, and the
    // two that give no origin are left out instead of being kept as empty entries.
    qelcef::set_service_origins({L" https://Web.Example.COM/home ", L"http://127.0.0.1:8080/", L"", L"nothing"});
    EXPECT_EQ(qelcef::service_origins(),
              (std::vector<std::wstring>{L"https://web.example.com", L"http://127.0.0.1:8080"}));
    // The whole origin must match, not a part of the text: 127.0.0.1.other.net begins with a
    // listed address, and the query of other.net contains one. Names are not resolved, so
    // localhost does not stand for 127.0.0.1.
    const struct {
        const wchar_t* url;
        bool service;
    } rows[] = {
        {L"http://127.0.0.1:8080/page?x=1", true},
        {L"https://WEB.example.com/", true},
        {L"https://web.example.com:443/", true},
        {L"http://user:pw@127.0.0.1:8080/", true},
        // Another port or scheme of a service host is another site.
        {L"http://127.0.0.1/", false},
        {L"http://127.0.0.1:8081/", false},
        {L"https://127.0.0.1:8080/", false},
        {L"http://web.example.com/", false},
        {L"https://web.example.com:8443/", false},
        {L"http://localhost:8080/", false},
        {L"http://127.0.0.1.other.net:8080/", false},
        {L"http://other.net/?next=http://127.0.0.1:8080/", false},
        {L"ftp://127.0.0.1:8080/", false},
        {L"", false},
    };
    for (const auto& row : rows) EXPECT_EQ(qelcef::is_service_url(row.url), row.service) << row.url;
}

TEST_F(ServiceOrigins, AConfiguredPageAddressPutsItsOriginOnTheListOnce) {
    qelcef::set_service_origins({L"http://127.0.0.1/"});
    EXPECT_TRUE(qelcef::add_service_origin_of(L"https://Pages.Example.com:8443/qr/?t=1"));
    // The same origin as the line before, by another path: the answer is still true, but the list
    // does not grow. True means the address has an origin that is listed, not that it was added
    // now.
    EXPECT_TRUE(qelcef::add_service_origin_of(L"https://pages.example.com:8443/other"));
    EXPECT_TRUE(qelcef::add_service_origin_of(L"http://pages.example.com/other"));
    // An address without a web origin is refused and leaves the list as it was.
    EXPECT_FALSE(qelcef::add_service_origin_of(L"file:///pages.example.net/"));
    EXPECT_FALSE(qelcef::add_service_origin_of(L""));
    EXPECT_EQ(qelcef::service_origins(), (std::vector<std::wstring>{L"http://127.0.0.1", L"https://pages.example.com:8443",
                                                                     L"http://pages.example.com"}));
    // Port 80 is the default of http and so equals the listed origin without a port; https without
    // a port means 443, not the listed 8443.
    EXPECT_TRUE(qelcef::is_service_url(L"http://pages.example.com:80/x"));
    EXPECT_FALSE(qelcef::is_service_url(L"https://pages.example.com/x"));
}

}  // namespace
