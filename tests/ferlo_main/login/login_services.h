#pragma once

#include <filesystem>
#include <memory>
#include <peers/loopback/account_services.h>
#include <peers/loopback/lc_service.h>
#include <peers/loopback/rpc_service.h>
#include <peers/loopback/service_store.h>
#include <peers/loopback/user_account_service.h>
#include <string>

// The loopback service of a test process that knows one account (kAccount / kPassword): its RPC
// side (with registration and password reset) and its long connection, and the web_srv.ini
// lines that name them.
struct login_services {
    static constexpr const char* kAccount = "u1";
    static constexpr const char* kPassword = "secret-of-u1";
    static constexpr std::uint32_t kUserId = 10087;

    // Set before start: the account's password login asks for device verification with this
    // bound mobile number.
    std::string verify_with_mobile;

    // Starts both sides; false (with a test failure) when one cannot listen.
    bool start();
    void stop();
    // Names both sides in the data folder's web_srv.ini.
    void write_web_srv(const std::filesystem::path& data_folder) const;

    std::shared_ptr<loopback::AccountBook> accounts = std::make_shared<loopback::AccountBook>();
    std::shared_ptr<loopback::ServiceStore> store = std::make_shared<loopback::ServiceStore>();
    std::shared_ptr<loopback::SignInDesk> desk = std::make_shared<loopback::SignInDesk>();
    std::shared_ptr<loopback::RegistrationDesk> registration = std::make_shared<loopback::RegistrationDesk>();
    loopback::RpcService rpc{accounts};
    loopback::LongConnectionService lc{accounts};
};
