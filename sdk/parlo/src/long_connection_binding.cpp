#include "parlo_entry/long_connection_binding.h"

#include "parlo_managers/domain_managers.h"
#include "parlo_net/connection_services.h"
#include "parlo_net/long_connection.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_services/host_service_mgr.h"
#include "parlo_services/im/net_keep_alive.h"
#include "parlo_services/net_traffic_mgr.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_services/task_pool_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_message.h"

namespace parlo::entry {
namespace {

using manager::chatMessageMgr;
using manager::userStatusMgr;

// The message database's transaction as a batch's write. The full-text entries of the batch's
// rows are its last write, so the replies' levels (a savepoint each) leave the full-text table
// nothing to write out at their ends.
class MessageStoreWrite final : public network::BatchWrite {
public:
    MessageStoreWrite() : transaction_(database::message::DBMessage::getInstance()) {}
    bool isActive() const { return transaction_.isActive(); }
    bool commit() override {
        fullText_.write();
        return transaction_.commit();
    }

private:
    database::AutoTransaction transaction_;
    database::message::DBMessage::HeldFullText fullText_;
};

class SdkConnectionServices final : public network::ConnectionServices {
public:
    // The connection's objects outlive this one at unload.
    ~SdkConnectionServices() override { network::setConnectionServices(nullptr); }
    void callbackByIM(Task call) override { manager::taskPoolMgr.callbackByIM(std::move(call)); }
    std::shared_ptr<handler::INotifyHandler> notifyHandler() override {
        return manager::handlerMgr.getNotifyHandler();
    }
    Host longAvailableHost() override {
        const auto info = manager::hostServiceMgr.getLongAvailableHost();
        return {info.host, info.port};
    }
    void addLongRecv(std::uint32_t bytes) override { manager::netTrafficMgr.addLongRecv(bytes); }
    void addLongSend(std::uint32_t bytes) override { manager::netTrafficMgr.addLongSend(bytes); }
    void outputTraffic() override { manager::netTrafficMgr.outputTraffic(false); }
    void sendHeartbeat() override {
        if (auto* keepAlive = manager::serviceCenterMgr.getNetKeepAlive()) keepAlive->sendKeepAlive();
    }
    std::unique_ptr<network::BatchWrite> openWriteBatch() override {
        auto write = std::make_unique<MessageStoreWrite>();
        // A transaction that did not begin would fail every report: its completions store alone.
        if (!write->isActive()) return nullptr;
        return write;
    }
    bool saveReceivedMessages(const MessageList& messages) override {
        return chatMessageMgr.saveReceivedMessages(messages);
    }
    void filterBizMessages(MessageList& messages) override { manager::bizMessageMgr.onNewMessages(messages); }
    std::uint32_t getUserStatus(std::uint32_t userId) override { return userStatusMgr.getStatus(userId); }
    void setUserStatus(std::uint32_t userId, std::uint32_t word) override {
        userStatusMgr.setStatus(userId, word);
    }
    void setStatusByRecvMsg(std::uint32_t userId, types::DeviceType device, types::IMStatus status) override {
        userStatusMgr.setStatusByRecvMsg(userId, static_cast<int>(device), static_cast<int>(status));
    }
    void checkExpiredStatus() override { userStatusMgr.checkExpiredStatus(); }
    void clearUserStatus() override { userStatusMgr.clear(); }
};

SdkConnectionServices sdkConnectionServices;

}  // namespace

void bindLongConnection() {
    network::setConnectionServices(&sdkConnectionServices);
    network::installLongConnection();
}

}  // namespace parlo::entry
