#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <uilib/types.h>

#include "dlg_wrapper.h"
#include "meeting_engine/qelconf.h"
#include "packet_subject.h"
#include "speaker_place.h"

namespace qel::meetroom {

class ConfManager;
class rtmp_video_player;

// The conference window's video area: one renderer on the window, on which the preview and the
// shared video are drawn side by side and the current speakers' thumbnails along the bottom. The
// toolkit draws a window's video layer under its controls, so the panel is a region of the
// conference window (the area of its "layout_video") rather than a window of its own.
class PanelVideo {
public:
    PanelVideo(conf_window_services services, UiLib::HWND window);
    ~PanelVideo();
    PanelVideo(const PanelVideo&) = delete;
    PanelVideo& operator=(const PanelVideo&) = delete;

    // kind 0 the preview, 1 the shared video; `area` in the window's client coordinates.
    void ShowVideo(int32_t kind, const PacketSubject& video, const UiLib::RECT& area);
    // The preview becomes the shared video and, in a room, the room's subject; a toast says so.
    void SetAsShare(const UiLib::RECT& area);
    void LayoutVideos(const UiLib::RECT& area);
    void LayoutSpeakers(const UiLib::RECT& area);
    // The window moved: the videos' loading boxes follow (the preview's first).
    void FollowWindow();
    bool HasRenderer() const { return renderer_ != nullptr; }
    qelconf::if_video_renderer* renderer() const { return renderer_; }
    // The speakers' thumbnails on this renderer (the full-screen window gives them back here).
    speaker_panes& speakers() { return *speakers_; }

private:
    rtmp_video_player* Video(int32_t kind) const;

    conf_window_services services_;
    UiLib::HWND window_;
    qelconf::if_video_renderer* renderer_ = nullptr;
    std::unique_ptr<speaker_panes> speakers_;
};

}  // namespace qel::meetroom
