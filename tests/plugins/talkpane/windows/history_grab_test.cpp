// Grabs of the message history panel and the forwarded-message window at the scale of this
// run (grab_checks::scale(), 1 or 2, set through QT_SCALE_FACTOR before the application object exists),
// over the real bridge and SDK against the loopback service; the link share's result box.
#include <QImage>
#include <cstdlib>
#include <peers/loopback/im_history_replies.h>
#include <proto/MsgPayload.pb.h>
#include <proto/SearchMsgRes.pb.h>
#include <uilib/button.h>
#include <uilib/combo.h>
#include <uitest/ui_driver.h>

#include "grab_checks.h"
#include "interface/talkpane_interface.h"
#include "parlo/types/message.h"
#include "parlo_message_convert/message_utils.h"
#include "send_bridge_fixture.h"
#include "talkpane/frame_chat.h"
#include "talkpane/history_view.h"
#include "talkpane/richtext/marker_items.h"
#include "talkpane/richtext/text_item.h"
#include "view_rows.h"
#include "talkpane/panel_msg_record.h"
#include "talkpane/panel_msg_record_local.h"
#include "talkpane/panel_msg_record_remote.h"
#include "talkpane/share_link_messagebox.h"
#include "talkpane/window_chat_main.h"
#include "talkpane/window_forward_detail.h"
#include "test_folders.h"

namespace {

// Runs during static initialisation, before main, which is how the factor gets into the
// environment ahead of the application object. The last argument 1 makes setenv replace a value
// inherited from the shell. Each test asserts this flag first, because a grab at the wrong scale
// would make the pixel counts below meaningless.
const bool scaled = [] { return setenv("QT_SCALE_FACTOR", grab_checks::scale() == 2 ? "2" : "1", 1) == 0; }();

using namespace talkpane_bridge;
using grab_checks::has_glyphs;
using grab_checks::ink;
using grab_checks::odd_steps;

// Builds stored message number n, with id "g" plus n. Odd numbers go from the peer to the user and
// even ones the other way, so a run of numbers gives both sides of a conversation: g7 is the
// peer's, g8 the user's.
proto::MessageListItem text_at(uint32_t peer, int n) {
    proto::MsgPayload payload;
    payload.set_msg_id("g" + std::to_string(n));
    payload.mutable_from()->set_id(n % 2 ? peer : bridge_test::kUserId);
    payload.mutable_from()->set_session_type(1);
    auto* to = payload.add_to();
    to->set_id(n % 2 ? bridge_test::kUserId : peer);
    to->set_session_type(1);
    payload.set_msg_type(proto::MSG_TYPE_RICH_TEXT);
    auto rich = std::make_shared<parlo::types::MessageRichText>();
    rich->items.emplace_back(L"第 " + std::to_wstring(n) + L" 条消息");
    std::string body;
    // The content field carries a serialized rich text message, not the plain words, so the body
    // goes through the same converter type the messages use and is then set as bytes.
    parlo::common::MessageUtils::MessageSerializeToProtobufBuffer(body, rich);
    payload.set_content(body);
    // The value beside the payload rises with n, so the messages have a definite order: 6 gives
    // 6000000 and 25 gives 25000000. The cast comes before the multiplication so that it is done
    // in 64 bits; in int it would overflow from n = 2148.
    return loopback::message_list_item(static_cast<uint64_t>(n) * 1'000'000, payload);
}

// The layout's name is the one create_record_panel is given to find its place, and the 380 by 380
// size matches the Create calls and the expected image size. Change these together.
constexpr const wchar_t* host_skin =
    L"<Window size=\"380,380\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"13\" default=\"true\"/>"
    L"<VerticalLayout name=\"history_host\" bkcolor=\"#FFFFFFFF\"/></Window>";

// A bare top-level window for a history panel. Both bases work on one paint manager:
// WindowImplBase comes first, so the manager it holds is constructed before VirtualWindowBase is
// handed its address. Callers qualify GetPaintManager with VirtualWindowBase to say which base's
// accessor they mean.
class host_window : public UiLib::WindowImplBase, public UiLib::VirtualWindowBase {
public:
    host_window() : VirtualWindowBase(&m_PaintManager, this) {}
    UiLib::LPCTSTR GetWindowClassName() const override { return L"history_grab_window"; }
    // Left empty because the tests keep this window on the stack; a handler that deleted the
    // object here would free memory that was never allocated.
    void OnFinalMessage(UiLib::HWND) override {}

protected:
    // Hands over the markup itself in place of a file name, so the host's own layout needs no file
    // from the skin folder.
    UiLib::CDuiString GetSkinFile() override { return host_skin; }
};

class HistoryGrab : public SendThroughBridge {
protected:
    void SetUp() override { UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/")); }

    // Routes every history result the host recorded so far, each once.
    void route_new() {
        // The host only records results; they reach the plugin, and through it the panel, when
        // this method passes them on. Waiting loops therefore call it on each poll before they
        // look at the view. Events go out grouped by id in the order of this list, not in order of
        // arrival across ids.
        auto& host = bridge().bridge.host();
        for (int32_t id : {ev::EVT_GET_MESSAGE_RECORD_SUCCESS, ev::EVT_GET_ROAMING_MESSAGE_SUCCESS,
                           ev::EVT_SEARCH_ROAMING_MESSAGE_SUCCESS}) {
            // A copy, so an event recorded while on_event runs cannot disturb the loop; the next
            // call picks it up.
            const auto events = host.events(id);
            // The reference moves the stored count itself, which starts at 0 for an id not seen
            // before. With 1 of 3 events already routed, this passes on the events at index 1 and
            // 2 and leaves 3 behind.
            for (size_t& routed = routed_[id]; routed < events.size(); ++routed)
                plugin_->on_event(ev::type_service, id, events[routed].wparam, events[routed].lparam,
                                  nullptr);
        }
    }
    // The texts `first`..`last` of `peer` held on this computer and answered as the server's
    // one page (saying whether more are there).
    void serve_texts(uint32_t peer, int first, int last, bool more) {
        // Both ends are included, so 6 to 25 makes 20 messages, the row count a caller then waits
        // for. The replies must be registered before the panel or tab that asks for them is
        // opened.
        std::vector<proto::MessageListItem> texts;
        for (int n = first; n <= last; ++n) texts.push_back(text_at(peer, n));
        bridge().lc.on_request(proto::CID_GetSyncMsg, loopback::history_server(texts));
        bridge().lc.on_request(proto::CID_GetRoamingMsg,
                               loopback::replies_in_turn({loopback::roaming_reply(200, texts, more)}));
    }
    // A history panel in `window` on its server tab with the search row shown, once the tab
    // shows `rows` messages of `peer`; null (and the case failed) otherwise.
    std::shared_ptr<qel::talkpane::panel_msg_record> server_tab_searching(host_window& window, uint32_t peer,
                                                                        size_t rows) {
        // Failures here use ADD_FAILURE with a null return, since the ASSERT macros only work in
        // functions returning void. The caller has to check the pointer before it goes on.
        auto panel = std::make_shared<qel::talkpane::panel_msg_record>(
            window.VirtualWindowBase::GetPaintManager(), &window);
        if (!panel->create_record_panel(L"history_host", &window, 0, std::to_wstring(peer))) {
            ADD_FAILURE() << "the panel is made";
            return nullptr;
        }
        // Switches to the server tab before remote_tab() is dereferenced on the next line.
        panel->show_tab(false);
        auto& remote = *panel->remote_tab();
        auto* option = dynamic_cast<UiLib::COptionUI*>(remote.control(L"opt_search"));
        if (!option) {
            ADD_FAILURE() << "the search option";
            return nullptr;
        }
        option->Selected(true);
        // Waits for the exact number of rows, so a grab is not taken of a half-filled or still
        // empty view. The wait gives up at the limit, and the failure names the number of rows
        // that was expected.
        const bool shown = uitest::pump_until(
            [&] {
                route_new();
                return view_rows::message_ids(*remote.current_view()).size() == rows;
            },
            10000);
        if (!shown) ADD_FAILURE() << "the server tab shows " << rows << " messages";
        return shown ? panel : nullptr;
    }
    // How many events of each id have been passed on. The test framework makes a new fixture
    // object for each test, so counting starts again from nothing.
    std::map<int32_t, size_t> routed_;
};

// The paging bar's four buttons: drawn, at 200 % from their own pictures.
void expect_paging_bar_drawn(const QImage& image, qel::talkpane::panel_msg_record_base& tab) {
    for (const auto* name : {L"btn_page_first", L"btn_page_up", L"btn_page_next", L"btn_page_last"}) {
        SCOPED_TRACE(name);
        const auto box = tab.control(name)->GetPos();
        EXPECT_GT(ink(image, box, grab_checks::scale()), 10);
        // The second check has a meaning only at scale 2, where a separate larger picture exists;
        // at scale 1 the ink check stands alone.
        if (grab_checks::scale() == 2) {
            EXPECT_GT(odd_steps(image, box, grab_checks::scale()), 0) << "the icon's own 2x picture";
        }
    }
}

// The record view's bubbles in sight: each shows its text inside its own bubble, under the
// separator the record views put above every message.
void expect_bubbles_drawn(const QImage& image, qel::talkpane::history_view& view) {
    const UiLib::RECT shown = view.GetPos();
    int drawn = 0;
    // Starts at 1 because each bubble is checked against the item before it, which must be its
    // separator.
    for (int i = 1; i < view.GetCount(); ++i) {
        auto* bubble = dynamic_cast<UiLib::RichUI::CTextItem*>(view.GetItemAt(i));
        if (!bubble) continue;
        const UiLib::RECT body = bubble->GetBubbleRect();
        // A bubble cut by the upper or lower edge of the view is passed over: part of its text is
        // missing from the image, so its ink would say nothing about how it is drawn.
        if (body.top < shown.top || body.bottom > shown.bottom) continue;
        SCOPED_TRACE(bubble->m_sMsgId);
        EXPECT_NE(dynamic_cast<UiLib::RichUI::CTimeItem*>(view.GetItemAt(i - 1)), nullptr);
        // Ink is counted in image pixels and grows with the area, so the threshold takes the
        // square of the scale: 40 at scale 1, 160 at scale 2.
        EXPECT_GT(ink(image, body, grab_checks::scale()), 40 * grab_checks::scale() * grab_checks::scale());
        ++drawn;
    }
    // Without this count the loop would also succeed on a view in which no bubble lies fully in
    // sight.
    EXPECT_GT(drawn, 0) << "bubbles are in sight";
    // Asks about the characters, not about the image, so it holds for tests whose messages do not
    // include number 45.
    EXPECT_TRUE(has_glyphs(QStringLiteral("第 45 条消息")));
}

TEST_F(HistoryGrab, TheServerTabDrawsItsDateChoiceSearchRowMessagesAndPagingBar) {
    ASSERT_TRUE(scaled);
    constexpr uint32_t peer = 20031;
    // Twenty messages on the page and more announced behind it; the wait below expects the same
    // twenty.
    serve_texts(peer, 6, 25, true);
    host_window window;
    ASSERT_NE(window.Create(nullptr, L"history", UiLib::WS_VISIBLE | UiLib::WS_POPUP, 0, 0, 0, 380, 380),
              nullptr);
    auto panel = server_tab_searching(window, peer, 20);
    ASSERT_NE(panel, nullptr);
    auto& remote = *panel->remote_tab();

    const QImage image = uitest::grab(window);
    // Saved ahead of the pixel checks, so the picture is there to look at when one of them fails.
    // The scale in the name keeps the runs at 1 and 2 from overwriting each other.
    ASSERT_TRUE(image.save(QString(test_folders::binary("/history_panel_%1x.png")).arg(grab_checks::scale())));
    EXPECT_EQ(image.width(), 380 * grab_checks::scale());
    EXPECT_EQ(image.height(), 380 * grab_checks::scale());
    auto* dates = dynamic_cast<UiLib::CComboUI*>(remote.control(L"combo_date"));
    ASSERT_NE(dates, nullptr);
    EXPECT_GT(ink(image, dates->GetPos(), grab_checks::scale()), 20) << "the chosen period is drawn";
    EXPECT_TRUE(has_glyphs(QString::fromStdWString(dates->GetText().GetData())));
    expect_paging_bar_drawn(image, remote);
    EXPECT_GT(ink(image, remote.current_view()->GetPos(), grab_checks::scale()), 200) << "the messages are drawn";
    expect_bubbles_drawn(image, *remote.current_view());
    // The panel is taken out while its host window still exists; closing the window comes after.
    EXPECT_TRUE(panel->destroy_record_panel(&window));
    window.Close();
}

// A search the service finds nothing for, typed with blanks around it and sent with Enter: the
// pane says so in words, drawn in the middle of the view.
TEST_F(HistoryGrab, AServerSearchWithoutHitsDrawsThatNothingWasFound) {
    ASSERT_TRUE(scaled);
    constexpr uint32_t peer = 20036;
    serve_texts(peer, 6, 10, false);
    // Answers with a success code and no messages. That is a real, empty result, unlike returning
    // no value at all.
    bridge().lc.on_request(proto::CID_SearchMsg, [](const loopback::LcRequest&) -> std::optional<std::string> {
        proto::SearchMsgResponse found;
        found.mutable_base_response()->set_code(200);
        return found.SerializeAsString();
    });
    host_window window;
    ASSERT_NE(window.Create(nullptr, L"history", UiLib::WS_VISIBLE | UiLib::WS_POPUP, 0, 0, 0, 380, 380),
              nullptr);
    // Five messages are on show before the search, so the later check for none proves that the
    // search cleared them from the view.
    auto panel = server_tab_searching(window, peer, 5);
    ASSERT_NE(panel, nullptr);
    auto& remote = *panel->remote_tab();
    auto* edit = dynamic_cast<UiLib::CEditUI*>(remote.control(L"edit_search"));
    ASSERT_NE(edit, nullptr);
    edit->SetText(L"  没有的词  ");
    // Raises the notification an edit control sends for Enter, so no key press has to be
    // simulated.
    edit->GetManager()->SendNotify(edit, L"return");
    UiLib::CControlUI* nothing = nullptr;
    ASSERT_TRUE(uitest::pump_until(
        [&] {
            route_new();
            auto* view = remote.current_view();
            // Stops at the first match and tolerates a missing view while the search is under way.
            // The pointer found is borrowed from the view and is used only while the panel is
            // alive.
            for (int i = 0; view && !nothing && i < view->GetCount(); ++i)
                if (view->GetItemAt(i)->GetName() == L"ctl_search_nothing") nothing = view->GetItemAt(i);
            return nothing != nullptr;
        },
        10000));
    // The row has just entered the view; laying out now gives it the position that both the grab
    // and the ink check rely on.
    window.VirtualWindowBase::GetPaintManager()->UpdateLayout();

    const QImage image = uitest::grab(window);
    ASSERT_TRUE(image.save(QString(test_folders::binary("/history_nothing_found_%1x.png")).arg(grab_checks::scale())));
    EXPECT_EQ(edit->GetText().GetData(), std::wstring(L"没有的词")) << "the word alone stays in the box";
    EXPECT_GT(ink(image, nothing->GetPos(), grab_checks::scale()), 40 * grab_checks::scale())
        << "没有找到 is drawn at " << nothing->GetPos().left << "," << nothing->GetPos().top << "," << nothing->GetPos().right << "," << nothing->GetPos().bottom;
    EXPECT_EQ(view_rows::message_ids(*remote.current_view()).size(), 0u) << "no message beside it";
    // The wording is read from the language table, so this follows a change of the text there.
    EXPECT_TRUE(has_glyphs(
        QString::fromStdWString(UiLib::CLanguageUI::GetString(L"frame_chat", L"chat_search_nothing_text").str())));
    EXPECT_TRUE(panel->destroy_record_panel(&window));
    window.Close();
}

TEST_F(HistoryGrab, TheHistoryTabOfAConversationDrawsBothTabsWithTheDateChoiceAndPagingBar) {
    ASSERT_TRUE(scaled);
    constexpr uint32_t peer = 20032;
    std::vector<proto::MessageListItem> stored;
    for (int n = 1; n <= 45; ++n) stored.push_back(text_at(peer, n));
    bridge().lc.on_request(proto::CID_GetSyncMsg, loopback::history_server(stored));
    auto& chat = qel::talkpane::window_chat_main::instance();
    auto frame = chat.OpenChat(qel::e_single_chat, std::to_wstring(peer), 0, L"", L"");
    ASSERT_NE(frame, nullptr);
    frame->SelectContentTab(1);
    auto& local = *frame->GetHistoryPanel()->local_tab();
    auto* option = dynamic_cast<UiLib::COptionUI*>(local.control(L"opt_search"));
    ASSERT_NE(option, nullptr);
    option->Selected(true);
    // 45 messages are stored but 20 rows are awaited: the tab shows one page at a time.
    ASSERT_TRUE(uitest::pump_until(
        [&] {
            route_new();
            return view_rows::message_ids(*local.current_view()).size() == 20;
        },
        10000));

    const QImage image = uitest::grab(chat);
    ASSERT_TRUE(image.save(QString(test_folders::binary("/history_in_frame_%1x.png")).arg(grab_checks::scale())));
    expect_paging_bar_drawn(image, local);
    auto* place = frame->GetHistoryPanel()->GetRoot()->GetParent();
    ASSERT_NE(place, nullptr);
    // Compares right edges with the parent, which catches a panel that kept an earlier, narrower
    // width after being placed in the frame.
    EXPECT_EQ(frame->GetHistoryPanel()->GetRoot()->GetPos().right, place->GetPos().right)
        << "the panel fills the frame's history tab";
    EXPECT_GT(ink(image, local.current_view()->GetPos(), grab_checks::scale()), 200) << "the messages are drawn";
    expect_bubbles_drawn(image, *local.current_view());

    // The server tab of the same panel: its date choice in the search row.
    std::vector<proto::MessageListItem> newest(stored.end() - 20, stored.end());
    bridge().lc.on_request(proto::CID_GetRoamingMsg,
                           loopback::replies_in_turn({loopback::roaming_reply(200, newest, true)}));
    auto* remote_button = local.control(L"btn_remote");
    remote_button->GetManager()->SendNotify(remote_button, L"click");
    ASSERT_NE(frame->GetHistoryPanel()->remote_tab(), nullptr);
    auto& remote = *frame->GetHistoryPanel()->remote_tab();
    auto* remote_option = dynamic_cast<UiLib::COptionUI*>(remote.control(L"opt_search"));
    ASSERT_NE(remote_option, nullptr);
    remote_option->Selected(true);
    ASSERT_TRUE(uitest::pump_until(
        [&] {
            route_new();
            return view_rows::message_ids(*remote.current_view()).size() == 20;
        },
        10000));
    // A second grab is needed, as the first one shows the other tab.
    const QImage server = uitest::grab(chat);
    ASSERT_TRUE(server.save(QString(test_folders::binary("/history_in_frame_server_%1x.png")).arg(grab_checks::scale())));
    auto* dates = dynamic_cast<UiLib::CComboUI*>(remote.control(L"combo_date"));
    ASSERT_NE(dates, nullptr);
    EXPECT_GT(ink(server, dates->GetPos(), grab_checks::scale()), 20) << "the chosen period is drawn";
    EXPECT_TRUE(has_glyphs(QString::fromStdWString(dates->GetText().GetData())));
    expect_paging_bar_drawn(server, remote);
    frame.reset();  // the window's own reference is the last one
    chat.Close(0);
    // Closing finishes while messages are pumped. Waiting until the single chat window is gone
    // keeps it from carrying over into the next test.
    EXPECT_TRUE(uitest::pump_until([] { return qel::talkpane::window_chat_main::existing() == nullptr; }));
}

// The forwarded-message window: its title and messages, inside its own border.
TEST_F(HistoryGrab, TheForwardWindowDrawsItsTitleAndMessages) {
    ASSERT_TRUE(scaled);
    std::vector<packet_ptr> messages;
    for (const auto& [sender, text] : {std::pair{L"1001", L"早上好"}, std::pair{L"1002", L"收到"}}) {
        auto packet = rich_text(sender, {text_item(text)});
        packet->MsgId = std::wstring(L"grab-") + text;
        // The size is read before the push, so it is 0 and then 1: the second message is 60000000
        // later than the first, and the order is definite.
        packet->MsgTime = 1764547200000000 + static_cast<int64_t>(messages.size()) * 60000000;
        messages.push_back(packet);
    }
    auto* window = qel::talkpane::window_forward_detail::open(L"grab-bundle", messages, L"1001", L"1002",
                                                              L"2026/12/01", L"2026/12/02", 0);
    ASSERT_NE(window, nullptr);
    const QImage image = uitest::grab(*window);
    ASSERT_TRUE(image.save(QString(test_folders::binary("/forward_detail_%1x.png")).arg(grab_checks::scale())));
    auto* title = window->GetPaintManager().FindControl(L"labTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(has_glyphs(QString::fromStdWString(title->GetText().GetData())));
    EXPECT_GT(ink(image, title->GetPos(), grab_checks::scale()), 100);
    // The ids are those built in the loop above, prefix plus text, so a changed text has to be
    // changed here too.
    for (const wchar_t* id : {L"grab-早上好", L"grab-收到"}) {
        SCOPED_TRACE(id);
        auto* bubble = dynamic_cast<UiLib::RichUI::CTextItem*>(UiLib::RichUI::FindMsgItem(*window->view(), id));
        ASSERT_NE(bubble, nullptr);
        EXPECT_GT(ink(image, bubble->GetBubbleRect(), grab_checks::scale()), 40 * grab_checks::scale() * grab_checks::scale());
    }
    EXPECT_TRUE(has_glyphs(QStringLiteral("早上好收到")));
    EXPECT_EQ(grab_checks::off_border_pixels(image.convertToFormat(QImage::Format_ARGB32), qRgb(0xD0, 0xD6, 0xDE),
                                             grab_checks::scale()),
              0)
        << "the frameless window's one-pixel border all round";
    window->Close();
    // Looked up by its key, not through the pointer, which may no longer be valid once the window
    // has closed.
    ASSERT_TRUE(uitest::pump_until(
        [] { return qel::talkpane::window_forward_detail::find(L"grab-bundle") == nullptr; }));
}

// The link share's result box: its outcome beside its picture, inside its own border.
TEST_F(HistoryGrab, TheShareLinkBoxDrawsItsOutcomeInsideItsBorder) {
    ASSERT_TRUE(scaled);
    auto* box = qel::talkpane::share_link_messagebox::open();
    ASSERT_NE(box, nullptr);
    // Taken before Close, since the box cannot be asked afterwards. Being weak, it does not keep
    // the box alive and only tells when it is gone.
    const std::weak_ptr<void> alive = box->alive();
    box->show_outcome(L"已分享到 2 个会话", true);
    // The outcome changes the controls, so the layout is brought up to date before their positions
    // are used to read the image.
    box->GetPaintManager().UpdateLayout();
    const QImage image = uitest::grab(*box).convertToFormat(QImage::Format_ARGB32);
    ASSERT_TRUE(image.save(QString(test_folders::binary("/share_link_box_%1x.png")).arg(grab_checks::scale())));
    for (const wchar_t* name : {L"lbl_result", L"btn_result"}) {
        auto* control = box->GetPaintManager().FindControl(name);
        ASSERT_NE(control, nullptr);
        EXPECT_GT(ink(image, control->GetPos(), grab_checks::scale()), 40) << QString::fromWCharArray(name).toStdString();
    }
    EXPECT_EQ(grab_checks::off_border_pixels(image, qRgb(0xD0, 0xD6, 0xDE), grab_checks::scale()), 0)
        << "the frameless box's one-pixel border all round";
    box->Close();
    ASSERT_TRUE(uitest::pump_until([&] { return alive.expired(); }));
}

}  // namespace
