// Which URLs count as the service's own pages: only http(s) on a listed host, whatever the port.
#include "qelcef/service_hosts.h"

#include <gtest/gtest.h>

namespace {

TEST(ServiceHosts, OnlyHttpUrlsOfAListedHostAreTheServices) {
    const std::vector<std::wstring> saved = qelcef::service_hosts();
    qelcef::set_service_hosts({L" Web.Example.COM ", L"127.0.0.1", L""});
    EXPECT_EQ(qelcef::service_hosts(), (std::vector<std::wstring>{L"web.example.com", L"127.0.0.1"}));
    const struct {
        const wchar_t* url;
        bool service;
    } rows[] = {
        {L"http://127.0.0.1:8080/page?x=1", true},
        {L"https://WEB.example.com/", true},
        {L"http://user:pw@127.0.0.1/", true},
        {L"http://localhost/", false},
        {L"http://127.0.0.1.other.net/", false},
        {L"http://other.net/?next=http://127.0.0.1/", false},
        {L"http://other.net/127.0.0.1", false},
        {L"ftp://127.0.0.1/", false},
        {L"file:///127.0.0.1", false},
        {L"127.0.0.1", false},
        {L"", false},
    };
    for (const auto& row : rows) EXPECT_EQ(qelcef::is_service_url(row.url), row.service) << row.url;
    qelcef::set_service_hosts(saved);
}

TEST(ServiceHosts, AConfiguredPageAddressPutsItsHostOnTheListOnce) {
    const std::vector<std::wstring> saved = qelcef::service_hosts();
    qelcef::set_service_hosts({L"127.0.0.1"});
    EXPECT_TRUE(qelcef::add_service_host_of(L"https://Pages.Example.com:8443/qr/?t=1"));
    EXPECT_TRUE(qelcef::add_service_host_of(L"http://pages.example.com/other"));
    EXPECT_FALSE(qelcef::add_service_host_of(L"file:///pages.example.net/"));
    EXPECT_FALSE(qelcef::add_service_host_of(L""));
    EXPECT_EQ(qelcef::service_hosts(), (std::vector<std::wstring>{L"127.0.0.1", L"pages.example.com"}));
    EXPECT_TRUE(qelcef::is_service_url(L"http://pages.example.com:80/x"));
    qelcef::set_service_hosts(saved);
}

}  // namespace
