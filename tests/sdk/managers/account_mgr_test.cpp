/*
 * Checks the signed-in account's state: the client description, the hash key made from it, what a
 * reset clears, and the last login kept in a file. The hash key is verified backwards, by
 * decrypting it and rebuilding its parts under a fixed clock. The file tests save and read through
 * conf.info, also after the key that protects it has changed. The last test reads texts on one
 * thread while another replaces them.
 */
#include "parlo_base/account_mgr.h"

#include <atomic>
#include <gtest/gtest.h>
#include <regex>
#include <thread>

#include "parlo_base/config_mgr.h"
#include "parlo_base/platform_utils.h"
#include "parlo_core/crypt.h"
#include "parlo_core/log_capture.h"
#include "parlo_core/utils.h"
#include "sdk_managers_fixtures.h"
#include "winport/clock.h"

using namespace sdk_managers_test;
using parlo::manager::AccountMgr;

namespace {

constexpr char privateKey[] = "0123456789abcdefTAIL";  // only the first 16 bytes are the AES key

// Built from the same platform calls the account uses, so the expected text fits whatever machine
// runs the test.
std::string expectedClientInfo() {
    return "windows^" + PlatformUtils::getOSVersion() + "^" + PlatformUtils::getAppVersion() + "^" +
           PlatformUtils::getDeviceId() + "^12";
}

std::string decrypted(const std::string& hashKey) {
    // The same 16 bytes serve as key and as initial vector. AES-128 reads no further, so the
    // "TAIL" must have no effect.
    const auto* key = reinterpret_cast<const unsigned char*>(privateKey);
    std::vector<unsigned char> plain;
    // A failed decryption gives a readable marker, which shows up in the comparison instead of an
    // empty text.
    if (!parlo::common::Crypt::AES_Decrypt_CBC_128(plain, hashKey.data(),
                                                   static_cast<uint32_t>(hashKey.size()), key, key))
        return "<undecryptable>";
    return std::string(plain.begin(), plain.end());
}

}  // namespace

TEST(AccountMgr, ClientInfoNamesTheDocumentedDesktopClient) {
    sandbox();
    EXPECT_EQ(AccountMgr().getClientInfo(), expectedClientInfo());
    EXPECT_EQ(AccountMgr().getDeviceType(), 1);
}

TEST(AccountMgr, HashKeyDecryptsToDigestPartAndSixDigitsOfTheTime) {
    sandbox();
    // The digits are the milliseconds modulo 1,000,000. In the second case that is 1234, which
    // must be padded to "001234".
    const struct {
        int64_t milliseconds;
        const char* digits;
    } cases[] = {{1700000123456, "123456"}, {1700000001234, "001234"}};
    for (const auto& c : cases) {
        // The time goes into both the digest and the plain text, so the clock is held still for
        // the whole case.
        winport::ManualClock clock{winport::Clock::wall_time{std::chrono::milliseconds{c.milliseconds}}};
        winport::ScopedClock scoped(clock);
        AccountMgr account;
        account.setToken("abc");
        account.setPrivateKey(privateKey);

        const std::string hashKey = account.getHashKey();
        // The plain text is 9 digest characters and 6 digits, 15 bytes in all; padding fills it to
        // exactly one AES block of 16.
        ASSERT_EQ(hashKey.size(), 16u);
        // The order matters for the digest: time digits, token, then client info. Characters 8 to
        // 16 of its hex form go into the key, followed by the same digits.
        const std::string textA = c.digits + std::string("abc") + expectedClientInfo();
        const std::string digest = parlo::common::Crypt::MD5_Hex(textA.data(), textA.size(), true);
        EXPECT_EQ(decrypted(hashKey), digest.substr(8, 9) + c.digits);
        EXPECT_EQ(account.getHashKeyHex(), parlo::common::Utils::toHex(hashKey.data(), 16));
        EXPECT_TRUE(std::regex_match(account.getHashKeyHex(), std::regex("[0-9A-F]{32}")));
    }
}

TEST(AccountMgr, PrivateKeyShorterThanAnAesKeyIsRefused) {
    sandbox();
    // The empty key and the longest one that is still too short. setPrivateKey accepts both; the
    // refusal comes when the hash key is asked for.
    for (const std::string& key : {std::string(), std::string(15, 'k')}) {
        parlo::log::CapturingAppender capture;
        AccountMgr account;
        account.setToken("abc");
        account.setPrivateKey(key);
        EXPECT_EQ(account.getHashKey(), "");
        EXPECT_EQ(account.getHashKeyHex(), "");
        EXPECT_TRUE(capture.contains("private key too short")) << key.size();
    }
}

TEST(AccountMgr, SessionKeyKeepsSixteenCharacters) {
    AccountMgr account;
    account.setSessionKey(std::string(16, 'A') + std::string(16, 'B'));
    EXPECT_EQ(account.getSessionKey(), std::string(16, 'A'));
    // A shorter key is kept as it is, without padding.
    account.setSessionKey("0123456789");
    EXPECT_EQ(account.getSessionKey(), "0123456789");
}

TEST(AccountMgr, ResetSignsOutButKeepsUserAndToken) {
    // Each field gets a value other than its default first, so a field that reset skips can be
    // told from one it cleared.
    for (bool keepPrivateKey : {false, true}) {
        AccountMgr account;
        account.setUserId(1234);
        account.setToken("token");
        account.setPrivateKey(privateKey);
        account.setBindMobile("mobile");
        account.setBindEmail("mail");
        account.setIsNewClient(true);
        account.setAuthenticated(true);
        account.setOnline(true);
        account.setBindType(3);
        account.setSessionListLoaded(true);
        account.setSessionKey("session");
        account.setStatus(2);
        account.setEncryptType(2);
        account.setOwnProfileLoaded(true);

        account.reset(keepPrivateKey);
        EXPECT_EQ(account.getPrivateKey(), keepPrivateKey ? privateKey : "");
        EXPECT_EQ(account.getUserId(), 1234);
        EXPECT_EQ(account.getToken(), "token");
        // The session list flag survives along with the user and the token, while the other flags
        // go back to false.
        EXPECT_TRUE(account.isSessionListLoaded());
        EXPECT_EQ(account.getBindMobile(), "");
        EXPECT_EQ(account.getBindEmail(), "");
        EXPECT_FALSE(account.isNewClient() || account.isAuthenticated() || account.isOnline() ||
                     account.isOwnProfileLoaded());
        EXPECT_EQ(account.getBindType(), 0);
        EXPECT_EQ(account.getSessionKey(), "");
        EXPECT_EQ(account.getStatus(), 0);
        EXPECT_EQ(account.getEncryptType(), 0);
    }
}

TEST(AccountMgr, LastLoginIsRememberedInTheUserZeroFile) {
    sandbox();
    const std::string file = parlo::manager::configMgr.getUserPath(0, 0) + "conf.info";
    // A file left by an earlier run would make the first read succeed.
    std::filesystem::remove(file);
    AccountMgr account;
    {
        parlo::log::CapturingAppender capture;
        EXPECT_EQ(account.readLastLoginUid(), 0);
        EXPECT_TRUE(capture.contains("read_string by logined_session failed."));
    }
    EXPECT_TRUE(account.saveLastLoginUid(1234));
    EXPECT_TRUE(std::filesystem::exists(file));
    // A new manager holds nothing in memory, so the id must come from the file.
    EXPECT_EQ(AccountMgr().readLastLoginUid(), 1234);
    EXPECT_TRUE(account.saveLastLoginUid(0));
    EXPECT_EQ(account.readLastLoginUid(), 0);
    EXPECT_TRUE(account.saveLastLoginUid(4294967295u));
    // The largest unsigned id comes back as -1: the value is read as a signed 32-bit number.
    EXPECT_EQ(account.readLastLoginUid(), -1);
}

// A conf.info written under a key the user no longer has (the secrets were lost) is replaced by
// the next save, so logins are remembered again.
TEST(AccountMgr, LastLoginFileTheKeyNoLongerOpensIsReplaced) {
    sandbox();
    const std::string file = parlo::manager::configMgr.getUserPath(0, 0) + "conf.info";
    AccountMgr account;
    // A file written under another key fails to decrypt under this one, except when the wrong
    // key's last block happens to end in valid padding (about 1 in 256: the format carries no
    // MAC); such a file is written again under yet another key.
    bool unreadable = false;
    for (int attempt = 0; attempt < 8 && !unreadable; ++attempt) {
        // Without the old file the save below creates one under the temporary key, instead of
        // replacing an existing one.
        std::filesystem::remove(file);
        {
            // The key's folder is switched only inside this block. The read after it uses the
            // usual key again, which doesn't fit the file just written.
            TempFolder lostSecrets("XDG_CONFIG_HOME");  // another key for the time being
            ASSERT_TRUE(account.saveLastLoginUid(1234));
        }
        parlo::log::CapturingAppender probe;
        // The result is 0 whether decryption fails or yields garbage, so only the log line tells
        // if the file counts as unreadable.
        EXPECT_EQ(account.readLastLoginUid(), 0);
        unreadable = probe.contains("ConfigHelper::read_string decrypy fail.");
    }
    ASSERT_TRUE(unreadable);
    parlo::log::CapturingAppender capture;
    EXPECT_TRUE(account.saveLastLoginUid(5678));
    EXPECT_TRUE(capture.contains("conf.info can't be read with this user's key; it is replaced."));
    // Reading the new id back shows that the replacement was written under the current key.
    EXPECT_EQ(account.readLastLoginUid(), 5678);

    // A file that reads well is only rewritten.
    capture.clear();
    EXPECT_TRUE(account.saveLastLoginUid(1));
    EXPECT_FALSE(capture.contains("replaced"));
    std::filesystem::remove(file);
}

TEST(AccountMgr, ReadersSeeWholeTextsWhileAnotherThreadWrites) {
    AccountMgr account;
    // The lengths are far apart, so a mix of old and new would match neither text. The two
    // settings also swap lengths on each round.
    const std::string shortToken(3, 'a'), longToken(200, 'b');
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 5000; ++i) {
            account.setToken(i % 2 ? shortToken : longToken);
            account.setPrivateKey(i % 2 ? longToken : shortToken);
        }
        done = true;
    });
    bool whole = true;
    while (!done) {
        // Both are still empty until the writer's first round, so an empty text counts as whole.
        const std::string token = account.getToken(), key = account.getPrivateKey();
        whole = whole && (token.empty() || token == shortToken || token == longToken) &&
                (key.empty() || key == shortToken || key == longToken);
    }
    writer.join();
    EXPECT_TRUE(whole);
}
