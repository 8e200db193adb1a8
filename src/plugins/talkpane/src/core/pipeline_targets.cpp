/*
 * Connects the event router to the handlers that do the work, and gives windows one way to get the
 * notice text of a packet. The route targets are small lambdas that turn raw event parameters back
 * into typed pointers and pass them on to the session pack manager or the face downloader.
 */
#include "talkpane/pipeline_targets.h"

#include "talkpane/chat_msg_manager.h"
#include "talkpane/face_downloader.h"
#include "talkpane/notices.h"
#include "talkpane/receive_pipeline.h"
#include "talkpane/send_pipeline.h"
#include "talkpane/tips_cache.h"

namespace qel::talkpane {

route_targets pipeline_targets() {
    namespace spm = session_pack_manager;
    route_targets targets;
    // The event carries its list as an integer, so the cast relies on the sender having put a
    // kx::ivec_str pointer there.
    targets.download_face = [](intptr_t wparam, intptr_t lparam) {
        FaceDownloader::instance().add_request(wparam, reinterpret_cast<kx::ivec_str*>(lparam));
    };
    targets.message_received = [](const pub::ChatMessageImpl* message) { spm::on_recv_message(message); };
    targets.session_list_updated = [](int32_t event_id, intptr_t wparam) {
        spm::on_recent_list_update(event_id, wparam);
    };
    targets.send_succeeded = [](const pub::ChatSendSuccessImpl* outcome) { spm::on_send_msg_success(outcome); };
    targets.send_failed = [](const pub::ChatSendFailedImpl* outcome) { spm::on_send_msg_failed(outcome); };
    targets.recall_result = [](intptr_t lparam) {
        spm::OnRevokeMsgResult(reinterpret_cast<pub::IRevokeMessage*>(lparam));
    };
    targets.event_template_loaded = [](const std::wstring& code) { spm::getTipsMsgList(code.c_str()); };
    return targets;
}

// Reuses the notice that attach_notice stored on arrival, and parses the packet only when there is
// none. The parsed result is not stored back.
notice_text render_notice(const packet_ptr& packet) {
    if (packet && packet->Notice) return *packet->Notice;
    notice_text notice;
    session_pack_manager::parse_notify_msg(packet, notice.text, notice.mentions_me, notice.has_placeholders);
    return notice;
}

}  // namespace qel::talkpane
