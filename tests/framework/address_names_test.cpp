// Local copies of downloaded addresses are named from the whole address, so two addresses that end
// alike never share a copy.
#include <gtest/gtest.h>
#include <set>

#include "framework/received_names.h"

namespace {

using qel::kx::utility::address_copy_name;
using qel::kx::utility::address_digest;
using qel::kx::utility::received_file_name;

// The expected names show when an extension is kept. In the rows without one the last segment has
// no dot, a long extension, a character such as ":" or a non-ASCII letter after the dot, or a dot
// only in a folder or the query.
TEST(AddressNames, TheDigestOfTheWholeAddressAndTheLastSegmentsShortExtension) {
    // RFC 1321's "abc".
    EXPECT_EQ(address_digest(L"abc"), L"900150983cd24fb0d6963f7d28e17f72");
    // The digest covers the address with its query, but the extension is read without it and in
    // lower case, so ".PNG?x=1" ends as ".png".
    const std::wstring a = address_digest(L"http://h/p/a.PNG?x=1");
    const struct {
        const wchar_t* address;
        std::wstring name;
    } rows[] = {
        {L"http://h/p/a.PNG?x=1", a + L".png"},
        {L"http://h/p/voice.amr#t", address_digest(L"http://h/p/voice.amr#t") + L".amr"},
        {L"http://h/p/a", address_digest(L"http://h/p/a")},
        {L"http://h/p.d/a", address_digest(L"http://h/p.d/a")},
        {L"http://h/a.toolongextension", address_digest(L"http://h/a.toolongextension")},
        {L"http://h/a.p/g", address_digest(L"http://h/a.p/g")},
        {L"http://h/a.j:g", address_digest(L"http://h/a.j:g")},
        {L"http://h/..", address_digest(L"http://h/..")},
        {L"http://h/a?f=b.png", address_digest(L"http://h/a?f=b.png")},
        {L"http://h/\u56fe.\u7247", address_digest(L"http://h/\u56fe.\u7247")},
        {L"", address_digest(L"")},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(address_copy_name(row.address), row.name) << testing::PrintToString(std::wstring(row.address));
        // Passing a finished name through received_file_name must change nothing, or the same copy
        // would go by two names.
        EXPECT_EQ(received_file_name(address_copy_name(row.address)), address_copy_name(row.address));
    }
}

TEST(AddressNames, AddressesThatEndAlikeGetCopiesOfTheirOwn) {
    // The addresses differ only in folder, host, scheme, port or query. The set drops repeats, so
    // one shared name would leave five.
    std::set<std::wstring> names;
    for (const wchar_t* address : {L"http://h/a/b.png", L"http://h/c/b.png", L"http://other/a/b.png",
                                   L"https://h/a/b.png", L"http://h:81/a/b.png", L"http://h/a/b.png?x=1"})
        names.insert(address_copy_name(address));
    EXPECT_EQ(names.size(), 6u);
}

}  // namespace
