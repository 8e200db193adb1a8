/*
 * Drives the video-message window through the module's interface, its recall events and real key
 * and mouse input, and judges it by grabs of its pixels, by counted play ends and by the sound
 * file the speaker writes. Generated clips of colour bars serve as videos, so a few sampled pixels
 * tell whether a picture is up. Opening, closing and playing finish only while UI events are
 * pumped, so the tests wait on conditions with pump_until. The window is looked up by class name
 * across the process, so a test has to end with it gone or the next would find it.
 */
#include <fstream>
#include <gtest/gtest.h>

#include <QImage>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iterator>
#include <memory>

#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/pub/chat_message.h"
#include "interface/pub/message_record_results.h"
#include "player/window_player.h"
#include "sndio/wav_io.h"
#include "player_fixture.h"
#include "uilib/language.h"
#include "uilib/no_picture_card.h"
#include "uilib/paint_manager.h"
#include "uitest/ui_driver.h"
#include "voice_files.h"
#include "test_folders.h"

namespace {

// Looks the window up afresh at each call and gives null once it is gone, which is how the tests
// see that a close has finished; a pointer kept from before the close would not tell.
UiLib::CWindowWnd* player_window() {
    UiLib::HWND found = UiLib::FindWindow(L"window_player_background");
    return found ? UiLib::CWindowWnd::FromHandle(found) : nullptr;
}

// Adds the skin, the language and a clip to the registered module, and leaves no window behind
// after a test.
class VideoMessages : public PlayerTest {
protected:
    VideoMessages() {
        UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
        UiLib::CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language/"), L"2052");
        EXPECT_TRUE(fixtures::make_bars_mp4(video, 3, 320, 180));
    }
    // Runs before the base destructor releases the module, so the window is closed and its closing
    // pumped while the module still exists. A test that closed the window itself passes straight
    // through.
    ~VideoMessages() override {
        if (UiLib::CWindowWnd* window = player_window()) window->Close();
        EXPECT_TRUE(uitest::pump_until([] { return player_window() == nullptr; }));
    }

    // The recall notice of message `id` as the bridge pushes it, handed to the module.
    void recall_notice(const std::wstring& id) {
        // Not deleted here: the module releases the interfaces of a payload it is handed, so the
        // notice must be a heap object of its own for each call.
        auto* notice = new qel::pub::ChatMessageImpl;
        notice->message = std::make_shared<parlo::types::MessageItem>(id, 1, parlo::types::SessionType::Unknown, 2, 0,
                                                                       parlo::types::MessageType::MSG_TYPE_LINK);
        qel::kx::event_param param;
        param.obj1 = notice;
        plugin->on_event(0, qel::kx::events::EVT_MESSAGE_RECALLED, 0, 0, &param);
    }
    void recall_result(const std::wstring& id) {
        auto* result = new qel::pub::RevokeMessageImpl;
        result->msgId = id;
        qel::kx::event_param param;
        param.obj1 = result;
        // The result travels twice, as lparam and as the payload's obj1, but it is one object and
        // is released through the payload.
        plugin->on_event(0, qel::kx::events::EVT_RECALL_MESSAGE_RESULT, 0, reinterpret_cast<intptr_t>(result), &param);
    }

    const std::string video = folder / "bars.mp4";
};

// The window's grab shows the bars: the first light grey, the last of the top row blue.
bool shows_bars(UiLib::CWindowWnd& window) {
    // A picture of 320 by 180 is sampled at (22, 60) and (297, 60), the middles of the first and
    // the seventh of seven equal columns, a third of the way down. A grab narrower than the clip
    // is refused first, as the window has not taken the video's size yet.
    const QImage grab = uitest::grab(window);
    if (grab.width() < 320) return false;
    const QColor first = grab.pixelColor(grab.width() / 14, grab.height() / 3);
    const QColor last = grab.pixelColor(grab.width() * 13 / 14, grab.height() / 3);
    return first.red() > 150 && first.green() > 150 && first.blue() > 150 && last.blue() > 150 && last.red() < 80 &&
           last.green() < 80;
}

TEST_F(VideoMessages, ShowVideoOpensTheWindowAndTheBarsAppear) {
    ASSERT_TRUE(player->show_video(L"m1", widen(video).c_str(), false));
    UiLib::CWindowWnd* window = player_window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(uitest::pump_until([&] { return shows_bars(*window); }));
    // A second message while the window is open succeeds and keeps the same window object; an
    // empty path is refused even then.
    EXPECT_TRUE(player->show_video(L"m2", widen(video).c_str(), false)) << "an open window goes on";
    EXPECT_EQ(player_window(), window);
    EXPECT_FALSE(player->show_video(L"m3", L"", false));
}

TEST_F(VideoMessages, ARecallOfTheShownMessageClosesTheWindowAndOfAnotherLeavesIt) {
    struct recall_case {
        const char* name;
        bool result;  // 24231, else 24232
        const wchar_t* id;
        bool closes;
    };
    // The two that leave the window open come first, so both act on the window of the first round.
    // The third closes it, and the fourth has to open a new one.
    const recall_case cases[] = {
        {"recall of another message", false, L"other", false},
        {"recall result of another message", true, L"other", false},
        {"recall of the shown message", false, L"m1", true},
        {"recall result of the shown message", true, L"m1", true},
    };
    for (const recall_case& c : cases) {
        if (!player_window()) {
            ASSERT_TRUE(player->show_video(L"m1", widen(video).c_str(), true)) << c.name;
        }
        c.result ? recall_result(c.id) : recall_notice(c.id);
        if (c.closes) {
            EXPECT_TRUE(uitest::pump_until([] { return player_window() == nullptr; })) << c.name;
        } else {
            // Sentinel: a close the recall asked for is posted before this marker.
            ASSERT_TRUE(uitest::pump_posted()) << c.name;
            EXPECT_NE(player_window(), nullptr) << c.name;
        }
    }
}

TEST_F(VideoMessages, WithLoopTheVideoRestartsAfterItsEndAndWithoutItStaysOpenAtItsEnd) {
    const std::string short_video = folder / "short.mp4";
    ASSERT_TRUE(fixtures::make_bars_mp4(short_video, 0.4, 160, 90));
    for (bool loop : {true, false}) {
        end_counter ends;
        // Goes to the window itself because show_video takes no callback for the end of play.
        auto& window = qel::player::window_player_background::instance();
        ASSERT_TRUE(window.show(L"m1", widen(short_video).c_str(), loop, &ends)) << loop;
        ASSERT_TRUE(uitest::pump_until([&] { return ends.ends == 1; })) << loop;
        if (loop) {
            // Waits for the second end, not a fixed time: a late look at the first would see a third.
            EXPECT_TRUE(uitest::pump_until([&] { return ends.ends >= 2; })) << "a loop plays again after its end";
            // The second end proves a whole second play, so the count of plays must have reached
            // two by then.
            EXPECT_GE(window.plays(), 2);
        } else {
            // Sentinel: a restart comes from the end's handler, or is posted behind it; its own
            // end would come only a whole play later.
            ASSERT_TRUE(uitest::pump_posted());
            EXPECT_EQ(window.plays(), 1) << "without a loop the video plays once";
            EXPECT_EQ(ends.ends, 1) << "and ends once";
        }
        EXPECT_NE(player_window(), nullptr) << "the window stays open at the end";
        // The window was given the address of this round's counter, so it has to be gone before
        // the counter leaves scope and the next round starts.
        window.close_window();
        ASSERT_TRUE(uitest::pump_until([] { return player_window() == nullptr; }));
    }
}

TEST_F(VideoMessages, TheMessagesSoundPlaysWithItsVideo) {
    const std::string short_video = folder / "short.mp4";
    ASSERT_TRUE(fixtures::make_bars_mp4(short_video, 1, 160, 90));
    end_counter ends;
    auto& window = qel::player::window_player_background::instance();
    ASSERT_TRUE(window.show(L"m1", widen(short_video).c_str(), false, &ends));
    ASSERT_TRUE(uitest::pump_until([&] { return ends.ends == 1; }));
    window.close_window();
    ASSERT_TRUE(uitest::pump_until([] { return player_window() == nullptr; }));
    const std::optional<std::vector<int16_t>> out = sndio::read_mono16(speaker, 48000);
    ASSERT_TRUE(out) << "the speaker wrote nothing";
    // One second at 48000 samples a second is 48000 samples; 36000 are enough, which leaves a
    // quarter of a second for sound missing at either end.
    EXPECT_GE(out->size(), 48000u * 3 / 4);
    // The clip's tone must come out between 425 and 455 Hz, so sound at a wrong speed or plain
    // noise does not pass for it.
    EXPECT_NEAR(fixtures::tone_frequency(*out, 48000), 440, 15);
}

TEST_F(VideoMessages, EscInEitherWindowTheCloseButtonAndADoubleClickOnTheTitleCloseBoth) {
    enum class way { esc_background, esc_foreground, close_button, title_double_click };
    // Each way starts from a newly opened pair of windows, since the round before closed both.
    for (way how : {way::esc_background, way::esc_foreground, way::close_button, way::title_double_click}) {
        ASSERT_TRUE(player->show_video(L"m1", widen(video).c_str(), false));
        auto* background = player_window();
        auto* foreground = dynamic_cast<UiLib::WindowImplBase*>(
            UiLib::CWindowWnd::FromHandle(UiLib::FindWindow(L"window_player_foreground")));
        ASSERT_TRUE(background && foreground);
        // The window at the video's size, the close button where it stays.
        ASSERT_TRUE(uitest::pump_until([&] { return shows_bars(*background); }));
        if (how == way::esc_background) uitest::press_key(*background, Qt::Key_Escape);
        if (how == way::esc_foreground) uitest::press_key(*foreground, Qt::Key_Escape);
        if (how == way::close_button) {
            ASSERT_TRUE(uitest::click(*foreground, foreground->GetPaintManager(), L"btnSysClose"));
        }
        if (how == way::title_double_click) uitest::double_click_at(*foreground, {40, 16});
        // Both windows are looked for, because a close that reached only the one it was given to
        // would leave the other on screen.
        EXPECT_TRUE(uitest::pump_until([] {
            return player_window() == nullptr && !UiLib::FindWindow(L"window_player_foreground");
        })) << static_cast<int>(how);
    }
}

// A file without video: the window shows the no-picture card, its colour and its words at the
// centre, never black.
TEST_F(VideoMessages, AFileWithoutVideoStillShowsTheWindowAndAMissingOneFails) {
    const std::string text = folder / "note.mp4";
    std::ofstream(text) << "not a video";
    EXPECT_TRUE(player->show_video(L"m1", widen(text).c_str(), false)) << "found out later, off the UI thread";
    ASSERT_NE(player_window(), nullptr);
    QImage shown;
    // Counts light pixels in the 20 rows around the middle, where the card's words stand. It reads
    // the grab through a reference, so each call judges the latest one.
    const auto light_across_the_middle = [&] {
        int light = 0;
        for (int y = shown.height() / 2 - 10; y < shown.height() / 2 + 10; ++y)
            for (int x = 0; x < shown.width(); ++x) light += qGray(shown.pixel(x, y)) > 150;
        return light;
    };
    EXPECT_TRUE(uitest::pump_until([&] {
        shown = uitest::grab(*player_window()).convertToFormat(QImage::Format_RGB32);
        // The null check comes first because an empty image has no pixel to read. The mask drops
        // the alpha byte, so only the colour is compared, near the lower left corner and away from
        // the words; more than 40 light pixels must then stand in the middle.
        return !shown.isNull() && (shown.pixel(20, shown.height() - 20) & 0xFFFFFF) == (UiLib::NoPictureCard::colour & 0xFFFFFF) &&
               light_across_the_middle() > 40;
    })) << "the window without a picture: " << std::hex << (shown.isNull() ? 0u : shown.pixel(20, shown.height() - 20));
    player_window()->Close();
    ASSERT_TRUE(uitest::pump_until([] { return player_window() == nullptr; }));
    // Unlike the text file, a missing one is reported by the call itself, yet the window opens all
    // the same.
    EXPECT_FALSE(player->show_video(L"m1", widen(folder / "missing.mp4").c_str(), false));
    EXPECT_NE(player_window(), nullptr);
}

// A video whose decoder gets no data (a named pipe the test holds open, written only once the
// call returned): the window shows at once, and the video written afterwards plays in it.
class StalledVideo : public VideoMessages {
protected:
    StalledVideo() {
        // A pipe cannot be sought in, so this clip has to be playable from front to back.
        EXPECT_TRUE(fixtures::make_streamable_bars_mp4(streamable, 1, 320, 180));
        EXPECT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        // Read and write, so that neither this open nor the player's waits for the other end.
        writer = open(pipe.c_str(), O_RDWR);
        EXPECT_GE(writer, 0);
    }
    // Runs before the base destructor, so the pipe's writing end is closed before the window is
    // closed and waited for.
    ~StalledVideo() override { close_writer(); }

    // May be called twice, as when a test closes the pipe and the destructor follows: the -1 keeps
    // the second call from closing a descriptor number that may by then belong to something else.
    void close_writer() {
        if (writer >= 0) close(writer);
        writer = -1;
    }

    const std::string streamable = folder / "streamable.mp4";
    const std::string pipe = folder / "stalled.mp4";
    int writer = -1;
};

TEST_F(StalledVideo, TheWindowShowsBeforeTheFirstByteAndTheVideoWrittenAfterwardsPlays) {
    ASSERT_TRUE(player->show_video(L"m1", widen(pipe).c_str(), false));
    UiLib::CWindowWnd* window = player_window();
    ASSERT_NE(window, nullptr);
    std::ifstream in(streamable, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The write blocks while the pipe is full, so a clip larger than the pipe's buffer gets
    // through only if the player is reading at the other end.
    ASSERT_EQ(write(writer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // With the last writing end closed, the reader gets an end of file after the clip's bytes
    // instead of waiting for more.
    close_writer();
    EXPECT_TRUE(uitest::pump_until([&] { return shows_bars(*window); }));
}

TEST_F(StalledVideo, ClosingTheWindowDoesNotWaitForTheSilentPipe) {
    ASSERT_TRUE(player->show_video(L"m1", widen(pipe).c_str(), false));
    // The test still holds the writing end and has written nothing, so a close that waited for the
    // reader to finish would never return. The ordinary clip afterwards shows that the abandoned
    // play does not block the next one.
    player_window()->Close();
    ASSERT_TRUE(uitest::pump_until([] { return player_window() == nullptr; }));
    ASSERT_TRUE(player->show_video(L"m2", widen(video).c_str(), false));
    EXPECT_TRUE(uitest::pump_until([&] { return shows_bars(*player_window()); }));
}

}  // namespace
