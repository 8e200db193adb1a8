#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "talkpane/packets.h"
#include "uilib/event_center.h"

namespace qel::talkpane {

class share_link_messagebox;

// One chosen chat of a link share.
struct SendMsgInfo {
    int32_t chat_type = 0;  // 3 group, 4 own devices, 0 one-to-one
    std::wstring session_id;
    std::wstring session_name;
    std::shared_ptr<packet_link_share> packet;
    bool sent = true;  // until a result says otherwise
};

// Sends the link packets of one share, one after the other on a worker thread, collects their
// results (EVT_SHARE_LINK_RESULT) and shows the outcome in a result window. Made with new by
// the share; it deletes itself once every record has its result and the worker has ended.
// Everything but the worker runs on the UI thread.
class ShareLinkManager {
public:
    ShareLinkManager();
    ~ShareLinkManager();
    ShareLinkManager(const ShareLinkManager&) = delete;
    ShareLinkManager& operator=(const ShareLinkManager&) = delete;

    void InsertPacket(int32_t chat_type, const std::wstring& session_id, const std::wstring& session_name,
                      const std::shared_ptr<packet_link_share>& packet);
    // Opens the result window and starts the worker; false (nothing done) for an empty list, and
    // the caller deletes the manager then.
    bool SendPacket();

    // How many managers wait for results or their worker (tests).
    static size_t alive();

private:
    void send_worker();
    void OnShareLinkResult(UiLib::EventArgs& args);
    // Records without a result from `first` on count as failed (UI thread).
    void fail_from(size_t first);
    void count_result(SendMsgInfo& record, bool sent);
    void on_worker_ended();
    void finish_when_done();
    void show_result();

    std::vector<SendMsgInfo> list_;
    std::vector<bool> answered_;
    size_t results_ = 0;
    share_link_messagebox* window_ = nullptr;
    std::weak_ptr<void> window_alive_;
    bool worker_running_ = false;
    UiLib::EventHandler on_result_;
};

}  // namespace qel::talkpane
