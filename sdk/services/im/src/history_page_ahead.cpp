/*
 * Asks for the page that follows a reply just received: files the new fetch in historyFetches,
 * registers it with the service centre and sends it, taking both back if the send fails.
 */
#include "history_page_ahead.h"

#include "parlo_core/log.h"
#include "parlo_net/write_batch.h"
#include "parlo_services/service_center_mgr.h"
#include "history_fetches.h"

namespace parlo::service::im {

void HistoryPageAhead::ask(const proto::GetSyncMsgRequest& sent, std::uint64_t edge, std::uint8_t pagesAhead,
                           std::shared_ptr<const Stored> before) {
    auto next = std::make_shared<HistoryPageAhead>();
    const bool backward = sent.end_time() < sent.begin_time();
    next->syncMode = backward ? 1 : 2;
    next->pagesAhead = pagesAhead;
    next->before = std::move(before);
    const auto sessionType = static_cast<types::SessionType>(sent.session_type());
    const auto count = static_cast<std::uint8_t>(sent.max_count());
    // Filed before it is sent, so a page asking for the same span meanwhile finds it and waits.
    if (!historyFetches.fileAhead(next, {sent.session_id(), sessionType, backward, edge, count})) return;
    const std::uint32_t id = next->getReqid();
    manager::serviceCenterMgr.insertTask(id, next, {});
    // The begin is excluded because the message at the edge came with the previous page.
    if (next->doService(id, sent.session_id(), sessionType, edge, sent.end_time(), count, false, true) == id) {
        network::awaitReplyInWriteBatch();
        return;
    }
    PARLO_LOGE << "page ahead not sent. reqid: " << id << ", sessionId=" << sent.session_id() << ", edge=" << edge;
    historyFetches.end(next.get());
    manager::serviceCenterMgr.withdraw(id);
}

}  // namespace parlo::service::im
