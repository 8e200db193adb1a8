#include "panel_video.h"

#include <algorithm>
#include <cwchar>
#include <uilib/picture.h>

#include "conf_manager.h"
#include "interface/log_interface.h"
#include "rtmp_video_player.h"

namespace qel::meetroom {

namespace {

constexpr int margin = 2;
constexpr int thumb_width = 192;
constexpr int thumb_height = 144;
constexpr int thumb_gap = 2;
constexpr int speaker_layer = 1;
constexpr int fit_stretch = 1;

int scaled(int logical) {
    return UiLib::CDpiAware::LogicalToDevice(logical);
}

UiLib::RECT inside(int left, int top, int right, int bottom) {
    const int m = scaled(margin);
    return UiLib::RECT{left + m, top + m, right - m, bottom - m};
}

}  // namespace

PanelVideo::PanelVideo(conf_window_services services, UiLib::HWND window)
    : services_(std::move(services)), window_(window) {
    qelconf::if_media_factory* factory = get_media_factory();
    if (!factory || factory->new_video_renderer(window_, 0, &renderer_) == 0 || !renderer_) {
        renderer_ = nullptr;
        QEL_LOG_ERROR(L"PanelVideo::InitWindow(): new_video_renderer failed");
    }
}

PanelVideo::~PanelVideo() {
    if (renderer_) renderer_->release();
}

rtmp_video_player* PanelVideo::Video(int32_t kind) const {
    return dynamic_cast<rtmp_video_player*>(services_.manager->FindRtmpVideo(kind));
}

void PanelVideo::ShowVideo(int32_t kind, const PacketSubject& video, const UiLib::RECT& area) {
    rtmp_video_player* player = Video(kind);
    bool share_change = true;
    if (!player) {
        player = rtmp_video_player::Make(*services_.manager, window_, kind, renderer_);
        if (!player) return;
        player->SetLookup(services_.lookup);
        const int64_t own = services_.own_id ? services_.own_id() : 0;
        share_change = !video.userId.empty() && std::wcstoll(video.userId.c_str(), nullptr, 10) != own;
    }
    player->SetInfo(video.serial, video.rtmpUrl, video.snapUrl, video.provinceId, video.userId);
    player->SetGis(video.lng, video.lat, video.title, video.address);
    player->PlayVideo(video.rtmpUrl, share_change);
    LayoutVideos(area);
}

void PanelVideo::LayoutVideos(const UiLib::RECT& area) {
    LayoutSpeakers(area);
    rtmp_video_player* preview = Video(0);
    rtmp_video_player* share = Video(1);
    if (preview && share) {
        const int half = (area.right - area.left) / 2;
        if (!preview->full_screen()) preview->SetRect(inside(area.left, area.top, area.right - half, area.bottom));
        if (!share->full_screen()) share->SetRect(inside(area.left + half, area.top, area.right, area.bottom));
        return;
    }
    rtmp_video_player* only = preview ? preview : share;
    if (only && !only->full_screen()) only->SetRect(inside(area.left, area.top, area.right, area.bottom));
}

void place_speakers(ConfManager& manager, qelconf::if_video_renderer* renderer, const UiLib::RECT& area) {
    qelconf::if_video_conf* session = manager.GetTalkingMemberRenderConfig();
    const int32_t count = session ? manager.GetSpeakerUserCount() : 0;
    if (count == 0) return;
    const int step = scaled(thumb_width + thumb_gap);
    int start = (area.right - area.left - step * count) / 2;
    if (start < 0) start = scaled(thumb_gap);
    int skipped = 0;
    for (int slot = 0; slot < 4; ++slot) {
        if (session->get_stream_user(slot) == 0) {
            ++skipped;
            continue;
        }
        qelconf::if_video_render_config* config = session->get_stream_render_config(slot);
        if (!config) continue;
        const int position = std::max(slot - skipped, 0);
        UiLib::RECT rect{};
        rect.left = area.left + start + step * position;
        rect.right = rect.left + scaled(thumb_width);
        rect.bottom = area.bottom - scaled(thumb_gap);
        rect.top = rect.bottom - scaled(thumb_height);
        config->set_renderer(renderer);
        config->set_rect(&rect);
        config->set_layer(speaker_layer);
        config->set_fit_mode(fit_stretch);
    }
}

void PanelVideo::LayoutSpeakers(const UiLib::RECT& area) {
    if (rtmp_video_player* share = Video(1); share && share->full_screen()) return;
    place_speakers(*services_.manager, renderer_, area);
}

}  // namespace qel::meetroom
