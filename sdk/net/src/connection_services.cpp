#include "parlo_net/connection_services.h"

#include <atomic>
#include <new>

namespace parlo::network {
namespace {

class NoServices final : public ConnectionServices {
public:
    void callbackByIM(Task) override {}
    std::shared_ptr<handler::INotifyHandler> notifyHandler() override { return nullptr; }
    Host longAvailableHost() override { return {}; }
    void addLongRecv(std::uint32_t) override {}
    void addLongSend(std::uint32_t) override {}
    void outputTraffic() override {}
    void sendHeartbeat() override {}
    std::unique_ptr<BatchWrite> openWriteBatch() override { return nullptr; }
    bool saveReceivedMessages(const MessageList&) override { return true; }
    void filterBizMessages(MessageList&) override {}
    std::uint32_t getUserStatus(std::uint32_t) override { return 0; }
    void setUserStatus(std::uint32_t, std::uint32_t) override {}
    void setStatusByRecvMsg(std::uint32_t, types::DeviceType, types::IMStatus) override {}
    void checkExpiredStatus() override {}
    void clearUserStatus() override {}
};

// Never destroyed: the network thread's owner is a static object of the library too, and it still
// asks for the services while the library's static objects end, in an order no file decides.
// Built in static storage rather than on the heap: the library unloaded with its pointer would
// leave a block nothing points to.
ConnectionServices& noServices() {
    alignas(NoServices) static unsigned char storage[sizeof(NoServices)];
    static NoServices* const none = new (storage) NoServices;
    return *none;
}

std::atomic<ConnectionServices*> installed{nullptr};

}  // namespace

void setConnectionServices(ConnectionServices* services) {
    installed = services;
}

ConnectionServices& connectionServices() {
    ConnectionServices* services = installed;
    return services ? *services : noServices();
}

}  // namespace parlo::network
