/*
 * Places up to two videos, the preview (kind 0) and the shared one (kind 1), together with the
 * speaker panes in one window area. The players are looked up in the manager at each use rather
 * than kept here, and they draw through the one renderer this class owns. Showing or sharing a
 * video ends in a new layout, which places the speakers first, then the videos, then the cards
 * under the videos.
 */
#include "panel_video.h"

#include <algorithm>
#include <cwchar>
#include <uilib/dispatcher.h>
#include <uilib/language.h>
#include <uilib/picture.h>
#include <uilib/window.h>

#include "conf_manager.h"
#include "interface/log_interface.h"
#include "media_use.h"
#include "rtmp_video_player.h"
#include "speaker_place.h"
#include "toast_msg_box.h"

namespace qel::meetroom {

namespace {

// In logical pixels, scaled to the device when used.
constexpr int margin = 2;
constexpr UiLib::UINT share_toast_ms = 2000;

int scaled(int logical) {
    return UiLib::CDpiAware::LogicalToDevice(logical);
}

// Shrinks a rectangle by the margin on each side: at 100% scaling, 0 to 100 becomes 2 to 98.
UiLib::RECT inside(int left, int top, int right, int bottom) {
    const int m = scaled(margin);
    return UiLib::RECT{left + m, top + m, right - m, bottom - m};
}

}  // namespace

PanelVideo::PanelVideo(conf_window_services services, UiLib::HWND window)
    : services_(std::move(services)), window_(window) {
    qelconf::if_media_factory* factory = media_factory();
    // A result of 0 means failure. The window then goes on with a null renderer, which the speaker
    // panes and the players are handed as it is.
    if (!factory || factory->new_video_renderer(window_, 0, &renderer_) == 0 || !renderer_) {
        renderer_ = nullptr;
        QEL_LOG_ERROR(L"PanelVideo::InitWindow(): new_video_renderer failed");
    }
    speakers_ = std::make_unique<speaker_panes>(renderer_);
}

PanelVideo::~PanelVideo() {
    if (renderer_) renderer_->release();
}

// Null when there is no player of that kind or when it is of another class, so callers must test
// it.
rtmp_video_player* PanelVideo::Video(int32_t kind) const {
    return dynamic_cast<rtmp_video_player*>(services_.manager->FindRtmpVideo(kind));
}

void PanelVideo::ShowVideo(int32_t kind, const PacketSubject& video, const UiLib::RECT& area) {
    rtmp_video_player* player = Video(kind);
    // Stays true for a player that exists already. For a new one it is true only if the subject
    // names another user: with own id 7, "9" gives true, "7" and an empty id give false.
    bool share_change = true;
    if (!player) {
        player = rtmp_video_player::Make(*services_.manager, window_, kind, renderer_);
        if (!player) return;
        player->SetLookup(services_.lookup);
        const int64_t own = services_.own_id ? services_.own_id() : 0;
        share_change = !video.userId.empty() && std::wcstoll(video.userId.c_str(), nullptr, 10) != own;
    }
    // The player gets its details before it starts, so they are in place once playing begins.
    player->SetInfo(video.serial, video.rtmpUrl, video.snapUrl, video.provinceId, video.userId);
    player->SetGis(video.lng, video.lat, video.title, video.address);
    player->PlayVideo(video.rtmpUrl, share_change);
    LayoutVideos(area);
}

void PanelVideo::SetAsShare(const UiLib::RECT& area) {
    if (rtmp_video_player* preview = Video(0)) {
        // The preview's player is turned into the shared one by changing its kind, so its stream
        // need not be opened anew.
        preview->SetKind(1);
        PacketSubject subject = preview->Subject();
        // The published subject names this user as the one sharing; ShowVideo compares that id
        // with its own.
        subject.userId = std::to_wstring(services_.own_id ? services_.own_id() : 0);
        std::wstring packed;
        const int32_t room = services_.manager->GetCurrRoom();
        // Room 0 means no current room, so there is no subject to set.
        if (room != 0 && subject.Pack(packed)) services_.manager->SetConfSubject(room, packed);
    }
    LayoutVideos(area);
    UiLib::POINT top_left{area.left, area.top};
    UiLib::POINT bottom_right{area.right, area.bottom};
    // The toast is placed in screen coordinates, while the area is relative to the window.
    UiLib::ClientToScreen(window_, &top_left);
    UiLib::ClientToScreen(window_, &bottom_right);
    const UiLib::RECT target{top_left.x, top_left.y, bottom_right.x, bottom_right.y};
    // Shown after this click's handling; a window closed by then gets none.
    UiLib::Dispatcher::Post([window = window_, target] {
        if (!UiLib::IsWindow(window)) return;
        show_toast(window, UiLib::CLanguageUI::GetString(L"meetroom", L"toast_text_set_share_video").GetData(), target,
                   share_toast_ms);
    });
}

void PanelVideo::LayoutVideos(const UiLib::RECT& area) {
    LayoutSpeakers(area);
    rtmp_video_player* preview = Video(0);
    rtmp_video_player* share = Video(1);
    if (preview && share) {
        // Both halves are measured from the outer edges, so an odd width gives equal videos: 0 to
        // 101 at 100% scaling makes 2 to 49 and 52 to 99.
        const int half = (area.right - area.left) / 2;
        // A full-screen video keeps its rectangle, while the other still gets its half.
        if (!preview->full_screen()) preview->SetRect(inside(area.left, area.top, area.right - half, area.bottom));
        if (!share->full_screen()) share->SetRect(inside(area.left + half, area.top, area.right, area.bottom));
    } else if (rtmp_video_player* only = preview ? preview : share; only && !only->full_screen()) {
        only->SetRect(inside(area.left, area.top, area.right, area.bottom));
    }
    // Each video's place shows the card until its first picture (a stream that gives none: for
    // good); one shown full screen leaves its place to the card.
    std::array<std::optional<UiLib::RECT>, 2> places;
    // Read after the rectangles are set, so the cards match the new places; a kind without a
    // player stays empty.
    for (const int32_t kind : {0, 1})
        if (rtmp_video_player* video = Video(kind)) places[std::size_t(kind)] = video->rect();
    speakers_->place_under_videos(places);
}

void PanelVideo::FollowWindow() {
    // The rectangles are unchanged, but the loading box has to be moved again to stay over its
    // video; a full-screen one does not depend on this window's place.
    for (const int32_t kind : {0, 1})
        if (rtmp_video_player* video = Video(kind); video && !video->full_screen()) video->MoveLoadingBox(video->rect());
}

void PanelVideo::LayoutSpeakers(const UiLib::RECT& area) {
    // The speaker panes stay as they were while the shared video fills the screen; a full-screen
    // preview does not stop their layout.
    if (rtmp_video_player* share = Video(1); share && share->full_screen()) return;
    speakers_->place(*services_.manager, area);
    const bool video = Video(0) || Video(1);
    // The stage gets the whole area only when neither video exists; an empty value tells the panes
    // that there is none.
    speakers_->place_stage(video ? std::nullopt : std::optional<UiLib::RECT>(area));
}

}  // namespace qel::meetroom
