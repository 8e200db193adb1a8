#include <fstream>
#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/pub/chat_message.h"
#include "interface/pub/message_record_results.h"
#include "player/window_player.h"
#include "sndio/wav_io.h"
#include "player_fixture.h"
#include "uilib/language.h"
#include "uilib/paint_manager.h"
#include "uitest/ui_driver.h"
#include "voice_files.h"

namespace {

UiLib::CWindowWnd* player_window() {
    UiLib::HWND found = UiLib::FindWindow(L"window_player_background");
    return found ? UiLib::CWindowWnd::FromHandle(found) : nullptr;
}

class VideoMessages : public PlayerTest {
protected:
    VideoMessages() {
        UiLib::CPaintManagerUI::SetResourcePath(QEL_DIST_DIR L"/data/skins/");
        UiLib::CLanguageUI::SetLanguagePath(QEL_SOURCE_DIR L"/resources/language/", L"2052");
        EXPECT_TRUE(fixtures::make_bars_mp4(video, 3, 320, 180));
    }
    ~VideoMessages() override {
        if (UiLib::CWindowWnd* window = player_window()) window->Close();
        uitest::pump_until([] { return player_window() == nullptr; });
    }

    // The recall notice of message `id` as the bridge pushes it, handed to the module.
    void recall_notice(const std::wstring& id) {
        auto* notice = new qel::pub::ChatMessageImpl;
        notice->message = std::make_shared<parlo::types::MessageItem>(id, 1, parlo::types::SessionType::Unknown, 2, 0,
                                                                       parlo::types::MessageType::MSG_TYPE_LINK);
        qel::kx::event_param param;
        param.obj1 = notice;
        plugin->on_event(0, qel::kx::events::EVT_MESSAGE_RECALLED, reinterpret_cast<intptr_t>(notice), 0, &param);
    }
    void recall_result(const std::wstring& id) {
        auto* result = new qel::pub::RevokeMessageImpl;
        result->msgId = id;
        qel::kx::event_param param;
        param.obj1 = result;
        plugin->on_event(0, qel::kx::events::EVT_RECALL_MESSAGE_RESULT, 0, reinterpret_cast<intptr_t>(result), &param);
    }

    const std::string video = folder / "bars.mp4";
};

TEST_F(VideoMessages, ShowVideoOpensTheWindowAndTheBarsAppear) {
    ASSERT_TRUE(player->show_video(L"m1", widen(video).c_str(), false));
    UiLib::CWindowWnd* window = player_window();
    ASSERT_NE(window, nullptr);
    QImage grab;
    // The first bar is light grey, the last of the top row blue.
    EXPECT_TRUE(uitest::pump_until([&] {
        grab = uitest::grab(*window);
        if (grab.width() < 320) return false;
        const QColor first = grab.pixelColor(grab.width() / 14, grab.height() / 3);
        const QColor last = grab.pixelColor(grab.width() * 13 / 14, grab.height() / 3);
        return first.red() > 150 && first.green() > 150 && first.blue() > 150 && last.blue() > 150 &&
               last.red() < 80 && last.green() < 80;
    }));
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
        uitest::pump_for(100);
        EXPECT_EQ(player_window() == nullptr, c.closes) << c.name;
    }
}

TEST_F(VideoMessages, WithLoopTheVideoRestartsAfterItsEndAndWithoutItStaysOpenAtItsEnd) {
    const std::string short_video = folder / "short.mp4";
    ASSERT_TRUE(fixtures::make_bars_mp4(short_video, 0.4, 160, 90));
    for (bool loop : {true, false}) {
        end_counter ends;
        auto& window = qel::player::window_player_background::instance();
        ASSERT_TRUE(window.show(L"m1", widen(short_video).c_str(), loop, &ends)) << loop;
        ASSERT_TRUE(uitest::pump_until([&] { return ends.ends == 1; })) << loop;
        if (loop) {
            // Waits for the second end, not a fixed time: a late look at the first would see a third.
            EXPECT_TRUE(uitest::pump_until([&] { return ends.ends >= 2; })) << "a loop plays again after its end";
        } else {
            uitest::pump_for(700);
            EXPECT_EQ(ends.ends, 1) << "without a loop the video ends once";
        }
        EXPECT_NE(player_window(), nullptr) << "the window stays open at the end";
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
    EXPECT_GE(out->size(), 48000u * 3 / 4);
    EXPECT_NEAR(fixtures::tone_frequency(*out, 48000), 440, 15);
}

TEST_F(VideoMessages, EscInEitherWindowTheCloseButtonAndADoubleClickOnTheTitleCloseBoth) {
    enum class way { esc_background, esc_foreground, close_button, title_double_click };
    for (way how : {way::esc_background, way::esc_foreground, way::close_button, way::title_double_click}) {
        ASSERT_TRUE(player->show_video(L"m1", widen(video).c_str(), false));
        auto* background = player_window();
        auto* foreground = dynamic_cast<UiLib::WindowImplBase*>(
            UiLib::CWindowWnd::FromHandle(UiLib::FindWindow(L"window_player_foreground")));
        ASSERT_TRUE(background && foreground);
        if (how == way::esc_background) uitest::press_key(*background, Qt::Key_Escape);
        if (how == way::esc_foreground) uitest::press_key(*foreground, Qt::Key_Escape);
        if (how == way::close_button) {
            uitest::pump_for(50);
            ASSERT_TRUE(uitest::click(*foreground, foreground->GetPaintManager(), L"btnSysClose"));
        }
        if (how == way::title_double_click) {
            uitest::pump_for(50);
            uitest::double_click_at(*foreground, {40, 16});
        }
        EXPECT_TRUE(uitest::pump_until([] {
            return player_window() == nullptr && !UiLib::FindWindow(L"window_player_foreground");
        })) << static_cast<int>(how);
    }
}

TEST_F(VideoMessages, AFileWithoutVideoStillShowsTheWindowAndFails) {
    const std::string text = folder / "note.mp4";
    std::ofstream(text) << "not a video";
    EXPECT_FALSE(player->show_video(L"m1", widen(text).c_str(), false));
    EXPECT_NE(player_window(), nullptr);
}

}  // namespace
