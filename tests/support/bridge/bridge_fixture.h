#pragma once

// THE BRIDGE FIXTURE: one per test process (the SDK takes its settings once). At its first use it
// lays out a fixture tree (bin/ with copies of svcbridge.dll and the fake global data as
// statebank.dll and a Version.ini, data/ with a web_srv.ini naming the process's loopback RPC
// service), loads both modules from there as the host loads modules, and registers them under a
// RecordingHost: the bridge then starts the SDK and asks for the pre-login configuration and the
// latest version. After the last test the module goes (the SDK shuts down) and the loopback
// service stops, so nothing of the SDK still runs while the process exits.
//
// WITH THE REAL GLOBAL DATA (a test program linking qel_bridge_fixture_real, or calling
// use_real_global_data() before the first instance()), bin/ holds the install tree's
// statebank.dll, data.dll and recstore.dll instead of the fake, registered in the host
// program's order (data, recstore, statebank, then svcbridge); data.dll keeps its databases and
// its key under the tree. After the last test they are released in reverse order once the bridge
// has gone.

#include <filesystem>
#include <functional>
#include <memory>
#include <peers/loopback/account_services.h>
#include <peers/loopback/enter_service.h>
#include <peers/loopback/rpc_service.h>
#include <peers/loopback/service_store.h>
#include <string>
#include <vector>

#include "interface/idll.h"
#include "interface/isqlite3_db.h"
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
    // The process's fixture will load the real global data; only before the first instance().
    static void use_real_global_data();
    bool real_global_data() const { return real_; }

    RecordingHost& host() { return host_; }
    loopback::RpcService& rpc() { return rpc_; }
    loopback::ServiceStore& store() { return *store_; }
    loopback::SignInDesk& desk() { return *desk_; }
    loopback::AccountBook& accounts() { return *accounts_; }
    // The enterprise service's switches (its directory changes' announcements among them).
    loopback::EnterServiceSwitches& enter_switches() { return *enter_switches_; }
    const std::filesystem::path& tree() const { return tree_; }

    // True once both start-up requests (pre-login configuration, latest version) have been
    // completed by their handlers; false after `limit`. Later equal requests are new requests.
    bool wait_for_start_up(std::chrono::milliseconds limit = kStateLimit);

    // True once a result handler has completed request `reqid` (its success or failure line);
    // false after `limit`.
    bool wait_for_completion(uint32_t reqid, std::chrono::milliseconds limit = kStateLimit);
    // True once the SDK's delivery of request `reqid`'s result has returned from the handler it
    // called (the SDK's log: the delivering thread's leave line of the call that named the
    // request); false after `limit`. What the handler stored or posted, it did before: the
    // sentinel of a check that it did nothing more.
    bool wait_for_handler_return(uint32_t reqid, std::chrono::milliseconds limit = kStateLimit);

    // svcbridge.dll's module object; null once destroyed.
    qel::kx::idll* module() const { return module_; }
    // The module's facade of interface `name`, null when it has none.
    template <class Facade>
    Facade* facade(const wchar_t* name) const {
        void* found = nullptr;
        return module_ && module_->query_interface(&found, name) ? static_cast<Facade*>(found) : nullptr;
    }
    // A manager of the real global data by its interface name (statebank's module object asked),
    // null when it has none or the fixture has the fake. The module keeps the reference.
    template <class Manager>
    Manager* manager(const wchar_t* name) const {
        void* found = nullptr;
        return real_ && statebank_ && statebank_->query_interface(&found, name) ? static_cast<Manager*>(found)
                                                                                : nullptr;
    }
    // data.dll's handle of the user database (isqlite3_db; create_user_db opens a user's), null
    // with the fake global data.
    isqlite3_db* user_db() const;
    // The first `columns` columns of the rows of `sql` on the user database as "a|b" lines;
    // "<failed>" when the query fails.
    std::string user_rows(const char* sql, int32_t columns = 1) const;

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
    // the last step of a test process may call it. The fixture does so itself after the last test.
    void destroy_module();
    // A step of the fixture's end after the last test, once the module has gone (the SDK is down)
    // and before the loopback service stops: a peer a test started stops here. Steps run in
    // reverse order.
    void at_exit(std::function<void()> step);
    // A step of the fixture's end after the last test, before the module and the global data go:
    // a plug-in a test registered on the host unregisters here (its threads end), as the host
    // program unregisters its plug-ins before it releases the modules they use. Steps run in
    // reverse order.
    void unregist_at_exit(std::function<void()> step);

    BridgeFixture(const BridgeFixture&) = delete;
    BridgeFixture& operator=(const BridgeFixture&) = delete;

private:
    BridgeFixture();
    // A module of the tree's bin/ as the fixture loaded it.
    struct Loaded {
        std::wstring id;
        void* library = nullptr;
        qel::kx::idll* object = nullptr;
    };

    void lay_out_tree();
    void load_modules();
    Loaded load(const wchar_t* file, const wchar_t* id);
    bool regist(qel::kx::idll* module);
    void release_global_data();
    class ShutDownAfterTests;
    static void shut_down();

    std::shared_ptr<loopback::AccountBook> accounts_ = std::make_shared<loopback::AccountBook>();
    std::shared_ptr<loopback::ServiceStore> store_ = std::make_shared<loopback::ServiceStore>();
    std::shared_ptr<loopback::SignInDesk> desk_ = std::make_shared<loopback::SignInDesk>();
    loopback::RpcService rpc_{accounts_};
    std::shared_ptr<loopback::EnterServiceSwitches> enter_switches_;
    RecordingHost host_;
    std::filesystem::path tree_;
    const bool real_;
    // The global data's modules in registration order: statebank last.
    std::vector<Loaded> global_data_;
    void* statebank_library_ = nullptr;
    void* bridge_library_ = nullptr;
    qel::kx::idll* statebank_ = nullptr;
    qel::kx::idll* module_ = nullptr;
    std::vector<std::function<void()>> exit_steps_;
    std::vector<std::function<void()>> unregist_steps_;
};

}  // namespace bridge_test
