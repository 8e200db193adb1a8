/*
 * Checks that mailto_url turns an address into a single percent-encoded mailto URL, and that
 * open_mail_address passes that URL to the installed opener and returns the opener's answer. The
 * second test swaps the shared opener and puts the previous one back as its last step, so later
 * tests find it unchanged.
 */
#include "talkpane/mail_link.h"

#include <gtest/gtest.h>
#include <vector>

using namespace qel::talkpane;

namespace {

TEST(MailLink, AddressIsPercentEncoded) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"bob@example.com", L"mailto:bob@example.com"},
        {L"a b@x.org", L"mailto:a%20b@x.org"},
        // Nothing of the address can add recipients, headers or shell words.
        {L"x@y.z?cc=evil@h.com&body=hi", L"mailto:x@y.z%3Fcc%3Devil@h.com%26body%3Dhi"},
        {L"\"; rm -rf ~ #@x", L"mailto:%22%3B%20rm%20-rf%20~%20%23@x"},
        {L"$(id)`x`@h", L"mailto:%24%28id%29%60x%60@h"},
        {L"\u5f20@\u4f8b.cn", L"mailto:%E5%BC%A0@%E4%BE%8B.cn"},
        {L"", L"mailto:"},
    };
    for (const auto& [address, url] : cases) EXPECT_EQ(mailto_url(address), url) << address;
}

TEST(MailLink, OpenedThroughTheOpenerAndItsFailureIsReported) {
    std::vector<std::wstring> opened;
    bool answer = true;
    // Both locals are captured by reference, so flipping answer below changes the next result
    // without installing another opener.
    const url_opener previous = set_url_opener([&](const std::wstring& url) {
        opened.push_back(url);
        return answer;
    });
    EXPECT_TRUE(open_mail_address(L"a&b@c"));
    answer = false;
    EXPECT_FALSE(open_mail_address(L"d@e"));
    EXPECT_EQ(opened, (std::vector<std::wstring>{L"mailto:a%26b@c", L"mailto:d@e"}));
    set_url_opener(nullptr);
    EXPECT_FALSE(open_mail_address(L"d@e"));
    set_url_opener(previous);
}

}  // namespace
