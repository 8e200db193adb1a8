// The conversation view with the real global data: the first recall's hint is shown once and
// the setting saved, and a received online file's relative path stays inside the receive folder.
#include <gtest/gtest.h>

#include "interface/ipemo_op.h"
#include "plugin_fixture.h"
#include "talkpane/data_manager.h"
#include "talkpane/plugin_services.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/info_card_items.h"

namespace {

using namespace UiLib;
using namespace UiLib::RichUI;
using qel::talkpane::services;

class ViewGlobalData : public PluginTest {
protected:
    qel::glb::icfg_mgr& settings() { return *services().global_data->cfg_mgr.get(); }
    // Copies the value under the lock and returns the copy, so the caller holds no lock when it
    // compares.
    int32_t first_revoke() {
        settings().lock();
        const int32_t value = settings().first_revoke_msg;
        settings().unlock();
        return value;
    }
};

TEST_F(ViewGlobalData, TheFirstRecallShowsItsHintOnceAndClearsTheSetting) {
    // Makes sure the setting starts at 1; otherwise the later check for 0 would prove nothing.
    ASSERT_EQ(first_revoke(), 1);
    CBubbleChatCtl chat;
    chat.SetChatSession(0, L"7");
    // No message with this id was inserted, so the call takes the path where there is nothing to
    // recall.
    chat.do_revoke_msg(L"not-cached");
    EXPECT_EQ(first_revoke(), 0) << "cleared even when nothing is sent";
    EXPECT_EQ(host_.log.count(L"CBubbleChatCtl::do_revoke_msg(const CString& msgid) query msgid=not-cached"), 1);
}

TEST_F(ViewGlobalData, AReceivedOnlineFilesRelativePathStaysInTheReceiveFolder) {
    // Ends with a slash, so the expected path is plain concatenation with the relative one.
    const std::wstring folder = folder_.wide("recv/");
    settings().lock();
    settings().file_trans_path->assign(folder.c_str());
    settings().unlock();
    CBubbleChatCtl chat(1, 0);
    chat.SetChatSession(0, L"7");
    struct Case {
        const wchar_t* path;
        std::wstring local;
    };
    // The first path stays inside and is joined to the folder. The second climbs out at once. The
    // third enters docs, returns to the folder and then leaves it, so checking only the start of
    // the path would not catch it. Both must give an empty local path.
    for (const Case& c : {Case{L"docs/a.txt", folder + L"docs/a.txt"}, Case{L"../../etc/passwd", L""},
                          Case{L"docs/../../x", L""}}) {
        // Each case reuses the id "f", so the earlier card has to go before the next lookup.
        chat.ClearView();
        auto file = std::make_shared<qel::talkpane::packet_online_file>();
        file->MsgId = L"f";
        file->SessionId = L"7";
        file->OnlineState = 107;
        file->SrcFileName = c.path;
        ASSERT_TRUE(chat.InsertMessage(file, false, true, true, true, false));
        auto* card = dynamic_cast<CFileRichItem*>(FindMsgItem(chat, L"f"));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->m_sLocalPath, c.local) << c.path;
    }
}

}  // namespace
