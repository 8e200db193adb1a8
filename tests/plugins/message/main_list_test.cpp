// The message plug-in over the real bridge, SDK and global data: its registration, the main
// list loaded from the recent sessions, its rows, order, pins, removals and clicks, and the
// service calls they make.
#include <uilib/button.h>
#include <uilib/event_center.h>
#include <uilib/log.h>
#include <uilib/tree_view.h>
#include <uitest/ui_driver.h>

#include "interface/container_impl.h"
#include "interface/event_ids.h"
#include "interface/talkpane_interface.h"
#include "message/dlg_msg_contain.h"
#include "message/dlg_msg_main.h"
#include "message/main_list_updates.h"
#include "message_fixture.h"
#include "test_folders.h"

namespace message_test {
namespace {

using namespace qel::message;
namespace ev = qel::kx::events;
using keys = std::vector<std::wstring>;
using lines = std::vector<std::string>;

// One minute in microseconds, the unit of the rows' times.
constexpr int64_t kMinute = 60000000;
// A fixed time instead of the clock, so the order of the rows follows from the offsets a test adds
// to it.
constexpr int64_t kBase = 1760000000000000;

// Builds the key with the same function as row_keys, so expected and read keys can be compared
// directly.
std::wstring my_key(int32_t kind, int32_t sub_kind, const std::wstring& id) {
    return createSessionKey(kind, sub_kind, id.c_str());
}

// The registration happens once per process, in SetUpTestSuite, and the host keeps what it was
// given. SetUp leaves these records alone, so the counts hold whichever case runs first.
TEST_F(MessageTest, RegistrationAddsTheTabAndSubscribesBothListsInOrder) {
    ASSERT_EQ(host().tabs.size(), 1u);
    const message_host::tab_record& tab = host().tabs.front();
    EXPECT_EQ(tab.show_kind, 1);
    EXPECT_EQ(tab.page_kind, 5) << "tab_layout";
    EXPECT_EQ(tab.caption, L"消息");
    EXPECT_EQ(tab.name, L"message");
    EXPECT_EQ(tab.layout_file, L"message.xml");
    EXPECT_EQ(tab.module_id, L"idll.message.dll");
    EXPECT_EQ(tab.normal_image, test_folders::dist(L"/data/icon/msg.png"));
    EXPECT_EQ(tab.selected_image, test_folders::dist(L"/data/icon/msg_sel.png"));
    // Each entry pairs an event type with its ids. The vectors are compared element by element, so
    // a change in the order of the ids fails as well as a change in the set.
    ASSERT_EQ(host().subscriptions.size(), 2u);
    EXPECT_EQ(host().subscriptions[0].first, 3);
    EXPECT_EQ(host().subscriptions[0].second,
              (std::vector<int32_t>{21200, 21236, 21243, 21249, 21238, 21263, 23835, 21269, 21274, 21279,
                                    21272, 21273}));
    EXPECT_EQ(host().subscriptions[1].first, 0);
    EXPECT_EQ(
        host().subscriptions[1].second,
        (std::vector<int32_t>{22235, 22231, 24237, 24253, 24259, 24276, 24277, 24286, 24287, 24288, 24289,
                              24222, 24223, 24216, 24190, 24218, 24220, 24224, 24300, 23849, 23850}));
    // Two queries must give the same pointer: the plug-in hands out one shared object, not a new
    // one for each caller.
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_TRUE(plugin().query_interface(&first, L"imessage_interface"));
    ASSERT_TRUE(plugin().query_interface(&second, L"imessage_interface"));
    EXPECT_EQ(first, second);
    // The pointer starts with a recognisable value, so the check after the refused query shows
    // that the output was not written, not even with null.
    void* untouched = &second;
    EXPECT_FALSE(plugin().query_interface(&untouched, L"ihomeview_interface"));
    EXPECT_EQ(untouched, &second);
    EXPECT_EQ(plugin().on_event(0, 24300, 0, 0, nullptr), 0) << "an id without a handler";
}

// Relies on the sessions written by store_recent_sessions: the tribe 58 minutes old, the chat 84.
// The list is loaded once per process and clear_rows takes the loaded rows away, so this case has
// to meet the list before a case that clears it.
TEST_F(MessageTest, TheLoadedListShowsMyDeviceThenTheStoredSessionsNewestFirst) {
    const keys loaded = row_keys();
    ASSERT_GE(loaded.size(), 3u);
    EXPECT_EQ(loaded[0], my_key(0, 2, std::to_wstring(kMe)));
    // Index 0 of the drawn list is "my device", whatever the times of the other rows.
    tree_msg_item* device = main_list().row_at(0);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->shown(L"name"), L"我的设备");
    EXPECT_EQ(device->shown(L"last"), L"在线的设备");
    tree_msg_item* tribe = row(0, 1, L"80001");
    tree_msg_item* chat = row(0, 0, L"10002");
    ASSERT_NE(tribe, nullptr);
    ASSERT_NE(chat, nullptr);
    EXPECT_LT(main_list().index_of(tribe), main_list().index_of(chat)) << "newer first";
    EXPECT_EQ(chat->shown(L"last"), L"谢谢！");
    // The tribe was not cached: its row waits hidden for the service's card.
    if (!tribe->ready()) {
        // The event carries the tribe's number. Once the plug-in has handled it the row becomes
        // ready and gets an index in the drawn list; a negative index would mean that it is not
        // shown.
        ASSERT_TRUE(deliver(ev::EVT_GROUP_INFO_CHANGED, 80001));
        EXPECT_TRUE(tribe->ready());
    }
    EXPECT_EQ(tribe->name(), L"研发讨论组");
    EXPECT_GE(main_list().index_of(tribe), 0) << "shown in the list";
}

TEST_F(MessageTest, RowsDrawBadgesLinesPicturesAndTheDeviceRowWithoutCounts) {
    // A row's data and a control showing it, as the list binds them.
    struct built_row {
        // The row is declared before the control, and members are destroyed in reverse order, so
        // the control goes first, while the data it shows still exists.
        std::unique_ptr<tree_msg_item> row;
        std::unique_ptr<qel::message::msg_row_control> control;
        UiLib::CControlUI* find_control(const wchar_t* name) const { return control->find_control(name); }
        std::wstring shown(const wchar_t* name) const {
            return control->find_control(name)->GetText().GetData();
        }
    };
    // Builds a row and its control outside the list, choosing the template by category as the two
    // kinds have different controls. A control that could not be created stays null and is not
    // shown a row, which leaves the failure to the caller's assertion.
    const auto make = [](const msg_item_info& info) {
        built_row built{std::make_unique<tree_msg_item>(info),
                        qel::message::msg_row_control::create(
                            info.category == category_device ? qel::message::msg_row_control::device_template
                                                             : qel::message::msg_row_control::chat_template,
                            main_list().GetPaintManager())};
        if (built.control) built.control->show(*built.row);
        return built;
    };
    msg_item_info chat;
    chat.id = L"10002";
    chat.category = category_user;
    chat.sub_kind = sub_user;
    chat.last_text = L"x";
    chat.picture = test_folders::dist(L"/data/sys_face/1_a.png");
    struct badge_case {
        int count;
        std::wstring text;
        int width;
        bool shown;
    };
    // at_me is set in all three cases, so the last one shows that a row with no unread message
    // hides the mark as well as the badge. A count of 100 is drawn as "99+" and takes 32, while a
    // single digit takes 16.
    for (const badge_case& c :
         {badge_case{100, L"99+", 32, true}, badge_case{9, L"9", 16, true}, badge_case{0, L"", 0, false}}) {
        msg_item_info info = chat;
        info.unread = c.count;
        info.at_me = true;
        auto built = make(info);
        ASSERT_NE(built.control, nullptr);
        UiLib::CControlUI* badge = built.find_control(L"msg_count");
        EXPECT_EQ(badge->IsVisible(), c.shown) << c.count;
        EXPECT_EQ(built.find_control(L"lab_at_me")->IsVisible(), c.shown) << c.count;
        if (c.shown) {
            EXPECT_EQ(std::wstring(badge->GetText().GetData()), c.text);
            EXPECT_EQ(badge->GetFixedWidth(), c.width);
        }
    }
    // The limit is 64 characters: a line of exactly 64 is shown whole, and one of 65 is cut to its
    // first 64 with "..." after them.
    const std::wstring whole(64, L'字');
    for (const auto& [text, shown] : {std::pair{whole, whole}, std::pair{whole + L"多", whole + L"..."}}) {
        msg_item_info info = chat;
        info.last_text = text;
        EXPECT_EQ(make(info).shown(L"last"), shown);
    }
    msg_item_info tribe_row = chat;
    tribe_row.id = L"80001";
    tribe_row.category = category_tribe;
    tribe_row.sub_kind = sub_tribe;
    tribe_row.sender = L"10003";
    tribe_row.last_text = L"你好";
    // Until the member's card has come from the service the global data names them by number, and
    // the card may come between two reads: the row is compared once the name is known.
    std::wstring sender;
    ASSERT_TRUE(uitest::pump_until([&] {
        // An empty name and the bare number both mean that the card has not come yet. Pumping
        // between the reads lets the answer be handled.
        sender = data().tribe_mgr->get_member_display_name(80001, 10003, true);
        return !sender.empty() && sender != L"10003";
    }));
    EXPECT_EQ(make(tribe_row).shown(L"last"), sender + L": 你好");
    msg_item_info single_with_sender = chat;
    single_with_sender.sender = L"10003";
    single_with_sender.last_text = L"你好";
    EXPECT_EQ(make(single_with_sender).shown(L"last"), L"你好") << "a one-to-one row never names the sender";

    struct picture_case {
        int presence, device;
        std::wstring fore_part;
        bool grey;
    };
    // Presence is decided before device: presence 1 gives busy.png, and presence 4 greys the
    // picture and drops the device mark. Device 2 therefore shows ios.png with presence 0 but
    // nothing with presence 4.
    for (const picture_case& c :
         {picture_case{1, 1, L"busy.png", false}, picture_case{0, 2, L"ios.png", false},
          picture_case{4, 2, L"", true}, picture_case{0, 4, L"android.png", false}}) {
        msg_item_info info = chat;
        info.presence = c.presence;
        info.device = c.device;
        auto built = make(info);
        auto* picture = dynamic_cast<UiLib::CButtonUI*>(built.find_control(L"btnUserPic"));
        ASSERT_NE(picture, nullptr);
        const std::wstring fore = picture->GetForeImage().GetData();
        const std::wstring back = picture->GetBkImage().GetData();
        // The grey state is an attribute inside the image string, so it is looked up as text and
        // not read from a property of the control.
        EXPECT_EQ(back.find(L"gray='true'") != std::wstring::npos, c.grey) << c.presence << "/" << c.device;
        if (c.fore_part.empty())
            EXPECT_TRUE(fore.empty());
        else
            EXPECT_NE(fore.find(c.fore_part), std::wstring::npos) << fore;
    }
    // The unread count and the line are filled in although the device template has no badge, so
    // showing such a row must cope with controls that are not there.
    msg_item_info device;
    device.id = std::to_wstring(kMe);
    device.category = category_device;
    device.sub_kind = sub_device;
    device.last_text = L"x";
    device.unread = 5;
    auto device_row = make(device);
    for (const wchar_t* absent : {L"msg_count", L"time", L"lab_group_tag", L"lab_at_me"})
        EXPECT_EQ(device_row.find_control(absent), nullptr) << absent;
}

TEST_F(MessageTest, ATwentyFirstPinFromTheMenuIsRefusedAndOneFromTheServiceStillSorts) {
    clear_rows();
    // The times rise with the numbers, so 20021 is the newest of the 21 rows. The loop after this
    // pins the other twenty, which fills the limit before the menu is used.
    for (int i = 0; i < 21; ++i) add_row(0, 0, std::to_wstring(20001 + i), kBase + i * kMinute);
    for (int i = 0; i < 20; ++i) main_list().set_top(0, 0, std::to_wstring(20001 + i), true, 0);
    std::vector<std::wstring> toolkit;
    // The refusal is a message box, which SetUp lets answer itself, so its text is looked for in
    // the toolkit's log. The sink holds a reference to the local vector and is taken off again
    // before the vector ends.
    UiLib::SetLogSink([&](const std::wstring& line) { toolkit.push_back(line); });
    tree_msg_item* last = row(0, 0, L"20021");
    ASSERT_NE(last, nullptr);
    // The menu command names no row: it acts on the selected one, so the selection has to come
    // first.
    main_list().tree()->SelectItem(main_list().index_of(last));
    main_list().OnMenuItemClick(L"set_top");
    UiLib::SetLogSink({});
    EXPECT_FALSE(last->pinned());
    bool boxed = false;
    for (const std::wstring& line : toolkit)
        boxed = boxed || line.find(L"最多只能置顶20个会话") != std::wstring::npos;
    EXPECT_TRUE(boxed);
    // A newer message moves the unpinned row only among the unpinned ones: after every pinned row.
    EXPECT_EQ(main_list().index_of(last), 21);
    // The limit holds in set_top itself, not just in the menu: a direct call for a twenty-first
    // row leaves it unpinned and last.
    main_list().set_top(0, 0, L"20021", true, 0);
    EXPECT_FALSE(last->pinned());
    EXPECT_EQ(main_list().rows().back(), last);
    // Pinned rows keep newest first: the newest pinned row follows "my device".
    EXPECT_EQ(main_list().rows().front()->id(), L"20020");
    EXPECT_EQ(control_of(main_list().rows().front())->GetBkColor(), 0xffd9dbda);
    // The refused pin asked the service nothing.
    expect_no_maintain_before_a_removal();
}

TEST_F(MessageTest, RowsOfEqualTimeKeepTheirOrderAcrossSorts) {
    clear_rows();
    // Three rows share one time and must stay in the order they were added, while 30004, one
    // minute newer, goes above them.
    for (const wchar_t* id : {L"30001", L"30002", L"30003"}) add_row(0, 0, id, kBase);
    add_row(0, 0, L"30004", kBase + kMinute);
    EXPECT_EQ(row_keys(), (keys{my_key(0, 2, std::to_wstring(kMe)), my_key(0, 0, L"30004"),
                                my_key(0, 0, L"30001"), my_key(0, 0, L"30002"), my_key(0, 0, L"30003")}));
    // Pinning and unpinning the top row makes the list sort again without changing the expected
    // order. An unstable sort could swap the three equal rows here.
    main_list().set_top(0, 0, L"30004", true, 0);
    main_list().cancel_top(0, 0, L"30004", true);
    EXPECT_EQ(row_keys()[2], my_key(0, 0, L"30001"));
    EXPECT_EQ(row_keys()[4], my_key(0, 0, L"30003"));
}

TEST_F(MessageTest, ClicksOpenThePageOrTheChatOfTheirKind) {
    clear_rows();
    // The times differ by a minute each, which gives every row a definite place in the list.
    add_row(0, 0, L"10002", kBase + 4 * kMinute);
    add_row(0, 1, L"80001", kBase + 3 * kMinute);
    add_row(2, 3, L"oa_approve", kBase + 2 * kMinute);
    add_row(2, 4, L"friend", kBase + kMinute);
    struct click_case {
        tree_msg_item* target;
        const wchar_t* type;
        std::string expected;
    };
    const std::string me = std::to_string(kMe);
    tree_msg_item* device = main_list().row_at(0);
    // The number after the id depends on the call: a chat is 1 for show_page but the first
    // argument of OpenChat is 0, while a tribe is 3 and "my device" 4 in both. A business notice
    // opens page 10, and "friend" goes to show_auth_msg instead.
    const click_case cases[] = {
        {row(0, 0, L"10002"), L"itemselect", "show_page 10002 1"},
        {row(0, 1, L"80001"), L"itemselect", "show_page 80001 3"},
        {device, L"itemselect", "show_page " + me + " 4"},
        {row(2, 3, L"oa_approve"), L"itemselect", "show_page oa_approve 10"},
        {row(2, 4, L"friend"), L"itemselect", "show_auth_msg friend"},
        {row(0, 0, L"10002"), L"itemdbclick", "OpenChat 0 10002 0 0"},
        {row(0, 1, L"80001"), L"itemdbclick", "OpenChat 3 80001 0 0"},
        {device, L"itemdbclick", "OpenChat 4 " + me + " 0 0"},
    };
    for (const click_case& c : cases) {
        ASSERT_NE(c.target, nullptr) << c.expected;
        // Emptied for each case, since the first line recorded is the one compared and must come
        // from this click.
        host().record.lines.clear();
        // A selection is made through the tree, so the tree itself raises the notification. A
        // double click has no such call here and is sent as a notification from the row's control.
        if (std::wstring(c.type) == L"itemselect")
            main_list().tree()->SelectItem(main_list().index_of(c.target));
        else
            notify(c.target, c.type);
        ASSERT_FALSE(host().record.lines.empty()) << c.expected;
        EXPECT_EQ(host().record.lines.front(), c.expected);
    }
    // The list is shared by the cases of the process, so the selection is taken off before the
    // next one.
    main_list().tree()->SelectItem(-1);
}

TEST_F(MessageTest, ShowingTheTabAgainShowsTheSelectedRowsPage) {
    clear_rows();
    tree_msg_item* chat = add_row(0, 0, L"10002", kBase);
    main_list().tree()->SelectItem(main_list().index_of(chat));
    // Selecting the row has already recorded a show_page line. Without the clearing, the wait
    // below would end at once on that line.
    host().record.lines.clear();
    // on_post takes the event id by address. The page may be shown after the call has returned, so
    // the test pumps for up to 1000 ms, then compares all lines to see that the page was shown
    // once.
    int32_t shown = ev::EVT_MAIN_TAB_SHOWN;
    EXPECT_EQ(plugin().on_post(&shown, 0), -1);
    ASSERT_TRUE(uitest::pump_until([] { return !host().record.lines.empty(); }, 1000));
    EXPECT_EQ(host().record.lines, (lines{"show_page 10002 1"}));
    main_list().tree()->SelectItem(-1);
}

TEST_F(MessageTest, RemovingFromTheMenuTellsTheServiceTheOthersAndTheMainPanel) {
    clear_rows();
    add_row(0, 0, L"10002", kBase);
    std::vector<std::pair<std::wstring, int>> removed;
    // The handler is registered by its address and writes to a local vector, so it has to be
    // removed, with the same address, before the function returns.
    UiLib::EventHandler listener = [&](UiLib::EventArgs& args) {
        if (auto* record = static_cast<qel::talkpane::recent_contact_removed*>(args.spParam1.get()))
            removed.emplace_back(record->session_id, record->chat_type);
    };
    UiLib::EventCenter::GetInstance().RegisterEvent(qel::kx::ui_events::EVT_RECENT_CONTACT_REMOVED,
                                                    &listener);
    main_list().tree()->SelectItem(main_list().index_of(row(0, 0, L"10002")));
    // Cleared after the selection, which records a line of its own, so that what is left comes
    // from the removal.
    host().record.lines.clear();
    main_list().OnMenuItemClick(L"remove_msg");
    UiLib::EventCenter::GetInstance().RemoveEvent(qel::kx::ui_events::EVT_RECENT_CONTACT_REMOVED, &listener);
    EXPECT_EQ(row(0, 0, L"10002"), nullptr);
    EXPECT_EQ(removed, (std::vector<std::pair<std::wstring, int>>{{L"10002", 0}}));
    EXPECT_EQ(host().record.starting("reset_page_if_showing"), (lines{"reset_page_if_showing 10002 1"}));
    // Upkeep requests of an earlier case of the process may still arrive (they are about its own
    // rows); the case's list holds this row alone, so what its removal tells is about this row.
    const auto about_the_row = [this] {
        lines found;
        // The space after the number keeps a longer id that begins with 10002 from matching.
        for (const std::string& request : maintain_requests())
            if (request.starts_with("10002 ")) found.push_back(request);
        return found;
    };
    ASSERT_TRUE(uitest::pump_until([&] { return !about_the_row().empty(); }, 10000));
    // The three numbers are the session, its type and the option of the request. The same 1 and 4
    // appear in the removal made by expect_no_maintain_before_a_removal.
    EXPECT_EQ(about_the_row(), (lines{"10002 1 4"}));
    main_list().tree()->SelectItem(-1);
}

TEST_F(MessageTest, RemovalsAtATimeOnlyTakeOlderRows) {
    clear_rows();
    add_row(0, 0, L"40001", kBase);
    // The comparison is strict: a removal stamped kBase keeps a row of time kBase, and one stamped
    // a microsecond later takes it.
    main_list().del_recent_item(L"40001", 0, 0, true, kBase);
    EXPECT_NE(row(0, 0, L"40001"), nullptr) << "a removal at the row's own time";
    main_list().del_recent_item(L"40001", 0, 0, true, kBase + 1);
    EXPECT_EQ(row(0, 0, L"40001"), nullptr);
}

TEST_F(MessageTest, TheServiceBadgesAreClearedOnceTheEmptySessionListFollowsAnUnreadFreeList) {
    // The loaded list had no unread message; an empty session list from the service is the second
    // condition.
    auto* empty = new qel::kx::ivec_dll_impl;
    // The list travels as a pointer in an integer argument, so it must live until send returns.
    // The release after it gives up the test's own reference.
    send(ev::WM_GLB_SVCBRIDGE_SESSION_LIST_UPDATE_SUCCESS, reinterpret_cast<intptr_t>(empty));
    empty->release();
    ASSERT_TRUE(wait_for_maintain(1));
    // Session 0 and type 0 name no single row: one request with option 3 covers the whole list.
    EXPECT_EQ(maintain_requests(), (lines{"0 0 3"}));
}

TEST_F(MessageTest, SteppingThroughUnreadRowsVisitsEachAndStartsAgain) {
    clear_rows();
    // Times fall as i grows, so row i is drawn at index i + 1, below "my device". The unread rows
    // i = 1 and i = 4 are therefore at 2 and 5, and the third step wraps round to 2.
    for (int i = 0; i < 5; ++i)
        add_row(0, 0, std::to_wstring(50001 + i), kBase - i * kMinute, i == 1 || i == 4 ? 3 : 0);
    EXPECT_EQ(main_list().step_to_unread(), 2);
    EXPECT_EQ(main_list().step_to_unread(), 5);
    EXPECT_EQ(main_list().step_to_unread(), 2);
    clear_rows();
    // With no unread row left there is nothing to step to, which is reported as -1.
    EXPECT_EQ(main_list().step_to_unread(), -1);
}

TEST_F(MessageTest, ABurstOfChangesAnnouncesOneTotalWithoutEventRows) {
    clear_rows();
    // Runs a count that may still be waiting from earlier changes, and the next line drops what it
    // posted. The total read at the end then belongs to this case.
    unread_totals();
    host().clear_posts();
    add_row(0, 0, L"60001", kBase, 3);
    add_row(0, 0, L"60002", kBase, 4);
    add_row(2, 4, L"friend", kBase, 5);
    // Hidden below, so its 7 must stay out of the total, as must the 5 of the "friend" row. What
    // counts is 3 + 4 = 7; with "friend" it would be 12, and with the hidden row 14.
    qel::message::tree_msg_item* hidden = add_row(0, 0, L"60003", kBase, 7);
    main_list().show_row(hidden, false);
    // Restarting a waiting timer must not add a second announcement, so the comparison expects a
    // vector of one element.
    for (int i = 0; i < 5; ++i) main_list().restart_unread_timer();
    EXPECT_EQ(unread_totals(), (std::vector<intptr_t>{7}));
}

}  // namespace
}  // namespace message_test
