// The file-record panel's rules: kinds of a conversation, dates, sizes and download targets.
#include "popkit/file_record_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace qel::popkit;

TEST(FileRecordRules, ConversationKindsChooseTheStoredTypeAndTheServiceList) {
    // Each case is chat type, stored type, service list type. Type 2 has stored records but no
    // service list, while 1 and 5 have neither. Types 0 and 4 share service list 1 but keep
    // different stored types.
    const std::tuple<int32_t, std::optional<int32_t>, std::optional<uint32_t>> cases[] = {
        {0, 0, 1}, {1, std::nullopt, std::nullopt}, {2, 1, std::nullopt}, {3, 2, 2}, {4, 4, 1}, {5, std::nullopt, std::nullopt},
    };
    for (const auto& [chat, stored, listed] : cases) {
        EXPECT_EQ(stored_file_type(chat), stored) << chat;
        EXPECT_EQ(service_list_type(chat), listed) << chat;
    }
}

TEST(FileRecordRules, StampsInAnyUnitGiveSecondsAndSizesTheirUnits) {
    // Milliseconds are divided by 1000 and microseconds by 1'000'000, so all three stamps end at
    // second 1'600'000'000.
    EXPECT_EQ(record_seconds(1'600'000'000'000LL), 1'600'000'000);
    EXPECT_EQ(record_seconds(1'600'000'000'000'000LL), 1'600'000'000);
    EXPECT_EQ(record_seconds(1'600'000'000), 1'600'000'000);
    EXPECT_EQ(record_date_text(record_seconds(1'600'000'000'000LL)), record_date_text(1'600'000'000));
    // Units change exactly at powers of 1024: 1023 is still bytes, 1024 is 1.00KB. GB is the
    // largest unit, so 5 << 40 bytes reads 5120.00GB, and a negative size stays in bytes.
    const std::pair<int64_t, const wchar_t*> sizes[] = {
        {0, L"0B"},          {1023, L"1023B"},       {1024, L"1.00KB"}, {1048576, L"1.00MB"},
        {1073741824, L"1.00GB"}, {5LL << 40, L"5120.00GB"}, {-1, L"-1B"},
    };
    for (const auto& [bytes, text] : sizes) EXPECT_EQ(record_size_text(bytes), text) << bytes;
}

TEST(FileRecordRules, ADownloadGoesIntoTheFolderUnderTheNamesBaseOnly) {
    // Both slash kinds separate folders, so only the last part is kept. A name whose last part is
    // empty, "." or ".." has no target at all.
    const std::pair<const wchar_t*, std::optional<std::wstring>> cases[] = {
        {L"a.txt", L"/r/a.txt"},  {L"../../x", L"/r/x"}, {L"..\\..\\x.doc", L"/r/x.doc"}, {L"/etc/passwd", L"/r/passwd"},
        {L"", std::nullopt},      {L".", std::nullopt},  {L"..", std::nullopt},         {L"dir/", std::nullopt},
    };
    for (const auto& [name, wanted] : cases) EXPECT_EQ(download_target(L"/r/", name), wanted) << testing::PrintToString(std::wstring(name));
    // A folder without its closing slash gets one, and an empty folder gives no target.
    EXPECT_EQ(download_target(L"/r", L"a"), std::optional<std::wstring>(L"/r/a"));
    EXPECT_EQ(download_target(L"", L"a"), std::nullopt);
}

}  // namespace
