// The contact page's history tabs with the chat plug-in's own module (talkpane.dll of the install
// tree) beside the plug-in, over the real bridge against the local service, which holds the
// conversation: the chat tab shows the conversation in the chat plug-in's panel, each choice of
// the tab builds a new panel, one history page lives at a time and leaving the page lets it go.
#include <functional>
#include <peers/loopback/im_history_replies.h>
#include <peers/loopback/im_replies.h>
#include <proto/MsgPayload.pb.h>
#include <uilib/button.h>
#include <uilib/container.h>
#include <uitest/ui_driver.h>

#include "bridge_fixture.h"
#include "homeview/dlg_impl.h"
#include "homeview/dlg_single_panel.h"
#include "interface/event_ids.h"
#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "parlo/types/message.h"
#include "parlo_message_convert/message_utils.h"
#include "winport/module.h"
#include "test_folders.h"

namespace {

using namespace qel::homeview;
namespace ev = qel::kx::events;

constexpr uint32_t kPeer = 20031;

qel::kx::idll* chat_module = nullptr;

// The chat module leaves before the bridge and the global data.
class chat_module_leaves : public ::testing::Environment {
public:
    void TearDown() override {
        if (chat_module) chat_module->on_unregist();
    }
};

// Message "h<n>" of the conversation, n seconds after the epoch, from the peer on odd n.
proto::MessageListItem stored_text(int n) {
    const uint32_t from = n % 2 ? kPeer : bridge_test::kUserId;
    proto::MsgPayload payload;
    payload.set_msg_id("h" + std::to_string(n));
    payload.mutable_from()->set_id(from);
    payload.mutable_from()->set_session_type(1);
    auto* to = payload.add_to();
    to->set_id(from == kPeer ? bridge_test::kUserId : kPeer);
    to->set_session_type(1);
    payload.set_msg_type(proto::MSG_TYPE_RICH_TEXT);
    auto rich = std::make_shared<parlo::types::MessageRichText>();
    rich->items.emplace_back(L"历史消息 " + std::to_wstring(n));
    std::string body;
    parlo::common::MessageUtils::MessageSerializeToProtobufBuffer(body, rich);
    payload.set_content(body);
    return loopback::message_list_item(static_cast<uint64_t>(n) * 1'000'000, payload);
}

void walk(UiLib::CControlUI* control, const std::function<void(UiLib::CControlUI*)>& visit) {
    if (!control) return;
    visit(control);
    if (auto* container = dynamic_cast<UiLib::CContainerUI*>(control))
        for (int i = 0; i < container->GetCount(); ++i) walk(container->GetItemAt(i), visit);
}

class HistoryThroughTheBridge : public HomeBridgeTest {
protected:
    static void SetUpTestSuite() {
        HomeBridgeTest::SetUpTestSuite();
        if (chat_module) return;
        std::string error;
        void* library = winport::load_module(test_folders::dist(L"/bin/talkpane.dll"), &error);
        ASSERT_NE(library, nullptr) << error;
        auto create = reinterpret_cast<qel::kx::f_create_obj_t>(winport::find_symbol(library, "f_create_obj"));
        ASSERT_NE(create, nullptr);
        chat_module = create(0);
        ASSERT_NE(chat_module, nullptr);
        qel::kx::regist_info info;
        info.main = &bridge().bridge.host();
        info.module = chat_module;
        qel::kx::regist_out out;
        ASSERT_TRUE(chat_module->on_regist(&info, &out));
        bridge().bridge.host().add_module(qel::kx::module_ids::talkpane, chat_module);
        ::testing::AddGlobalTestEnvironment(new chat_module_leaves);
        std::vector<proto::MessageListItem> conversation;
        for (int n = 1; n <= 6; ++n) conversation.push_back(stored_text(n));
        bridge().lc.on_request(proto::CID_GetSyncMsg, loopback::history_server(conversation));
    }

    dlg_single_panel& page() {
        return *dynamic_cast<dlg_impl*>(window().GetVirtualWindow(L"right_panel"))->user_page();
    }
    void choose(const wchar_t* option) {
        auto* chosen = dynamic_cast<UiLib::COptionUI*>(page().GetRoot()->FindControl(option));
        ASSERT_NE(chosen, nullptr);
        chosen->Selected(true);
        window().TestWindow::GetPaintManager().UpdateLayout();
    }
    // The chat plug-in's history views in the whole window.
    std::vector<UiLib::CControlUI*> views() {
        std::vector<UiLib::CControlUI*> found;
        walk(window().TestWindow::GetPaintManager().GetRoot(), [&](UiLib::CControlUI* control) {
            if (std::wstring(control->GetClass()) == L"BubbleChat") found.push_back(control);
        });
        return found;
    }
    // The texts shown under `root`.
    static std::vector<std::wstring> texts(UiLib::CControlUI* root) {
        std::vector<std::wstring> found;
        walk(root, [&](UiLib::CControlUI* control) {
            if (!control->GetText().str().empty()) found.push_back(control->GetText().str());
        });
        return found;
    }
    // Hands the chat module the history answers the host recorded, each once, until `done`.
    bool answered(const std::function<bool()>& done) {
        return uitest::pump_until([&] {
            const auto events = bridge().bridge.host().events(ev::EVT_GET_MESSAGE_RECORD_SUCCESS);
            for (; routed_ < events.size(); ++routed_)
                chat_module->on_event(ev::type_service, ev::EVT_GET_MESSAGE_RECORD_SUCCESS, events[routed_].wparam,
                                      events[routed_].lparam, nullptr);
            return done();
        });
    }
    size_t routed_ = 0;
};

TEST_F(HistoryThroughTheBridge, TheChatTabShowsTheConversationInTheChatPlugInsPanelWhileChosen) {
    routed_ = bridge().bridge.host().events(ev::EVT_GET_MESSAGE_RECORD_SUCCESS).size();
    // The chat plug-in shows conversations of users the global data knows.
    qel::glb::iuser_info* peer = nullptr;
    ASSERT_TRUE(data().root->create_user_info(&peer));
    peer->user_id = kPeer;
    peer->nickname->assign(L"赵敏");
    data().user_lst_mgr->put_user(kPeer, peer);
    peer->release();
    home().show_page(std::to_wstring(kPeer).c_str(), page_user);
    choose(L"linkman_opt2");
    ASSERT_EQ(views().size(), 1u) << "the chat plug-in's panel in the chat tab";
    UiLib::CControlUI* first = views().front();
    const auto shows = [&](UiLib::CControlUI* view, const std::wstring& text) {
        const auto found = texts(view);
        return std::find_if(found.begin(), found.end(), [&](const std::wstring& each) {
                   return each.find(text) != std::wstring::npos;
               }) != found.end();
    };
    EXPECT_TRUE(answered([&] { return shows(first, L"历史消息 6"); })) << "the conversation from the service";
    EXPECT_TRUE(shows(first, L"历史消息 1"));

    choose(L"linkman_opt3");
    EXPECT_TRUE(views().empty()) << "the file tab: the chat panel went";
    choose(L"linkman_opt2");
    ASSERT_EQ(views().size(), 1u) << "a new panel, one at a time";
    EXPECT_TRUE(answered([&] { return shows(views().front(), L"历史消息 6"); }));

    home().show_page(L"", page_initial);
    window().TestWindow::GetPaintManager().UpdateLayout();
    EXPECT_TRUE(views().empty()) << "another page: the panel went";
}

}  // namespace
