// The conversation frame of the real chat window with its toolbars, side panel and talk state.
#include <filesystem>
#include <fstream>
#include <uilib/container.h>
#include <uilib/language.h>
#include <uilib/rich_edit.h>
#include <uilib/window_impl_base.h>

#include "interface/event_ids.h"
#include "panel_fixture.h"
#include "talkpane/event_router.h"
#include "talkpane/frame_chat.h"
#include "talkpane/local_events.h"
#include "talkpane/panel_toolbar_top.h"
#include "talkpane/panel_tribe_right.h"
#include "view_rows.h"
#include "talkpane/session_records.h"
#include "talkpane/window_chat_main.h"

namespace {

using namespace qel::talkpane;
namespace ev = qel::kx::events;
using lines = panel_fakes::lines;

// Frames of the chat main window's toolkit window, each attached to a container of its own.
class FramePanels : public PanelTest {
protected:
    void TearDown() override {
        for (auto& frame : frames_) window().RemoveVirtualWindow(frame.get());
        frames_.clear();
        PanelTest::TearDown();
    }
    static window_chat_main& window() { return window_chat_main::instance(); }
    std::shared_ptr<frame_chat> open(int32_t chat_type, const std::wstring& session) {
        auto& chat_window = window();
        if (!chat_window.GetHWND()) {
            EXPECT_NE(chat_window.Create(nullptr, L"chat", 0, 0), nullptr);
        }
        auto& manager = static_cast<UiLib::WindowImplBase&>(chat_window).GetPaintManager();
        auto* tabs = dynamic_cast<UiLib::CContainerUI*>(manager.FindControl(L"tab_chat_window"));
        if (!tabs) return nullptr;
        const std::wstring slot_name = L"test_frame_" + session;
        auto* slot = new UiLib::CVerticalLayoutUI;
        slot->SetName(slot_name.c_str());
        tabs->Add(slot);
        auto frame = std::make_shared<frame_chat>(&manager, chat_type);
        // An unknown user's frame takes the placeholder record, as the chat window's does.
        qel::kx::interface_base* info = nullptr;
        get_session_info(chat_type, session, &info);
        if (info) {
            frame->SetSessionInfo(info);
            info->release();
        }
        if (!chat_window.AddVirtualWindow(UiLib::CDuiString(slot_name.c_str()), frame.get())) return nullptr;
        frames_.push_back(frame);
        return frame;
    }
    UiLib::CControlUI* in_frame(frame_chat& frame, const wchar_t* name) {
        return frame.GetRoot()->FindControl(name);
    }

    std::vector<std::shared_ptr<frame_chat>> frames_;
};

TEST_F(FramePanels, AGroupFrameHoldsItsPanelsAndFollowsTheTalkState) {
    add_group({300, 0, 0, true, {{1001, 0}, {2001, 2}}});
    add_group({301, 0, 0, true, {{1001, 0}, {2001, 2}}});
    auto frame = open(3, L"300");
    ASSERT_NE(frame, nullptr);
    auto second = open(3, L"301");
    ASSERT_NE(second, nullptr);
    for (auto* f : {frame.get(), second.get()}) {
        EXPECT_NE(dynamic_cast<panel_tribe_toolbar_top*>(f->GetTopToolbar().get()), nullptr);
        EXPECT_NE(f->GetMidToolbar(), nullptr);
        EXPECT_NE(dynamic_cast<panel_tribe_right*>(f->GetSidePanel().get()), nullptr) << "each frame its own";
    }
    EXPECT_NE(std::find(group_.calls.begin(), group_.calls.end(), "GetUserTalkStatusGroup 300 1001"),
              group_.calls.end());

    set_talk(300, 1001, 1, 0);
    get_event_center().SendEvent(ev::EVT_GET_USER_TALK_STATUS_GROUP_RESULT, 300, 1001, nullptr);
    auto* input = in_frame(*frame, L"richEditInput");
    auto* tips = static_cast<UiLib::CRichEditUI*>(in_frame(*frame, L"richEditTips"));
    EXPECT_FALSE(input->IsVisible());
    EXPECT_TRUE(tips->IsVisible());
    EXPECT_EQ(tips->GetText().GetData(), lang(L"frame_chat", L"input_richedit_forbid_alltips"));
    EXPECT_FALSE(in_frame(*frame, L"btnSend")->IsEnabled());
    EXPECT_FALSE(frame->GetMidToolbar()->GetRoot()->FindControl(L"btnAt")->IsEnabled());
    EXPECT_TRUE(in_frame(*second, L"richEditInput")->IsVisible()) << "the other group's frame";

    set_talk(300, 1001, 0, -1);
    get_event_center().SendEvent(ev::EVT_GET_USER_TALK_STATUS_GROUP_RESULT, 300, 1001, nullptr);
    EXPECT_TRUE(input->IsVisible());
    EXPECT_FALSE(tips->IsVisible());
    EXPECT_TRUE(in_frame(*frame, L"btnSend")->IsEnabled());
    EXPECT_TRUE(frame->GetMidToolbar()->GetRoot()->FindControl(L"btnAt")->IsEnabled());
}

TEST_F(FramePanels, ASingleFrameHasBothToolbarsAndTheSidePanel) {
    auto frame = open(0, L"2001");
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->GetTopToolbar(), nullptr);
    ASSERT_NE(frame->GetMidToolbar(), nullptr);
    ASSERT_NE(frame->GetSidePanel(), nullptr);
    EXPECT_NE(frame->GetTopToolbar()->GetRoot()->FindControl(L"btn_audio"), nullptr);
    auto* top = frame->GetTopToolbar()->GetRoot();
    EXPECT_TRUE(top->IsVisible());
    ASSERT_NE(top->GetParent(), nullptr);
    EXPECT_TRUE(top->GetParent()->IsVisible())
        << "the skin's hidden container shows once it holds the toolbar";
    EXPECT_NE(frame->GetMidToolbar()->GetRoot()->FindControl(L"btnShake"), nullptr);
    EXPECT_NE(frame->GetSidePanel()->GetRoot()->FindControl(L"labName"), nullptr);
}

TEST_F(FramePanels, AMutedMemberSendsNoFilesToTheGroup) {
    // A folder to a group is checked and refused with a tip line: the tip tells whether the
    // checks ran at all.
    const std::filesystem::path folder = folder_.path() / "report";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "a.txt") << "content";
    const std::wstring refused =
        UiLib::CLanguageUI::GetString(L"message_cef_ctrl", L"not_support_send_group_folder").GetData();
    const struct {
        int32_t forbid_talk;
        size_t tips;
    } cases[] = {{1, 0}, {0, 1}};
    add_group({300, 0, 0, true, {{1001, 0}, {2001, 2}}});
    data().user_status_mgr->set_status(1001, 0);
    auto frame = open(3, L"300");
    ASSERT_NE(frame, nullptr);
    for (const auto& c : cases) {
        set_talk(300, 1001, c.forbid_talk, c.forbid_talk ? 0 : -1);
        get_event_center().SendEvent(ev::EVT_GET_USER_TALK_STATUS_GROUP_RESULT, 300, 1001, nullptr);
        ASSERT_EQ(frame->IsTalkForbidden(), c.forbid_talk == 1);
        const size_t before = view_rows::notice_texts(*frame->GetBubbleView()).size();
        frame->SendFiles({folder.wstring()});
        size_t tips = 0;
        const auto lines = view_rows::notice_texts(*frame->GetBubbleView());
        for (size_t i = before; i < lines.size(); ++i) tips += lines[i].rfind(refused, 0) == 0;
        EXPECT_EQ(tips, c.tips) << "forbid_talk " << c.forbid_talk;
        EXPECT_EQ(frame->GetExpandPanel(), nullptr);
    }
}

}  // namespace
