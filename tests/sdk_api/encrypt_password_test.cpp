// The password form the user service expects, byte for byte, and its length rule.

#include "parlo_api/encrypt_password.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using parlo::service::encryptPassword;

TEST(EncryptPassword, KnownKeysAndPasswordsGiveTheServicesCipherText) {
    const struct {
        const char* name;
        std::string key;
        std::string password;
        std::string cipher;
    } cases[] = {
        {"short key, filled with '0'", "abcde", "secret", "7973872DBED568AE10BB9BE0D11480B6"},
        {"empty key, all '0'", "", "secret", "F07AAEC42C49258B5511749BAF62AECC"},
        {"long key cut to 16, empty password", "0123456789abcdefXYZW", "",
         "ED47FEE0545C3FA7DD070D44B86E98D9"},
        {"long key cut to 16, 15 bytes", "0123456789abcdefXYZW", "012345678901234",
         "6D8943D02CD64BA75E06B3956658CB1A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encryptPassword(c.key, c.password), c.cipher);
    }
}

TEST(EncryptPassword, APasswordOfWholeBlocksGetsAFullBlockOfPadding) {
    const struct {
        std::size_t bytes;
        std::size_t digits;
    } cases[] = {{0, 32}, {15, 32}, {16, 64}, {31, 64}, {32, 96}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::string cipher =
            encryptPassword(std::string("0123456789abcdefXYZW"), std::string(c.bytes, 'p'));
        EXPECT_EQ(cipher.size(), c.digits);
        EXPECT_EQ(cipher.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    }
}

TEST(EncryptPassword, WideTextsAreEncryptedAsTheirUtf8Bytes) {
    EXPECT_EQ(encryptPassword(std::wstring(L"abcde"), std::wstring(L"secret")),
              "7973872DBED568AE10BB9BE0D11480B6");
    // Two UTF-8 bytes per Cyrillic letter: the password is 16 bytes, so two blocks.
    EXPECT_EQ(encryptPassword(std::wstring(L"ключ"), std::wstring(L"пароль1234")),
              encryptPassword(std::string("ключ"), std::string("пароль1234")));
    EXPECT_EQ(encryptPassword(std::wstring(L""), std::wstring(L"пароль1234")).size(), 64u);
}

}  // namespace
