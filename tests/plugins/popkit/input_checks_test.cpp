// The information pages' input checks and the birthday chooser's years and days.
#include <gtest/gtest.h>

#include "popkit/input_checks.h"

namespace {

TEST(InputChecks, TelephoneNumbers) {
    const struct {
        const wchar_t* text;
        bool valid;
    } cases[] = {
        {L"0755-12345678", true}, {L"010-1234567", true},  {L"12345678", true},      {L"1234567", true},
        {L"13812345678", true},   {L"138-1234-5678", true}, {L"", true},             {L"12345", false},
        {L"0755-1234", false},    {L"1381-2345-678", true}, {L"0755-123456789", false}, {L"abc", false},
        {L"138-123-45678", true}, {L"23812345678", false},
    };
    for (const auto& c : cases) EXPECT_EQ(qel::popkit::check_phone(c.text), c.valid) << c.text;
}

TEST(InputChecks, MobileNumbers) {
    const struct {
        const wchar_t* text;
        bool valid;
    } cases[] = {{L"13812345678", true}, {L"138-1234-5678", false}, {L"23812345678", false},
                 {L"1381234567", false}, {L"138123456789", false},  {L"", false}};
    for (const auto& c : cases) EXPECT_EQ(qel::popkit::check_mobile(c.text), c.valid) << c.text;
}

TEST(InputChecks, BirthdayYearsAndDays) {
    const std::vector<int> years = qel::popkit::birthday_years(2024);
    ASSERT_EQ(years.size(), 111u);
    EXPECT_EQ(years.front(), 1904);
    EXPECT_EQ(years.back(), 2014);
    const struct {
        int year, month, days;
    } cases[] = {{2024, 2, 29}, {2023, 2, 28}, {1900, 2, 28}, {2000, 2, 29}, {2023, 1, 31},
                 {2023, 4, 30}, {2023, 12, 31}, {2023, 0, 0},  {2023, 13, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(qel::popkit::days_in_month(c.year, c.month), c.days) << c.year << "-" << c.month;
}

}  // namespace

#include "popkit/modify_bind_pages.h"

namespace {

TEST(InputChecks, Passwords) {
    const struct {
        const wchar_t* text;
        bool valid;
    } cases[] = {{L"abcde", false},          {L"abcdef", true},           {L"abcdefghijklmnop", true},
                 {L"abcdefghijklmnopq", false}, {L"abc def", false},       {L"abc\tdef", true},
                 {L"密码123456", false},       {L"", false}};
    for (const auto& c : cases) EXPECT_EQ(qel::popkit::is_valid_password(c.text), c.valid) << c.text;
}

}  // namespace
