#pragma once

// The account and contact facades against both loopback services: the long connection of the IM
// fixture (user 42) and an RPC service with the sign-in, configuration, notice, my-page, user
// and friend services over one store. The RPC service is the process's: the SDK takes its
// settings once, so it is started (and the settings taken) before the IM fixture's first test.

#include <cstdint>
#include <memory>
#include <peers/loopback/account_services.h>
#include <peers/loopback/rpc_service.h>
#include <peers/loopback/service_store.h>
#include <string>
#include <vector>

#include "facade_test_support.h"
#include "recording_sync_handlers.h"

namespace facade_test {

inline const std::string kPrivateKey = "privatekey-00042-abcdef";

// The signed-out IM fixture with the RPC service, an empty store and desk, every module
// synchronised and handlers for every module (the friend one recording), an empty inbox.
class AccountFacadeTest : public im_test::ImServicesTest {
protected:
    static loopback::RpcService& rpc();
    static loopback::ServiceStore& store();
    static loopback::SignInDesk& desk();

    void SetUp() override;
    void TearDown() override;

    // The handlers again; without a friend handler when `withFriendHandler` is false.
    void setHandlers(bool withFriendHandler);
    // The methods the RPC service was called with, in order.
    static std::vector<std::string> methodsCalled();
    // Opens user 42's contacts database without friends or users.
    static void openContacts();
    static void exec(const std::string& sql);

    std::shared_ptr<change_event_test::HandlerCalls> handlerCalls_ =
        std::make_shared<change_event_test::HandlerCalls>();
};

}  // namespace facade_test
