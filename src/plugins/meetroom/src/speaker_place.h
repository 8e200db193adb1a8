#pragma once

#include <array>
#include <memory>
#include <optional>
#include <uilib/types.h>

#include "meeting_engine/qelconf.h"

namespace qel::meetroom {

class ConfManager;

// The session's speaker thumbnails on one renderer along the bottom of an area: 192 x 144 with
// gaps of 2, centred, occupied slots packed to the left, above the videos. Under each thumbnail
// lies a card saying that the speaker has no camera picture: it shows wherever the speaker's own
// picture does not (no camera, the camera off, no picture yet), and goes with the speaker. The
// stage has a card of its own, the same text, while no video is shown on it, and each video (a
// camera's preview, the shared video) lies over a card of its place, which shows until its first
// picture and for good from a stream that gives none.
class speaker_panes {
public:
    // The cards are drawn by `renderer` (null: nothing is drawn) until it or this object goes.
    explicit speaker_panes(qelconf::if_video_renderer* renderer);
    ~speaker_panes();
    speaker_panes(const speaker_panes&) = delete;
    speaker_panes& operator=(const speaker_panes&) = delete;

    qelconf::if_video_renderer* renderer() const { return renderer_; }
    // Places the session's current speakers in `area`, each over its card; a card without a
    // speaker is not drawn.
    void place(ConfManager& manager, const UiLib::RECT& area);
    // The stage's own card over `stage` (nothing: not drawn), where the panel shows no video: the
    // stage is never bare black under the speakers.
    void place_stage(const std::optional<UiLib::RECT>& stage);
    // The cards under the videos' places (nothing: that card not drawn), below the videos.
    void place_under_videos(const std::array<std::optional<UiLib::RECT>, 2>& videos);

    class card;

private:
    qelconf::if_video_renderer* renderer_;
    std::array<std::unique_ptr<card>, 4> cards_;
    std::unique_ptr<card> stage_;
    std::array<std::unique_ptr<card>, 2> under_videos_;
};

}  // namespace qel::meetroom
