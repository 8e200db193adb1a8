#pragma once

#include <cstdint>
#include <memory>
#include <proto/GetSyncMsgRequest.pb.h>

#include "parlo_services/im/get_sync_msg_service.h"

namespace parlo::service::im {

// A history page asked ahead: the page beyond a fetch's reply, asked on the receive thread as that
// reply arrives, so its round trip runs while the reply before it is stored and the two replies
// can share one commit. Its reply is stored only when the reply before it was.
class HistoryPageAhead : public GetSyncMsgService {
public:
    // Asks the page after `sent`'s reply, from `edge` (that reply's far message) to where `sent`
    // ended, as many messages as `sent` asked; left out when a fetch on its way covers it.
    static void ask(const proto::GetSyncMsgRequest& sent, std::uint64_t edge, std::uint8_t pagesAhead,
                    std::shared_ptr<const Stored> before);

protected:
    bool keepsPage() const override { return false; }
};

}  // namespace parlo::service::im
