// The rules the registration and password pages check before anything reaches the service.
#include "ferlo_host/register_rules.h"

#include <gtest/gtest.h>

#include "framework/text.h"

using namespace ferlo;

TEST(RegisterRules, EachBrokenPasswordRuleIsMarkedOnItsOwn) {
    const struct {
        std::wstring password;
        bool length, space, character;
        int result;
    } cases[] = {{L"12345", true, false, false, 1},
                 {L"123456", false, false, false, 0},
                 {L"1234567890123456", false, false, false, 0},
                 {L"12345678901234567", true, false, false, 1},
                 {L"abc 1234", false, true, false, 2},
                 {L"密码123456", false, false, true, 3},
                 {L"a b", true, true, false, 2},
                 {L"密 码", true, true, true, 3},
                 {L"", true, false, false, 1}};
    for (const auto& c : cases) {
        const password_check check = check_password(c.password);
        const std::string shown = qel::kx::utility::wide_to_utf8(c.password);
        EXPECT_EQ(check.length, c.length) << shown;
        EXPECT_EQ(check.space, c.space) << shown;
        EXPECT_EQ(check.character, c.character) << shown;
        EXPECT_EQ(check.result(), c.result) << shown;
    }
}

TEST(RegisterRules, NamesOfOneToTwentyCharactersAndMobileGroups) {
    EXPECT_FALSE(is_name_valid(L""));
    EXPECT_TRUE(is_name_valid(L"张"));
    EXPECT_TRUE(is_name_valid(std::wstring(20, L'名')));
    EXPECT_FALSE(is_name_valid(std::wstring(21, L'a')));
    EXPECT_EQ(grouped_mobile(L"13812345678"), L"138-1234-5678");
    EXPECT_EQ(grouped_mobile(L"a@example.com"), L"a@example.com");
    EXPECT_EQ(grouped_mobile(L"1381234567"), L"1381234567");
}
