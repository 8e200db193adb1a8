// Where the session's speakers are drawn in the video panel, and the cards under them that say a
// speaker has no camera picture.
#include "speaker_place.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <uilib/dispatcher.h>
#include <uilib/language.h>
#include <uilib/paint_manager.h>
#include <vector>

#include "recorded_conference.h"
#include "test_folders.h"

namespace {

using namespace qel::meetroom;
using JOB = qelconf::if_video_renderer::JOB;

// The card the renderer would draw at a rectangle, or null.
JOB* card_at(recording_renderer& renderer, const qelconf::RECT& rect) {
    for (JOB* job : renderer.jobs) {
        qelconf::RECT at{};
        job->get_rect(&at);
        if (job->get_fit_mode() >= 0 && at.left == rect.left && at.top == rect.top && at.right == rect.right &&
            at.bottom == rect.bottom)
            return job;
    }
    return nullptr;
}

int drawn_cards(recording_renderer& renderer) {
    int drawn = 0;
    for (JOB* job : renderer.jobs) drawn += job->get_fit_mode() >= 0 ? 1 : 0;
    return drawn;
}

// Speakers in slots 0, 2 and 3 are drawn at positions 0, 1 and 2, centred as a group of three
// along the bottom of the area, above the videos; the empty slot is left alone. Each lies over a
// card, drawn above the videos and below the speaker's own picture, that says there is no camera
// picture; a speaker who goes takes his card.
TEST(SpeakerPlace, SpeakerThumbnailsPackTheOccupiedSlotsCentredAlongTheBottomEachOverItsCard) {
    UiLib::Dispatcher::GetMainThreadId();  // the toolkit's application: the cards are drawn with Qt
    UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
    UiLib::CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language/"), L"2052");
    ASSERT_FALSE(UiLib::CLanguageUI::GetString(L"meetroom", L"no_camera_picture").IsEmpty());
    conf_context context;
    context.server_url = [] { return std::wstring(L"127.0.0.1:1003"); };
    recorded_conference conference(std::move(context));
    ConfManager& manager = conference.manager;
    std::unique_ptr<recording_session>& session = conference.session;
    recording_renderer renderer;
    auto panes = std::make_unique<speaker_panes>(&renderer);
    const UiLib::RECT area{10, 20, 810, 620};
    panes->place(manager, area);  // no speakers: nothing placed
    EXPECT_EQ(session->positions[0].renderer, nullptr);
    EXPECT_EQ(drawn_cards(renderer), 0);

    session->speakers = {7, 0, 8, 9};
    session->position_users[0] = 7;
    session->position_users[2] = 8;
    session->position_users[3] = 9;
    panes->place(manager, area);
    const int start = (800 - 194 * 3) / 2;
    const struct {
        int slot, position;
    } placed[] = {{0, 0}, {2, 1}, {3, 2}};
    for (const auto& c : placed) {
        SCOPED_TRACE(c.slot);
        const recording_render_config& slot = session->positions[c.slot];
        EXPECT_EQ(slot.renderer, &renderer);
        EXPECT_EQ(slot.rect.left, 10 + start + 194 * c.position);
        EXPECT_EQ(slot.rect.right, slot.rect.left + 192);
        EXPECT_EQ(slot.rect.bottom, 618);
        EXPECT_EQ(slot.rect.top, 618 - 144);
        EXPECT_EQ(slot.layer, 2);
        EXPECT_EQ(slot.fit_mode, 1);
        JOB* card = card_at(renderer, slot.rect);
        ASSERT_NE(card, nullptr);
        EXPECT_GT(card->get_layer(), 0) << "above the videos";
        EXPECT_LT(card->get_layer(), slot.layer) << "below the speaker's picture";
    }
    EXPECT_EQ(drawn_cards(renderer), 3);
    EXPECT_EQ(session->positions[1].renderer, nullptr);
    EXPECT_EQ(session->positions[1].layer, -1);

    // The card's picture: the thumbnail's size, its text inked on the card's colour.
    JOB* card = card_at(renderer, session->positions[0].rect);
    ASSERT_NE(card, nullptr);
    qelconf::render_frame frame{};
    ASSERT_NE(card->get_frame(&frame), 0);
    ASSERT_EQ(frame.kind, qelconf::render_kind_rgb32);
    ASSERT_EQ(frame.rgb.size, 192u << 16 | 144u);
    const QImage picture(frame.rgb.pixels, 192, 144, QImage::Format_RGB32);
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 2u) << "the text is drawn";

    // Two speakers leave: their cards go with them; the one who stays keeps his.
    session->speakers = {7, 0, 0, 0};
    session->position_users[2] = 0;
    session->position_users[3] = 0;
    panes->place(manager, area);
    EXPECT_EQ(drawn_cards(renderer), 1);
    EXPECT_NE(card_at(renderer, session->positions[0].rect), nullptr);

    // The stage's card over the whole area while it shows no video, with the videos' layer, under
    // the speakers' cards; gone once a video is shown there.
    panes->place_stage(area);
    JOB* stage = card_at(renderer, area);
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->get_layer(), 0);
    EXPECT_LT(stage->get_layer(), card_at(renderer, session->positions[0].rect)->get_layer());
    EXPECT_EQ(drawn_cards(renderer), 2);
    panes->place_stage(std::nullopt);
    EXPECT_EQ(drawn_cards(renderer), 1);

    // A card under each video's place, below the videos' layer, shown until the video's first
    // picture covers it; a place without a video has none.
    const UiLib::RECT preview{2, 2, 398, 398};
    const UiLib::RECT share{402, 2, 798, 398};
    panes->place_under_videos({preview, share});
    EXPECT_EQ(drawn_cards(renderer), 3);
    for (const UiLib::RECT& place : {preview, share}) {
        JOB* under = card_at(renderer, place);
        ASSERT_NE(under, nullptr);
        EXPECT_LT(under->get_layer(), 0) << "below the videos";
    }
    panes->place_under_videos({std::nullopt, share});
    EXPECT_EQ(card_at(renderer, preview), nullptr);
    EXPECT_EQ(drawn_cards(renderer), 2);
    panes->place_under_videos({});
    EXPECT_EQ(drawn_cards(renderer), 1);

    // The panes' end takes the cards off the renderer.
    panes.reset();
    EXPECT_TRUE(renderer.jobs.empty());
    manager.Stop();
}

}  // namespace
