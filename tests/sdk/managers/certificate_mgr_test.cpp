#include "parlo_base/certificate_mgr.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>

#include "parlo_core/log_capture.h"
#include "sdk_managers_fixtures.h"
#include "winport/clock.h"
#include "winport/service_keys.h"
#include "test_folders.h"

using namespace sdk_managers_test;
using parlo::manager::certificateMgr;

TEST(CertificateMgr, LoginCertificateIsVersionOneWithTheConfiguredKey) {
    sandbox();
    const auto certificate = certificateMgr.getCertificate();
    EXPECT_EQ(certificate.version, 1);
    EXPECT_EQ(certificate.key, "7c0b2d96e4a5f1b3");  // the shipped setting
}

TEST(CertificateMgr, MissingKeySettingGivesAnEmptyKeyAndALogLine) {
    sandbox();
    TempFolder folder;
    winport::set_service_keys_file(folder.wide("missing.ini"));
    parlo::log::CapturingAppender capture;
    const auto certificate = certificateMgr.getCertificate();
    winport::set_service_keys_file(widen(test_folders::source("/resources/data/service_keys.ini")));
    EXPECT_EQ(certificate.key, "");
    EXPECT_TRUE(capture.contains("login certificate key missing"));
}

TEST(CertificateMgr, SessionKeysAreRandomEvenWithinOneMicrosecond) {
    // The clock stands still: keys must not depend on it.
    winport::ManualClock clock;
    winport::ScopedClock scoped(clock);
    std::set<std::string> keys;
    for (int i = 0; i < 100; ++i) {
        const std::string key = certificateMgr.createSessionKey();
        EXPECT_TRUE(std::regex_match(key, std::regex("[0-9A-F]{16}"))) << key;
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), 100u);
}
