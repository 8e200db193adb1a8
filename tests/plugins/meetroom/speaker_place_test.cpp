// Where the session's speakers are drawn in the video panel.
#include "speaker_place.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "recorded_conference.h"

namespace {

using namespace qel::meetroom;

// Speakers in slots 0, 2 and 3 are drawn at positions 0, 1 and 2, centred as a group of three
// along the bottom of the area, above the videos; the empty slot is left alone.
TEST(SpeakerPlace, SpeakerThumbnailsPackTheOccupiedSlotsCentredAlongTheBottom) {
    conf_context context;
    context.server_url = [] { return std::wstring(L"127.0.0.1:1003"); };
    recorded_conference conference(std::move(context));
    ConfManager& manager = conference.manager;
    std::unique_ptr<recording_session>& session = conference.session;
    char marker = 0;  // the renderer is only handed on and compared
    auto* renderer = reinterpret_cast<qelconf::if_video_renderer*>(&marker);
    const UiLib::RECT area{10, 20, 810, 620};
    place_speakers(manager, renderer, area);  // no speakers: nothing placed
    EXPECT_EQ(session->positions[0].renderer, nullptr);

    session->speakers = {7, 0, 8, 9};
    session->position_users[0] = 7;
    session->position_users[2] = 8;
    session->position_users[3] = 9;
    place_speakers(manager, renderer, area);
    const int start = (800 - 194 * 3) / 2;
    const struct {
        int slot, position;
    } placed[] = {{0, 0}, {2, 1}, {3, 2}};
    for (const auto& c : placed) {
        SCOPED_TRACE(c.slot);
        const recording_render_config& slot = session->positions[c.slot];
        EXPECT_EQ(slot.renderer, renderer);
        EXPECT_EQ(slot.rect.left, 10 + start + 194 * c.position);
        EXPECT_EQ(slot.rect.right, slot.rect.left + 192);
        EXPECT_EQ(slot.rect.bottom, 618);
        EXPECT_EQ(slot.rect.top, 618 - 144);
        EXPECT_EQ(slot.layer, 1);
        EXPECT_EQ(slot.fit_mode, 1);
    }
    EXPECT_EQ(session->positions[1].renderer, nullptr);
    EXPECT_EQ(session->positions[1].layer, -1);
    manager.Stop();
}

}  // namespace
