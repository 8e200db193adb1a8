// A conversation closed while its voice message plays, with the real player module of the install
// tree: the play library's voice-message object on the file speaker, its end timer scaled.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <uitest/ui_driver.h>

#include "interface/module_ids.h"
#include "interface/player_interface.h"
#include "plugin_fixture.h"
#include "skin_window.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/media_items.h"
#include "voice_files.h"

namespace {

using namespace UiLib;
using namespace UiLib::RichUI;

// A voice-message file: Opus audio under the ".vmsg" name the view plays with the voice-message
// engine (ffmpeg names its output format by the extension, so it writes ".opus" first).
bool make_voice_message(const std::filesystem::path& path, double seconds) {
    std::filesystem::path written = path;
    written.replace_extension(".opus");
    if (!fixtures::make_opus_tone(written.string(), seconds, 440)) return false;
    std::error_code error;
    std::filesystem::rename(written, path, error);
    return !error;
}

struct end_counter final : qel::player::IPlayEventCallback {
    void OnPlayEnd() override { ++ends; }
    int ends = 0;
};

class VoiceWhileClosing : public PluginTest {
protected:
    void SetUp() override {
        setenv("QEL_SOUND", "file", 1);
        setenv("QEL_SOUND_OUT", (folder_.path() / "speaker.wav").c_str(), 1);
        PluginTest::SetUp();
        ASSERT_TRUE(stores_->load("player.dll", qel::kx::module_ids::player));
        void* found = nullptr;
        ASSERT_TRUE(host_.query_interface_ex(&found, qel::kx::module_ids::player,
                                             qel::kx::interface_names::player_interface));
        player_ = static_cast<qel::player::player_interface*>(found);
        window_ = std::make_unique<SkinWindow>(
            L"<Window size=\"500,400\"><VerticalLayout name=\"Cntcefmsgout\"/></Window>");
        window_->open();
        view_ = new CBubbleChatCtl;
        window_->find<CContainerUI>(L"Cntcefmsgout")->Add(view_);
        view_->SetChatSession(0, L"7");
    }
    void TearDown() override {
        if (player_) {
            player_->vmsg_stop();
            player_->release();
        }
        if (window_) window_->Close();
        window_.reset();
        PluginTest::TearDown();
        unsetenv("QEL_SOUND");
        unsetenv("QEL_SOUND_OUT");
    }
    // The user's own voice message of `path`, clicked in the view.
    CVoiceItem* play(const std::string& path) {
        auto packet = std::make_shared<qel::talkpane::packet_audio_offline>();
        packet->MsgId = L"voice";
        packet->SessionId = L"7";
        packet->MsgTime = 1;
        packet->AudioUrl = widen(path);
        packet->Duration = 30;
        EXPECT_TRUE(view_->InsertMessage(packet, true, true, false, true, false));
        window_->GetPaintManager().UpdateLayout();
        auto* item = dynamic_cast<CVoiceItem*>(FindMsgItem(*view_, L"voice"));
        if (!item) return nullptr;
        const RECT bubble = item->GetBubbleRect();
        uitest::click_at(*window_, {(bubble.left + bubble.right) / 2, (bubble.top + bubble.bottom) / 2});
        return item;
    }

    uitest::TimerScale timers_{0.02};
    qel::player::player_interface* player_ = nullptr;
    std::unique_ptr<SkinWindow> window_;
    CBubbleChatCtl* view_ = nullptr;
};

TEST_F(VoiceWhileClosing, TheVoiceStopsWithItsViewAndTheNextPlaybackEndsAsUsual) {
    const std::string voice = folder_.path() / "long.vmsg";
    const std::string next = folder_.path() / "short.vmsg";
    ASSERT_TRUE(make_voice_message(voice, 30));
    ASSERT_TRUE(make_voice_message(next, 0.3));
    CVoiceItem* item = play(voice);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->IsPlaying()) << "the click started it";
    ASSERT_TRUE(player_->vmsg_is_playing());

    window_->find<CContainerUI>(L"Cntcefmsgout")->Remove(view_);
    view_ = nullptr;
    EXPECT_FALSE(player_->vmsg_is_playing()) << "the voice stops with its conversation";

    // Every end the player delivers from now on goes to this playback's callback alone.
    end_counter after;
    ASSERT_TRUE(player_->vmsg_play(widen(next).c_str(), &after));
    EXPECT_TRUE(uitest::pump_until([&] { return after.ends == 1; }));
}

}  // namespace
