#include "parlo_services/im/net_keep_alive.h"

#include <proto/BaseDefine.pb.h>

#include "parlo_core/log.h"
#include "parlo_net/net_sender.h"
#include "parlo_net/pack_connection.h"

namespace parlo::service::im {

std::uint32_t NetKeepAlive::sendKeepAlive() {
    // The pack's own id stays 0: the sender gives every beat a fresh one.
    auto pack = newBoundPack(false);
    pack->cmdid = proto::CID_Heartbeat;
    network::netSender.sendPack(pack);
    return getReqid();
}

void NetKeepAlive::onCompleted(const network::PackResultArgs& result) {
    if (result.result == network::PACK_RESULT_SUCCESS) return;
    PARLO_LOGE << "NetKeepAlive error. result: " << result.getCode() << ", message: " << result.getMessage();
    network::packConnection().close();
}

}  // namespace parlo::service::im
