#pragma once

// The bridge's module object made in the test's own process, registered under a RecordingHost
// against a loopback RPC service with the account services, on a ManualClock installed before it
// registers: the request manager and its retry thread are the test's own
// (`qel::pub::requestMgr()`), and so is the clock they read. One per process (the SDK takes its
// settings once). After the last test, while every static object still exists, the module goes
// (the SDK shuts down and joins its threads), then the long connection, the RPC service and the
// tree; the host and its log stay for the process.
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <peers/loopback/account_services.h>
#include <peers/loopback/rpc_service.h>
#include <peers/loopback/service_store.h>

#include "recording_host.h"
#include "svcbridge/dll_object.h"
#include "winport/clock.h"

namespace loopback {
class LongConnectionService;
}

namespace svcbridge_test {

struct InProcessModule {
    bridge_test::RecordingHost& host;
    loopback::RpcService& rpc;
    loopback::ServiceStore& store;
    loopback::SignInDesk& desk;
    loopback::AccountBook& accounts;
    winport::ManualClock& clock;
    // The fixture tree (bin/, data/, userdata/).
    std::filesystem::path tree;
    // The SDK's log folder.
    std::filesystem::path sdkLogs;
    std::unique_ptr<qel::pub::dll_object> module;
    // The long connection of the signed-in module, once it signs in.
    loopback::LongConnectionService* longConnection = nullptr;
};

// Registers the module; the test fails when it does not register or its start-up requests (the
// pre-login configuration, the latest version) are not completed.
InProcessModule& StartInProcessModule();

// The started module signed in as the bridge fixture's account over a loopback long connection
// that answers whatever follows plainly (the test fails when the login is not answered with a
// success); the requests the login starts are answered before it returns.
InProcessModule& SignedInProcessModule();

}  // namespace svcbridge_test
