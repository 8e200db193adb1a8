#pragma once

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <winport/service_keys.h>

#include "peers/loopback/accounts.h"
#include "temp_folder.h"

namespace loopback_test {

// A login key of the tests' own, not the shipped one: tests/bin has no data/ folder.
inline const std::string kLoginKey = "testloginkey0001";

inline constexpr std::uint32_t kUserId = 10001;
inline const std::string kToken = "token-of-10001-abcdefgh";
inline const std::string kPrivateKey = "privatekey-10001";

// Points the service keys at a file of the test's own and gives the services one account.
class KeysFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(folder_ / "service_keys.ini") << "[keys]\nlogin_certificate_key=" << kLoginKey << "\n";
        winport::set_service_keys_file(folder_.wide("service_keys.ini"));
        accounts_->add({kUserId, kToken, kPrivateKey});
    }
    void TearDown() override { winport::set_service_keys_file(L""); }

    TempFolder folder_;
    std::shared_ptr<loopback::AccountBook> accounts_ = std::make_shared<loopback::AccountBook>();
};

}  // namespace loopback_test
