#include "parlo_net/pack_connection.h"

#include <atomic>

namespace parlo::network {
namespace {

class NoConnection final : public PackConnection {
public:
    void setKeepConnected(bool) override {}
    void startProcessing(bool) override {}
    void wakeProcessing() override {}
    bool sendPack(const std::shared_ptr<SessionPack>&, const std::vector<std::uint8_t>&) override {
        return false;
    }
    void onSendFailed(int, std::uint32_t) override {}
    void close() override {}
};

NoConnection noConnection;
std::atomic<PackConnection*> installed{nullptr};

}  // namespace

void setPackConnection(PackConnection* connection) {
    installed = connection;
}

PackConnection& packConnection() {
    PackConnection* connection = installed;
    return connection ? *connection : noConnection;
}

}  // namespace parlo::network
