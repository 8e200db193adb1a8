#pragma once

// THE BRIDGE FIXTURE: one per test process (the SDK takes its settings once). At its first use it
// lays out a fixture tree (bin/ with copies of svcbridge.dll and the fake global data as
// statebank.dll and a Version.ini, data/ with a web_srv.ini naming the process's loopback RPC
// service), loads both modules from there as the host loads modules, and registers them under a
// RecordingHost: the bridge then starts the SDK and asks for the pre-login configuration and the
// latest version. The fixture lives until the process ends.

#include <filesystem>
#include <functional>
#include <memory>
#include <peers/loopback/account_services.h>
#include <peers/loopback/rpc_service.h>
#include <peers/loopback/service_store.h>
#include <string>
#include <vector>

#include "interface/idll.h"
#include "recording_host.h"

namespace bridge_test {

// What the fixture tree's Version.ini says.
inline constexpr const wchar_t* kSid = L"FERLO_TELVORANE";
inline constexpr const wchar_t* kClientVersion = L"9.1.0.5";

class BridgeFixture {
public:
    // The process's fixture, made at the first call. `before_regist` (first call only) runs once
    // the loopback service is up and the fake global data is registered, before svcbridge.dll
    // registers: it can fill the store the start-up requests read.
    static BridgeFixture& instance(const std::function<void(BridgeFixture&)>& before_regist = {});

    RecordingHost& host() { return host_; }
    loopback::RpcService& rpc() { return rpc_; }
    loopback::ServiceStore& store() { return *store_; }
    loopback::SignInDesk& desk() { return *desk_; }
    loopback::AccountBook& accounts() { return *accounts_; }
    const std::filesystem::path& tree() const { return tree_; }

    // True once both start-up requests (pre-login configuration, latest version) have been
    // completed by their handlers; false after `limit`. Later equal requests are new requests.
    bool wait_for_start_up(std::chrono::milliseconds limit = 10s);

    // True once a result handler has completed request `reqid` (its success or failure line);
    // false after `limit`.
    bool wait_for_completion(uint32_t reqid, std::chrono::milliseconds limit = 10s);

    // svcbridge.dll's module object; null once destroyed.
    qel::kx::idll* module() const { return module_; }
    // The module's facade of interface `name`, null when it has none.
    template <class Facade>
    Facade* facade(const wchar_t* name) const {
        void* found = nullptr;
        return module_ && module_->query_interface(&found, name) ? static_cast<Facade*>(found) : nullptr;
    }
    // An export of the fake global data (its test controls), null when missing.
    void* statebank_symbol(const char* name) const;
    // An exported function of the fake global data, typed.
    template <class Function>
    Function statebank_function(const char* name) const {
        return reinterpret_cast<Function>(statebank_symbol(name));
    }

    // The fake global data's journal of service-URL configuration and common-data calls, in
    // order (fake_journal.h), and its clearing.
    std::vector<std::wstring> statebank_journal() const;
    void clear_statebank_journal() const;
    // What the fake global data's needs_forced_update and has_newer_version answer.
    void set_updates(bool forced, bool newer) const;

    // Destroys svcbridge.dll's module object as f_release_obj does: the SDK shuts down, so only
    // the last step of a test process may call it.
    void destroy_module();

    BridgeFixture(const BridgeFixture&) = delete;
    BridgeFixture& operator=(const BridgeFixture&) = delete;

private:
    BridgeFixture();
    void lay_out_tree();
    void load_modules();
    void regist(qel::kx::idll* module);

    std::shared_ptr<loopback::AccountBook> accounts_ = std::make_shared<loopback::AccountBook>();
    std::shared_ptr<loopback::ServiceStore> store_ = std::make_shared<loopback::ServiceStore>();
    std::shared_ptr<loopback::SignInDesk> desk_ = std::make_shared<loopback::SignInDesk>();
    loopback::RpcService rpc_{accounts_};
    RecordingHost host_;
    std::filesystem::path tree_;
    void* statebank_library_ = nullptr;
    void* bridge_library_ = nullptr;
    qel::kx::idll* statebank_ = nullptr;
    qel::kx::idll* module_ = nullptr;
};

}  // namespace bridge_test
