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
            player_->stop();
            player_->release();
        }
        if (window_) window_->Close();
        window_.reset();
        PluginTest::TearDown();
        unsetenv("QEL_SOUND");
        unsetenv("QEL_SOUND_OUT");
    }
    // A second conversation beside the first, in the same window.
    CBubbleChatCtl* open_second_view() {
        auto* view = new CBubbleChatCtl;
        window_->find<CContainerUI>(L"Cntcefmsgout")->Add(view);
        view->SetChatSession(0, L"8");
        return view;
    }
    // The user's own voice message of `path`, clicked in the view.
    CVoiceItem* play(const std::string& path) { return play(*view_, L"7", path); }
    CVoiceItem* play(CBubbleChatCtl& view, const std::wstring& session, const std::string& path) {
        auto packet = std::make_shared<qel::talkpane::packet_audio_offline>();
        packet->MsgId = L"voice" + session + L"." + std::to_wstring(++messages_);
        packet->SessionId = session;
        packet->MsgTime = 1;
        packet->AudioUrl = widen(path);
        packet->Duration = 30;
        EXPECT_TRUE(view.InsertMessage(packet, true, true, false, true, false));
        window_->GetPaintManager().UpdateLayout();
        auto* item = dynamic_cast<CVoiceItem*>(FindMsgItem(view, packet->MsgId));
        if (!item) return nullptr;
        const RECT bubble = item->GetBubbleRect();
        uitest::click_at(*window_, {(bubble.left + bubble.right) / 2, (bubble.top + bubble.bottom) / 2});
        return item;
    }

    uitest::TimerScale timers_{0.02};
    int messages_ = 0;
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

// Two conversations, each with its player object: a phone's voice file (not ".vmsg") plays
// through the shared audio graph in the first while the second closes, and its bubble stops
// animating at the file's end; a voice clicked in the second ends the first's, its bubble too.
TEST_F(VoiceWhileClosing, AnotherConversationClosingOrPlayingLeavesNoBubbleAnimatingForGood) {
    const std::string amr = folder_.path() / "phone.amr";
    ASSERT_TRUE(fixtures::make_amr_tone(amr, 0.5, 440));
    CBubbleChatCtl* second = open_second_view();
    CVoiceItem* item = play(amr);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->IsPlaying()) << "the click started it";
    window_->find<CContainerUI>(L"Cntcefmsgout")->Remove(second);
    EXPECT_TRUE(uitest::pump_until([&] { return !item->IsPlaying(); })) << "the file's end reached its bubble";

    const std::string voice = folder_.path() / "long.vmsg";
    ASSERT_TRUE(make_voice_message(voice, 30));
    const std::string long_amr = folder_.path() / "long.amr";
    ASSERT_TRUE(fixtures::make_amr_tone(long_amr, 30, 440));
    for (const std::string& other_file : {voice, long_amr}) {
        second = open_second_view();
        item = play(long_amr);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->IsPlaying());
        CVoiceItem* other = play(*second, L"8", other_file);
        ASSERT_NE(other, nullptr);
        EXPECT_TRUE(other->IsPlaying()) << other_file;
        EXPECT_FALSE(item->IsPlaying()) << "the second conversation's voice ended the first's: " << other_file;
        window_->find<CContainerUI>(L"Cntcefmsgout")->Remove(second);
        EXPECT_FALSE(player_->vmsg_is_playing()) << "the second's voice stopped with its conversation";
    }
}

}  // namespace
