#include "speaker_place.h"

#include <algorithm>
#include <uilib/picture.h>

#include "conf_manager.h"

namespace qel::meetroom {

namespace {

constexpr int thumb_width = 192;
constexpr int thumb_height = 144;
constexpr int thumb_gap = 2;
constexpr int speaker_layer = 1;
constexpr int fit_stretch = 1;

}  // namespace

void place_speakers(ConfManager& manager, qelconf::if_video_renderer* renderer, const UiLib::RECT& area) {
    qelconf::if_video_conf* session = manager.GetTalkingMemberRenderConfig();
    const int32_t count = session ? manager.GetSpeakerUserCount() : 0;
    if (count == 0) return;
    const int step = UiLib::CDpiAware::LogicalToDevice(thumb_width + thumb_gap);
    int start = (area.right - area.left - step * count) / 2;
    if (start < 0) start = UiLib::CDpiAware::LogicalToDevice(thumb_gap);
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
        rect.right = rect.left + UiLib::CDpiAware::LogicalToDevice(thumb_width);
        rect.bottom = area.bottom - UiLib::CDpiAware::LogicalToDevice(thumb_gap);
        rect.top = rect.bottom - UiLib::CDpiAware::LogicalToDevice(thumb_height);
        config->set_renderer(renderer);
        config->set_rect(&rect);
        config->set_layer(speaker_layer);
        config->set_fit_mode(fit_stretch);
    }
}

}  // namespace qel::meetroom
