// Voice and video playback of the conversation view with a recording player stand-in offered as
// "idll.player.dll": one voice animates at a time, the voice-message engine for ".vmsg" files,
// received messages marked heard once through the bridge, own ones never.
#include <fstream>
#include <gtest/gtest.h>

#include "chat_view_fixture.h"
#include "fake_host.h"
#include "interface/player_interface.h"
#include "recording_modules.h"
#include "talkpane/richtext/media_items.h"
#include "temp_folder.h"

namespace {

using namespace UiLib;
using namespace UiLib::RichUI;

// The test compares the noted calls as one ordered list, so a note added to any method here
// changes the expected sequence. The two queries and forget_callback note nothing, which leaves
// the view free to call them as often as it likes.
class recording_player : public test_modules::recorder<qel::player::player_interface> {
public:
    bool show_video(const wchar_t* msg_id, const wchar_t* path, bool) override {
        note(std::wstring(L"show_video ") + msg_id + L" " + path);
        return true;
    }
    bool play_file(const wchar_t* path, qel::player::IPlayEventCallback*) override {
        note(std::wstring(L"play_file ") + path);
        return true;
    }
    void pause() override { note(L"pause"); }
    void stop() override { note(L"stop"); }
    void run() override { note(L"run"); }
    bool vmsg_play(const wchar_t* path, qel::player::IPlayEventCallback*) override {
        note(std::wstring(L"vmsg_play ") + path);
        return true;
    }
    void vmsg_stop() override { note(L"vmsg_stop"); }
    // Stays false even straight after vmsg_play, so a row that reports IsPlaying cannot have it
    // from this answer.
    bool vmsg_is_playing() override { return false; }
    int vmsg_get_duration(const wchar_t*) override { return 0; }
    void forget_callback(qel::player::IPlayEventCallback*) override {}
};

class marking_im : public view_test::view_im {
public:
    // An id never written reads as an empty string, and operator[] leaves an empty entry behind. A
    // key in extend is therefore no proof of a write; stored is.
    std::string GetExtendDataById(const std::wstring& msg_id) override { return extend[msg_id]; }
    // Adds one entry for each write, so a message marked twice would show up twice in stored.
    uint32_t UpdateExtendDataAsync(const std::wstring& msg_id, const std::string& data) override {
        extend[msg_id] = data;
        stored.push_back(msg_id);
        return 1;
    }
    std::map<std::wstring, std::string> extend;
    std::vector<std::wstring> stored;
};

class Playback : public view_test::ClockedViewWindow<marking_im> {
protected:
    void SetUp() override {
        ClockedViewWindow::SetUp();
        // Answers for exactly one module and interface pair. The cast to interface_base comes
        // before the pointer is stored through void**, because the type is lost there and no base
        // adjustment could follow.
        host_.set_finder([this](void** out, const std::wstring& module, const std::wstring& name) {
            if (module != L"idll.player.dll" || name != L"player_interface") return false;
            *out = static_cast<qel::kx::interface_base*>(&player_);
            return true;
        });
        wanted_.host = &host_;
        // Ends the old scope before the new one starts. With the assignment alone, make_unique
        // would build the new scope while the old one still stood, and the old one would be
        // destroyed last.
        scope_.reset();
        scope_ = std::make_unique<services_scope>(wanted_);
        chat = new CBubbleChatCtl;
        window->find<CContainerUI>(L"root")->Add(chat);
        chat->SetChatSession(0, L"7");
        chat->AskPlayer();
        layout();
    }
    CVoiceItem* voice(const std::wstring& id, const std::string& file, bool own) {
        // The temporary stream closes at the end of this statement, so the file is on disk before
        // the packet naming it is inserted.
        std::ofstream(folder_.path() / file) << "x";
        auto packet = std::make_shared<qel::talkpane::packet_audio_offline>();
        packet->MsgId = id;
        packet->SessionId = L"7";
        packet->MsgTime = static_cast<int64_t>(base_);
        packet->AudioUrl = folder_.wide(file);
        packet->Duration = 3;
        chat->InsertMessage(packet, own, true, false, true, false);
        layout();
        // Gives nullptr when the inserted row is missing or is no voice row, hence the asserts in
        // the tests.
        return dynamic_cast<CVoiceItem*>(FindMsgItem(*chat, id));
    }
    void click(CVoiceItem* item) {
        RichItemNotify notify;
        notify.sender = item;
        notify.action = 0;
        notify.hit_kind = 1;
        notify.data = item->m_sData;
        chat->OnItemEvent(notify);
    }

    TempFolder folder_;
    fake_host host_;
    recording_player player_;
    CBubbleChatCtl* chat = nullptr;
};

TEST_F(Playback, StartingBStopsAMarksBReadOnceAndVmsgUsesItsEngine) {
    CVoiceItem* a = voice(L"a", "a.amr", false);
    CVoiceItem* b = voice(L"b", "b.vmsg", false);
    ASSERT_TRUE(a && b);
    click(a);
    EXPECT_TRUE(a->IsPlaying());
    click(b);
    EXPECT_FALSE(a->IsPlaying()) << "A stops";
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_EQ(b->m_nReadState, voice_read_done);
    click(b);
    EXPECT_FALSE(b->IsPlaying()) << "a click on the playing one stops it";
    // Starts b a second time. It is already marked as heard, so stored below still holds b once.
    click(b);
    // Each start first stops the other engine. Click one on a gives vmsg_stop and play_file, click
    // two on b gives stop and vmsg_play, click three is the lone vmsg_stop, and click four repeats
    // the pair of click two.
    EXPECT_EQ(player_.calls, (std::vector<std::wstring>{L"vmsg_stop", L"play_file " + folder_.wide("a.amr"), L"stop",
                                                        L"vmsg_play " + folder_.wide("b.vmsg"), L"vmsg_stop", L"stop",
                                                        L"vmsg_play " + folder_.wide("b.vmsg")}));
    EXPECT_EQ(im_.stored, (std::vector<std::wstring>{L"a", L"b"})) << "each received message marked once";
    EXPECT_NE(im_.extend[L"b"].find("\"IsRead\":true"), std::string::npos);
    // Called directly in place of the player's report; b is playing here only because of the
    // fourth click.
    chat->OnPlayEnd();
    EXPECT_FALSE(b->IsPlaying());
}

TEST_F(Playback, AnOwnVoiceIsNeverMarkedRead) {
    CVoiceItem* mine = voice(L"mine", "m.amr", true);
    ASSERT_NE(mine, nullptr);
    click(mine);
    EXPECT_TRUE(im_.stored.empty());
}

}  // namespace
