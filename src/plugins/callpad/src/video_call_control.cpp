// The session manager's side of the one video call: its media and renders, resolution, layout,
// full screen and network quality.
#include "interface/log_interface.h"
#include "session_manager.h"
#include "sipua/sip_api.h"

namespace qel::callpad {
namespace {

struct picture_size {
    int32_t width, height;
};
// Preset 1 is 1280 x 720 (the design's 1080 x 720 was a wrong width: no camera or peer sends it).
constexpr picture_size resolution_presets[] = {{1920, 1080}, {1280, 720}, {640, 480}, {352, 288}, {192, 144}, {640, 480}};

}  // namespace

void session_manager::destroy_video_talk() {
    QEL_TRACE_SCOPE(L"session_manager::destroy_video_talk");
    video_.UninitAllRender();
    video_.UninitMedia();
}

bool session_manager::start_video_talk(uint32_t line, void* video_window) {
    destroy_video_talk();
    video_.InitMedia(line);
    video_.InitRender(video_window);
    return true;
}

void session_manager::start_video_media() {
    video_.StartPlayerRtp();
    video_.StartSenderRtp();
}

void session_manager::set_video_resolution(int index) {
    if (index < 0 || index >= int(std::size(resolution_presets)) || !talking_video_session()) return;
    video_.set_video_format(resolution_presets[index].width, resolution_presets[index].height);
}

void session_manager::fill_video_stats(video_call_stats& out) {
    video_.get_stream_stats(&out.rtp);
    video_.get_line_stats(&out.line);
    video_.get_codec_stats(&out.player, &out.sender);
}

void session_manager::set_full_screen(int flag) {
    if (flag == 0) video_.SetFullScreen();
}

int session_manager::get_line_wifi_signal(uint32_t line) {
    if (!env_.sip) return 0;
    sipua::sip_line_info info{};
    if (!env_.sip->get_line(line, &info)) {
        QEL_LOG_DEBUG(L"session_manager::get_line_wifi_signal(): fail line[%d]", int(line));
        return 0;
    }
    return (info.media_kind & 2) ? video_.get_signal_level() : audio_.signal_level();
}

}  // namespace qel::callpad
