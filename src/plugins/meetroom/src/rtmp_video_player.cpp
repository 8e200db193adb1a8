/*
 * Plays one RTMP stream through the engine's player and keeps a loading box window aligned with
 * the video's area. Make files the object with the manager; SetInfo and the lookup must be set
 * before PlayVideo, which hands them to the box and uses the URL comparison made in SetInfo.
 * SetRect then places picture and box together. When the engine gives no player, the object still
 * exists and holds its data, but playing does nothing.
 */
#include "rtmp_video_player.h"

#include <uilib/window.h>
#include <uilib/window_impl_base.h>

#include "conf_manager.h"
#include "interface/log_interface.h"
#include "framework/text.h"
#include "media_use.h"

namespace qel::meetroom {

namespace {

constexpr UiLib::DWORD box_style = 0x80880000u;

}  // namespace

rtmp_video_player* rtmp_video_player::Make(ConfManager& manager, UiLib::HWND host, int32_t kind,
                                           qelconf::if_video_renderer* renderer) {
    // Checked before construction, so a kind that is already held costs no engine player.
    if (manager.FindRtmpVideo(kind)) return nullptr;
    std::unique_ptr<rtmp_video_player> made(new rtmp_video_player(host, kind, renderer));
    // The raw pointer is taken first because `made` is null after the move.
    rtmp_video_player* video = made.get();
    manager.AddRtmpVideo(std::move(made));
    return video;
}

rtmp_video_player::rtmp_video_player(UiLib::HWND host, int32_t kind, qelconf::if_video_renderer* renderer)
    : kind_(kind), host_(host), owner_(host) {
    qelconf::if_media_factory* factory = media_factory();
    if (!factory || factory->new_rtmp_player(&player_) == 0 || !player_) {
        // A null player_ is the mark of failure that the other methods test before they use the
        // engine.
        player_ = nullptr;
        QEL_LOG_ERROR(L"RtmpVideo::RtmpVideo(): [%ls] new_rtmp_player failed", kind_word());
        return;
    }
    qelconf::if_video_render_config* config = player_->get_video_config();
    if (!config) {
        QEL_LOG_ERROR(L"RtmpVideo::RtmpVideo(): [%ls] get_video_config failed", kind_word());
        return;
    }
    config->set_layer(0);
    config->set_renderer(renderer);
}

rtmp_video_player::~rtmp_video_player() {
    // A live box is let go without its final message: nothing calls back into this object.
    box_.reset();
    if (player_) player_->release();
}

void rtmp_video_player::SetInfo(const std::wstring& serial, const std::wstring& url, const std::wstring& snapshot,
                                int32_t province, const std::wstring& user_id) {
    // Compared before url_ is overwritten; PlayVideo reads the result to decide whether a loading
    // box is needed.
    same_url_ = url == url_;
    serial_ = serial;
    url_ = url;
    snapshot_ = snapshot;
    province_ = province;
    user_id_ = user_id;
}

void rtmp_video_player::SetGis(double longitude, double latitude, const std::wstring& title,
                               const std::wstring& address) {
    longitude_ = longitude;
    latitude_ = latitude;
    title_ = title;
    address_ = address;
}

PacketSubject rtmp_video_player::Subject() const {
    PacketSubject subject;
    subject.provinceId = province_;
    subject.serial = serial_;
    subject.rtmpUrl = url_;
    subject.snapUrl = snapshot_;
    subject.lng = longitude_;
    subject.lat = latitude_;
    subject.title = title_;
    subject.address = address_;
    return subject;
}

void rtmp_video_player::PlayVideo(const std::wstring& url, bool share_change) {
    if (!player_) return;
    if (!player_->play(kx::utility::wide_to_utf8(url).c_str())) {
        QEL_LOG_ERROR(L"RtmpVideo::PlayVideo: [%ls] play[%ls] failed", kind_word(), url.c_str());
        return;
    }
    // A URL that SetInfo found unchanged plays on without a new box, and a box still open is kept
    // rather than doubled.
    if (same_url_ || box_open_) return;
    // box_open_, not box_, tells whether a box is live: ForgetLoadingBox clears only the flag, so
    // a finished box object stays until it is replaced here or the player is destroyed.
    box_ = std::make_unique<VideoLoadingBox>(kind_, share_change);
    box_->SetUserId(user_id_);
    box_->SetPlayer(this);
    box_->SetLookup(lookup_);
    const UiLib::DWORD ex_style = UiLib::WS_EX_TOOLWINDOW | (full_screen_ ? UiLib::WS_EX_TOPMOST : 0);
    if (!box_->Create(host_, L"", box_style, ex_style)) {
        box_.reset();
        return;
    }
    box_open_ = true;
    box_->ShowWindow(true, false);
    // In full screen the box covers the host's whole client area at once; otherwise it gets its
    // place from the next SetRect or MoveLoadingBox.
    if (full_screen_) {
        if (auto* host = dynamic_cast<UiLib::WindowImplBase*>(UiLib::CWindowWnd::FromHandle(host_))) {
            const UiLib::SIZE size = host->GetPaintManager().GetClientSize();
            MoveLoadingBox(UiLib::RECT{0, 0, size.cx, size.cy});
        }
    }
}

void rtmp_video_player::SetRect(const UiLib::RECT& rect) {
    rect_ = rect;
    if (player_)
        if (qelconf::if_video_render_config* config = player_->get_video_config()) config->set_rect(&rect_);
    MoveLoadingBox(rect);
}

void rtmp_video_player::MoveLoadingBox(const UiLib::RECT& rect) {
    if (!box_open_ || !box_) return;
    UiLib::POINT corner{rect.left, rect.top};
    // The box is placed in screen coordinates, while the rectangle is relative to the host's
    // client area. With the client origin at (200, 100), a rectangle {10, 20, 650, 380} puts a 640
    // x 360 box at (210, 120).
    if (!UiLib::ClientToScreen(host_, &corner)) return;
    box_->MoveWindow(corner.x, corner.y);
    box_->ResizeClient(rect.right - rect.left, rect.bottom - rect.top);
}

void rtmp_video_player::SetVolume(int volume) {
    if (player_) player_->set_volume(volume);
}

bool rtmp_video_player::HasPicture() {
    // A video size of zero counts as no picture yet, and so does a missing player.
    return player_ && player_->get_video_size() != 0;
}

}  // namespace qel::meetroom
