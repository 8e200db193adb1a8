// A client of the SDK in a module of its own, like the bridge: its handlers' code (vtables,
// destructors, shared-pointer control blocks) lives here, and since it shows the loader only its
// exports, nothing keeps it mapped once it is closed.
#include "client_handlers.h"
#include "null_handlers.h"

extern "C" __attribute__((visibility("default"))) void makeClientHandlers(ClientHandlers& out) {
    out.notify = std::make_shared<sdk_fakes::NullNotifyHandler>();
    out.user = std::make_shared<sdk_fakes::NullUserSyncHandler>();
    out.group = std::make_shared<sdk_fakes::NullGroupSyncHandler>();
    out.enterprise = std::make_shared<sdk_fakes::NullEnterpriseSyncHandler>();
    out.friends = std::make_shared<sdk_fakes::NullFriendSyncHandler>();
}

namespace {

class ClientSendHandler final : public parlo::handler::ISendMessageHandler {
public:
    explicit ClientSendHandler(void (*onStart)()) : onStart_(onStart) {}
    void OnThreadAttch(std::uint32_t, const std::wstring&) override { onStart_(); }
    void OnSendSuccess(std::uint32_t, const std::wstring&, std::uint64_t) override {}
    void OnSendError(std::uint32_t, const std::wstring&, int, const std::wstring&) override {}

private:
    void (*onStart_)();
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void makeClientSendHandler(
    void (*onStart)(), std::shared_ptr<parlo::handler::ISendMessageHandler>& out) {
    out = std::make_shared<ClientSendHandler>(onStart);
}
