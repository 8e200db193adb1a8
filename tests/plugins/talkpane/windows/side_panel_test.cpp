// The side panel of a one-to-one chat over the real global data.
#include <uilib/button.h>
#include <uilib/container.h>
#include <uilib/label.h>
#include <uilib/log.h>
#include <uilib/menu.h>
#include <uilib/tab_layout.h>

#include "interface/event_ids.h"
#include "panel_fixture.h"
#include "panel_test_host.h"
#include "talkpane/event_router.h"
#include "talkpane/mail_link.h"
#include "talkpane/panel_single_right.h"

namespace {

using namespace qel::talkpane;
namespace ev = qel::kx::events;

// The tests drive the side panel inside a real hosting window and read the outcome from its
// controls, the recorded calls and the log. A test stores a user record with add_user and then
// calls open, which creates the window and attaches the panel to its slot. After that it inspects
// the contact rows, asks for their menus or sends events through the event center. The record is
// stored before open so that the rows are there on the first look.
class SidePanel : public PanelTest {
protected:
    // The panel goes before the window it is attached to, and both go before the base fixture
    // tears down. Leaving this to the member destructors would be too late, since they run after
    // PanelTest::TearDown.
    void TearDown() override {
        panel_.reset();
        host_window_.reset();
        PanelTest::TearDown();
    }
    // An ASSERT that fails in here leaves this helper, not the calling test. Calling it again with
    // a known id stores a changed record, which is how the event test gives user 2001 a new mobile
    // number.
    void add_user(uint32_t id, const wchar_t* name, const wchar_t* mobile, const wchar_t* phone,
                  const wchar_t* email) {
        qel::glb::iuser_info* user = nullptr;
        ASSERT_TRUE(data().root->create_user_info(&user) && user);
        user->user_id = id;
        user->nickname->assign(name);
        user->bind_mobile->assign(mobile);
        user->tel_fix_home->assign(phone);
        user->email->assign(email);
        data().user_lst_mgr->update_user(user, true);
        // Gives up the reference obtained from create_user_info. It comes last because the pointer
        // is not to be used afterwards.
        user->release();
    }
    void open(const wchar_t* peer) {
        host_window_ = std::make_unique<panel_test_host>(0, peer);
        host_window_->open();
        // The window is opened first, since the panel needs the window's slot_right to be attached
        // to. The window gets a raw pointer; panel_ stays the owner.
        panel_ = std::make_unique<panel_single_right>(peer);
        ASSERT_NE(host_window_->AddVirtualWindow(UiLib::CDuiString(L"slot_right"), panel_.get()), nullptr);
        host_window_->manager().UpdateLayout();
    }
    // Looks the list up on each call, so open must have run before. The cast is unchecked.
    UiLib::CContainerUI* rows() {
        return static_cast<UiLib::CContainerUI*>(host_window_->manager().FindControl(L"layout_infos"));
    }
    // The visible items of the row menu opened from `row`.
    std::vector<std::wstring> menu_of(UiLib::CControlUI* row) {
        // The row has to be set before the items are initialised, because the panel decides from
        // it which items to show. No menu window is opened for this.
        panel_->set_menu_row(row);
        std::vector<std::wstring> shown;
        for (const wchar_t* item : {L"menu_talkpane_copy_info", L"menu_talkpane_call",
                                    L"menu_talkpane_send_msg", L"menu_talkpane_send_email"}) {
            UiLib::CMenuElementUI element;
            element.SetName(item);
            panel_->OnMenuItemInit(&element);
            if (element.IsVisible()) shown.push_back(item);
        }
        return shown;
    }

    std::unique_ptr<panel_test_host> host_window_;
    std::unique_ptr<panel_single_right> panel_;
};

TEST_F(SidePanel, RowsInRecordOrderWithTheirMenus) {
    add_user(2001, L"张三", L"13800000000", L"010-1234", L"zs@example.com");
    open(L"2001");
    EXPECT_EQ(
        static_cast<UiLib::CLabelUI*>(host_window_->manager().FindControl(L"labName"))->GetText().GetData(),
        std::wstring(L"张三"));
    auto* list = rows();
    ASSERT_EQ(list->GetCount(), 6) << "three rows, each with its separator";
    const wchar_t* names[] = {L"btn_mobile", L"btn_fixed_phone", L"btn_email"};
    const wchar_t* texts[] = {L"13800000000", L"010-1234", L"zs@example.com"};
    for (int i = 0; i < 3; ++i) {
        // Rows stand at the even indices 0, 2 and 4, with the separators between and after them at
        // 1, 3 and 5.
        EXPECT_EQ(list->GetItemAt(2 * i)->GetName().GetData(), std::wstring(names[i]));
        EXPECT_EQ(list->GetItemAt(2 * i)->GetText().GetData(), std::wstring(texts[i]));
    }
    EXPECT_EQ(list->GetItemAt(4)->GetToolTip().GetData(), std::wstring(L"zs@example.com"));
    EXPECT_EQ(static_cast<UiLib::CTabLayoutUI*>(host_window_->manager().FindControl(L"tab_layout_info"))
                  ->GetCurSel(),
              0);

    // What a row offers depends on its kind: a mobile number can be called and messaged, a fixed
    // line only called, and a mail address gets the mail item instead of both.
    EXPECT_EQ(menu_of(list->GetItemAt(0)),
              (std::vector<std::wstring>{L"menu_talkpane_copy_info", L"menu_talkpane_call",
                                         L"menu_talkpane_send_msg"}));
    EXPECT_EQ(menu_of(list->GetItemAt(2)),
              (std::vector<std::wstring>{L"menu_talkpane_copy_info", L"menu_talkpane_call"}));
    EXPECT_EQ(menu_of(list->GetItemAt(4)),
              (std::vector<std::wstring>{L"menu_talkpane_copy_info", L"menu_talkpane_send_email"}));
}

TEST_F(SidePanel, NoContactDataShowsTheEmptyPage) {
    // All three contact fields are empty strings. An empty field makes no row and no separator, so
    // the count below is exactly 0 and the tab layout moves from page 0 to page 1.
    add_user(2002, L"李四", L"", L"", L"");
    open(L"2002");
    EXPECT_EQ(rows()->GetCount(), 0);
    EXPECT_EQ(static_cast<UiLib::CTabLayoutUI*>(host_window_->manager().FindControl(L"tab_layout_info"))
                  ->GetCurSel(),
              1);
}

TEST_F(SidePanel, MailGoesToTheDesktopHandlerEncodedAndItsFailureShowsTheBox) {
    // The address contains characters that mean something in a mailto link: left as they are, the
    // question mark would start header fields and the ampersand would separate them.
    add_user(2001, L"张三", L"", L"", L"a b@x.org?cc=evil@y.org&body=$(id)");
    open(L"2001");
    std::vector<std::wstring> opened;
    // Captured by reference, so the same opener reports success on the first click and failure on
    // the second.
    bool handled = true;
    const url_opener previous = set_url_opener([&](const std::wstring& url) {
        opened.push_back(url);
        return handled;
    });
    std::vector<std::wstring> diagnostics;
    UiLib::SetLogSink([&](const std::wstring& line) { diagnostics.push_back(line); });
    // Only the mail field is filled, so the mail row is item 0.
    panel_->set_menu_row(rows()->GetItemAt(0));
    panel_->OnMenuItemClick(L"menu_talkpane_send_email");
    handled = false;
    panel_->OnMenuItemClick(L"menu_talkpane_send_email");
    // The sink and the opener capture locals by reference and must be taken out before the test
    // returns. No ASSERT stands between setting and restoring them.
    UiLib::SetLogSink(nullptr);
    set_url_opener(previous);
    // Space becomes %20, ? %3F, = %3D, & %26, $ %24 and the parentheses %28 and %29, while @ stays
    // as it is.
    const std::wstring url = L"mailto:a%20b@x.org%3Fcc%3Devil@y.org%26body%3D%24%28id%29";
    EXPECT_EQ(opened, (std::vector<std::wstring>{url, url}));
    const std::wstring box = lang(L"frame_chat", L"msgbox_text_email");
    // An empty text would be found in every log line and make the count meaningless.
    ASSERT_FALSE(box.empty());
    EXPECT_EQ(std::count_if(diagnostics.begin(), diagnostics.end(),
                            [&](const std::wstring& line) { return line.find(box) != std::wstring::npos; }),
              1)
        << "only the failed open shows the box";
}

TEST_F(SidePanel, EventsOfThePeerOnly) {
    add_user(2001, L"张三", L"13800000000", L"", L"");
    open(L"2001");
    auto* head = static_cast<UiLib::CLabelUI*>(host_window_->manager().FindControl(L"headBg"));
    const std::wstring before = head->GetBkImage().GetData();
    // The event carries the address of this string as an integer, so the string must live through
    // the SendEvent call.
    qel::kx::str_impl other_path(L"/tmp/other.png");
    get_event_center().SendEvent(ev::EVT_USER_FACE_CHANGED, 2005, reinterpret_cast<intptr_t>(&other_path),
                                 nullptr);
    EXPECT_EQ(head->GetBkImage().GetData(), before) << "another user's avatar";
    qel::kx::str_impl path(L"/tmp/peer.png");
    get_event_center().SendEvent(ev::EVT_USER_FACE_CHANGED, 2001, reinterpret_cast<intptr_t>(&path), nullptr);
    EXPECT_EQ(head->GetBkImage().GetData(), std::wstring(L"file='/tmp/peer.png' zoomalg='bilinear'"));

    // The add-friend button follows friendship at once.
    auto* add = host_window_->manager().FindControl(L"btn_add_friend");
    EXPECT_TRUE(add->IsVisible());
    // Storing the record does not by itself change the rows: they keep the old number until a
    // contact event with the peer's id arrives.
    add_user(2001, L"张三", L"13900000000", L"", L"");
    get_event_center().SendEvent(ev::EVT_CONTACT_INFO_CHANGED, 2005, 0, nullptr);
    EXPECT_EQ(rows()->GetItemAt(0)->GetText().GetData(), std::wstring(L"13800000000")) << "not the peer";
    get_event_center().SendEvent(ev::EVT_CONTACT_INFO_CHANGED, 2001, 0, nullptr);
    EXPECT_EQ(rows()->GetItemAt(0)->GetText().GetData(), std::wstring(L"13900000000"));
    uitest::click(*host_window_, host_window_->manager(), L"btn_add_friend");
    EXPECT_EQ(people_.calls, panel_fakes::lines{"show_search_buddy 2001"});
}

}  // namespace
