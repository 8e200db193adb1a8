#include "received_packets.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "application_handlers.h"
#include "parlo_base/account_mgr.h"
#include "parlo_core/crypt.h"
#include "parlo_managers/biz_message_mgr.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_net/connection_services.h"
#include "parlo_net/net_pack.h"
#include "parlo_net/net_receiver.h"
#include "parlo_services/handler_mgr.h"
#include "session_cipher.h"

namespace sdk_fuzz {
namespace {

using parlo::network::ConnectionServices;
namespace types = parlo::types;

// The signed-in user; a presence word or a pushed message of this id is the own one.
constexpr int32_t own_user = 1001;

// What the SDK installs above the connection, kept to what one input needs: reports run at once
// on the receiving thread to the application's handlers, nothing is stored, the business notices
// go to the SDK's own filter (the contact modules' change events), and the own presence word is
// remembered so that the next word of it is compared as the presence cache compares it.
class Services final : public ConnectionServices {
public:
    void callbackByIM(Task call) override { call(); }
    std::shared_ptr<parlo::handler::INotifyHandler> notifyHandler() override {
        return parlo::manager::handlerMgr.getNotifyHandler();
    }
    Host longAvailableHost() override { return {}; }
    void addLongRecv(std::uint32_t) override {}
    void addLongSend(std::uint32_t) override {}
    void outputTraffic() override {}
    void sendHeartbeat() override {}
    std::unique_ptr<parlo::network::BatchWrite> openWriteBatch() override { return nullptr; }
    bool saveReceivedMessages(const MessageList&) override { return true; }
    void filterBizMessages(MessageList& messages) override {
        parlo::manager::bizMessageMgr.onNewMessages(messages);
    }
    std::uint32_t getUserStatus(std::uint32_t userId) override { return userId == own_user ? own_word_ : 0; }
    void setUserStatus(std::uint32_t userId, std::uint32_t word) override {
        if (userId == own_user) own_word_ = word;
    }
    void setStatusByRecvMsg(std::uint32_t, types::DeviceType, types::IMStatus) override {}
    void checkExpiredStatus() override {}
    void clearUserStatus() override { own_word_ = 0; }

private:
    std::uint32_t own_word_ = 0;
};

// Each input starts signed in afresh, as after a login: a kick-out of an earlier one reset the
// account and its keys, and change notices held for modules not synchronised yet are dropped.
void sign_in() {
    parlo::manager::syncVersionMgr.reinitModuleSyncStatus();
    parlo::manager::accountMgr.setPrivateKey(session_key);
    parlo::manager::accountMgr.setSessionKey(session_key);
    parlo::manager::accountMgr.setEncryptType(2);
    parlo::manager::accountMgr.setUserId(own_user);
}

}  // namespace

void start_receiving() {
    static Services services;
    parlo::network::setConnectionServices(&services);
    install_application_handlers();
    sign_in();
}

// As the long connection reads a packet the socket's reader cut, the length field matching, and
// hands it on as the connector does.
void read_long_connection_packet(const uint8_t* data, size_t size) {
    constexpr size_t fixed_header = 8;
    if (size < 1 + fixed_header) return;
    std::vector<uint8_t> packet(data + 1, data + size);
    if (data[0] & 1) {
        const size_t head_length = std::max<size_t>(fixed_header, (packet[4] & 0x0F) * 2);
        const auto under_session_key = [](std::vector<unsigned char>& out, const unsigned char* in,
                                          uint32_t length) {
            static const unsigned char zero_iv[16] = {};
            const auto* key = reinterpret_cast<const unsigned char*>(session_key.data());
            return parlo::common::Crypt::AES_Encrypt_CBC_128(out, in, length, key, zero_iv);
        };
        replace_body(packet, head_length, under_session_key);
    }
    const uint32_t length = uint32_t(packet.size());
    for (int i = 0; i < 4; ++i) packet[i] = uint8_t(length >> (24 - 8 * i));
    sign_in();
    parlo::network::NetPack::Response response;
    if (!response.unserializeFromBuffer(packet)) return;
    auto body = std::make_shared<parlo::network::NetConnector::RawPackBody>();
    body->cmd = response.cmd;
    body->requestType = response.requestType;
    body->extendHeader = std::move(response.extendHeader);
    body->bodyBuffer = std::move(response.body);
    parlo::network::netReceiver.onReceive({body});
}

}  // namespace sdk_fuzz
