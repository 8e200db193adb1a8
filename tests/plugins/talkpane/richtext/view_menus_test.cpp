// The conversation view's context menus: which entries each situation shows (the rules as a
// table, and the real menus popped from rows), and what the entries do.
#include <QImage>
#include <fstream>
#include <gtest/gtest.h>
#include <uilib/clipboard.h>
#include <uilib/menu.h>
#include <uilib/window.h>
#include <uitest/file_dialog_answer.h>
#include <uitest/ui_driver.h>

#include "chat_view_fixture.h"
#include "event_watch.h"
#include "skin_window.h"
#include "talkpane/data_manager.h"
#include "talkpane/event_router.h"
#include "talkpane/local_events.h"
#include "talkpane/richtext/bubble_menu_rules.h"
#include "temp_folder.h"
#include "test_folders.h"

namespace {

using namespace view_test;
using names = std::vector<std::wstring>;

// Order counts here: shown() keeps it and the expectations compare whole vectors, so an expected
// list has to name its entries in this same sequence.
const names kMessageMenu = {L"menu_cef_msg_copy",   L"menu_cef_msg_selall",   L"menu_cef_msg_reference",
                            L"menu_cef_msg_revoke", L"menu_cef_msg_open_pos", L"menu_cef_msg_clear",
                            L"menu_cef_msg_save_as"};
// The entries tested for a right-click on a sender's head. Which of the last two appears depends
// on whether the member is muted; the table below does not expect both at once.
const names kHeadMenu = {L"menu_member_open_chat", L"menu_member_at_",  L"menu_member_open_info_card",
                         L"menu_add_friend",       L"menu_forbid_talk", L"menu_unforbid_talk"};

// The entries of `menu` that stay shown when each starts shown.
names shown(const names& menu, const bubble_menu_facts& facts) {
    names out;
    // Passing true as the starting state means a missing entry was hidden by the rules themselves.
    // Real menus may start with entries already hidden, which this table does not cover.
    for (const auto& entry : menu)
        if (BubbleMenuEntryShown(entry, true, facts)) out.push_back(entry);
    return out;
}

// Facts for one message with everything else at its defaults. The short form message(1) is someone
// else's delivered text in the live view, so a test names just the fact it is about.
bubble_menu_facts message(int kind, int status = 0, bool own_sent = false, int mode = 0) {
    bubble_menu_facts facts;
    facts.kind = kind;
    facts.send_status = status;
    facts.own_sent = own_sent;
    facts.view_mode = mode;
    // Modes 1 to 3 are record views. Mode 4, the bundle detail, is not one and has its own row in
    // the table, with a shorter list than a record view.
    facts.record_view = mode >= 1 && mode <= 3;
    // The field is optional: false means the age is known and still within the limit, true means
    // too late, and no value means the age is unknown. Starting at false keeps the time limit from
    // hiding the recall in rows that test something else.
    facts.recall_expired = false;
    return facts;
}

TEST(BubbleMenuRules, EntriesByKindStatusModeAndRole) {
    // The full message menu without its recall entry, for messages that are not the user's own or
    // are too old.
    const names all_but_recall = {L"menu_cef_msg_copy",     L"menu_cef_msg_selall", L"menu_cef_msg_reference",
                                  L"menu_cef_msg_open_pos", L"menu_cef_msg_clear",  L"menu_cef_msg_save_as"};
    // The messages are marked as the user's own and delivered, so the recall would be allowed too;
    // an empty result therefore comes from the kind alone.
    for (int kind : {3, 7, 8, 11, 12, 14, 16, 0, 18})
        EXPECT_EQ(shown(kMessageMenu, message(kind, 0, true)), names{}) << "kind " << kind;
    EXPECT_EQ(shown(kHeadMenu, message(3)), names{}) << "a receipt's head too";

    struct row {
        const char* what;
        bubble_menu_facts facts;
        names expected;
    };
    // An own, delivered, recent text is the one case that keeps the whole menu, so this list
    // equals kMessageMenu.
    const names everything = {L"menu_cef_msg_copy",   L"menu_cef_msg_selall",   L"menu_cef_msg_reference",
                              L"menu_cef_msg_revoke", L"menu_cef_msg_open_pos", L"menu_cef_msg_clear",
                              L"menu_cef_msg_save_as"};
    // Own and delivered like the first row but past the limit, so the recall is the single entry
    // that drops out.
    bubble_menu_facts late = message(1, 0, true);
    late.recall_expired = true;
    bubble_menu_facts uncached = message(1, 0, true);
    // Without a value the age cannot be judged, and the rules then keep the recall on offer
    // instead of hiding it.
    uncached.recall_expired.reset();
    // Each row changes one or two facts from a plain text. Status 2 (sending) reduces the menu to
    // copy, and it does so in the bundle detail as well, where save-as would otherwise stay:
    // status and mode both have to allow an entry.
    const row rows[] = {
        {"own text, sent", message(1, 0, true), everything},
        {"own text, too late to recall", late, all_but_recall},
        {"own text no longer cached", uncached, everything},
        {"someone else's text", message(1), all_but_recall},
        {"sending", message(1, 2, false), {L"menu_cef_msg_copy"}},
        {"failed", message(1, 1, false), all_but_recall},
        {"record view",
         message(1, 0, true, 1),
         {L"menu_cef_msg_copy", L"menu_cef_msg_selall", L"menu_cef_msg_open_pos", L"menu_cef_msg_save_as"}},
        {"bundle detail", message(1, 0, true, 4), {L"menu_cef_msg_copy", L"menu_cef_msg_save_as"}},
        {"bundle detail, sending", message(1, 2, false, 4), {L"menu_cef_msg_copy"}},
        {"bundle card",
         message(17),
         {L"menu_cef_msg_copy", L"menu_cef_msg_selall", L"menu_cef_msg_reference", L"menu_cef_msg_open_pos",
          L"menu_cef_msg_clear", L"menu_cef_msg_save_as"}},
    };
    // The row's description is printed with a failure, since the loop gives every row the same
    // source position.
    for (const auto& r : rows) EXPECT_EQ(shown(kMessageMenu, r.facts), r.expected) << r.what;

    // The head menu by the chat and the user's standing in the tribe.
    auto head = [](bool tribe, std::optional<int> my_role, std::optional<int> member_role, bool muted) {
        // The sender is neither the user nor a friend here, so differences between the results
        // come from the chat type, the two roles and the mute state.
        bubble_menu_facts facts = message(1);
        facts.tribe = tribe;
        facts.member.my_role = my_role;
        facts.member.member_role = member_role;
        facts.member.member_muted = muted;
        return shown(kHeadMenu, facts);
    };
    // Role 2 would outrank role 0 in a tribe, but outside a tribe roles count for nothing, so no
    // forbid entry shows either.
    EXPECT_EQ(head(false, 2, 0, false), (names{L"menu_member_open_info_card", L"menu_add_friend"}))
        << "one-to-one: no open-chat, no mention";
    const names tribe_base = {L"menu_member_open_chat", L"menu_member_at_", L"menu_member_open_info_card",
                              L"menu_add_friend"};
    // Appends to the base list because the forbid entries stand last in kHeadMenu; an entry from
    // the middle of that menu could not be added this way.
    auto with = [&](std::initializer_list<const wchar_t*> more) {
        names out = tribe_base;
        for (const wchar_t* entry : more) out.push_back(entry);
        return out;
    };
    EXPECT_EQ(head(true, 0, 0, false), tribe_base) << "a member of role 0 never forbids";
    EXPECT_EQ(head(true, std::nullopt, 0, false), tribe_base);
    // Roles 1 over 0 and 2 over 1 may forbid, while 1 against 1 may not. The mute state then picks
    // the entry: an unmuted member gets forbid, a muted one gets unforbid.
    EXPECT_EQ(head(true, 1, 0, false), with({L"menu_forbid_talk"}));
    EXPECT_EQ(head(true, 1, 0, true), with({L"menu_unforbid_talk"}));
    EXPECT_EQ(head(true, 1, 1, false), tribe_base) << "a manager forbids only members of role 0";
    // An unknown role on either side gives no right to forbid; a missing value must not be read as
    // role 0, which a manager could mute.
    EXPECT_EQ(head(true, 1, std::nullopt, false), tribe_base);
    EXPECT_EQ(head(true, 2, 1, true), with({L"menu_unforbid_talk"}));

    // Even with the highest role used here, in a tribe, the user's own head keeps just the info
    // card: no chat with, mention of, or muting of oneself.
    bubble_menu_facts me = message(1);
    me.tribe = true;
    me.sender_is_me = true;
    me.member.my_role = 2;
    EXPECT_EQ(shown(kHeadMenu, me), names{L"menu_member_open_info_card"}) << "the own head";
    // Compare with the one-to-one case above: being a friend already removes the add-friend entry
    // and leaves the info card.
    bubble_menu_facts friend_head = message(1);
    friend_head.sender_is_friend = true;
    EXPECT_EQ(shown(kHeadMenu, friend_head), names{L"menu_member_open_info_card"});
    // Mode 1 makes this a record view of a tribe chat. Opening a chat still works from there, but
    // the mention entry goes; the user's role is left unset, so no forbid entry is expected.
    bubble_menu_facts record_head = message(1, 0, false, 1);
    record_head.tribe = true;
    EXPECT_EQ(shown(kHeadMenu, record_head),
              (names{L"menu_member_open_chat", L"menu_member_open_info_card", L"menu_add_friend"}))
        << "no mention in a record view";
}

// The picture menu offers the viewer, copy and save-as only on a copy the view holds, the viewer
// for pictures only; sending and the bundle detail keep their rules.
TEST(BubbleMenuRules, ThePictureMenuActsOnlyOnACopyTheViewHolds) {
    // This menu has its own order, with copy and save-as before reference, and the expected lists
    // follow it.
    const names image_menu = {L"menu_cef_msg_open_image", L"menu_cef_msg_copy", L"menu_cef_msg_save_as",
                              L"menu_cef_msg_reference", L"menu_cef_msg_revoke"};
    // The sender is someone else, so the recall entry is absent from every row of this table.
    // Holding a copy and being viewable are separate facts: an emoticon has a copy that can be
    // saved but not opened in the viewer.
    const auto picture = [](bool copy, bool viewable, int status = 0, int mode = 0) {
        bubble_menu_facts facts = message(1, status, false, mode);
        facts.picture_menu = true;
        facts.picture_copy = copy;
        facts.picture_viewable = viewable;
        return facts;
    };
    // The last row leaves picture_menu unset to show that the copy requirement belongs to the
    // picture menu: an ordinary message keeps copy and save-as although no picture copy was set.
    // The viewer entry is hidden there.
    const struct {
        const char* what;
        bubble_menu_facts facts;
        names expected;
    } rows[] = {
        {"a downloaded picture", picture(true, true),
         {L"menu_cef_msg_open_image", L"menu_cef_msg_copy", L"menu_cef_msg_save_as", L"menu_cef_msg_reference"}},
        {"an emoticon", picture(true, false),
         {L"menu_cef_msg_copy", L"menu_cef_msg_save_as", L"menu_cef_msg_reference"}},
        {"a picture without a copy", picture(false, false), {L"menu_cef_msg_reference"}},
        {"a picture being sent", picture(true, true, 2), {L"menu_cef_msg_copy"}},
        {"bundle detail", picture(true, true, 0, 4),
         {L"menu_cef_msg_open_image", L"menu_cef_msg_copy", L"menu_cef_msg_save_as"}},
        {"bundle detail without a copy", picture(false, false, 0, 4), {}},
        {"the message menu", message(1), {L"menu_cef_msg_copy", L"menu_cef_msg_save_as", L"menu_cef_msg_reference"}},
    };
    for (const auto& r : rows) EXPECT_EQ(shown(image_menu, r.facts), r.expected) << r.what;
}

// Fixture for menus that are real top-level windows. A test opens one with right_click(), closes
// it, and then passes the entry's name to OnMenuItemClick() directly; the view must remember the
// clicked row and its facts after the menu window is gone.
class ViewMenus : public ChatView {
protected:
    // Menus close while the view and its window still exist, so the base teardown comes last. The
    // packet store is reached through static calls and outlives the fixture; it is emptied so that
    // one test's messages do not reach the next.
    void TearDown() override {
        close_menus();
        qel::talkpane::data_manager::clear_packets();
        ChatView::TearDown();
    }
    static void close_menus() {
        // Works on the complete list of menu windows, since more than one may be open, then runs
        // the event loop until none can be found. Without that wait a later FindWindow could
        // return a menu that is still closing.
        for (HWND menu : FindWindows(L"MenuWnd")) CWindowWnd::FromHandle(menu)->Close();
        EXPECT_TRUE(uitest::pump_until([] { return FindWindow(L"MenuWnd") == nullptr; }));
    }
    // Right-clicks what `hit_kind` names on the row of `id`; the shown entries of the menu.
    names right_click(const std::wstring& id, int hit_kind, const std::wstring& data = L"") {
        // FindWindow below looks up by window class alone, so a menu left from an earlier click
        // could be read in place of the new one.
        close_menus();
        // Hands the notification straight to the view instead of simulating a mouse press. In
        // these tests hit_kind 0 is the head, 1 the message and 2 a picture, whose path goes in
        // data; action 1 is the right click.
        RichItemNotify notify;
        notify.sender = dynamic_cast<CControlUI*>(FindMsgItem(*chat, id));
        notify.action = 1;
        notify.hit_kind = hit_kind;
        notify.data = data;
        chat->OnItemEvent(notify);
        names out;
        auto* menu = dynamic_cast<CMenuWnd*>(CWindowWnd::FromHandle(FindWindow(L"MenuWnd")));
        // A marker that no expectation uses keeps "no window opened" apart from "a window opened
        // with every entry hidden", which returns an empty list.
        if (!menu) return {L"no menu"};
        for (int i = 0; i < menu->GetMenuUI()->GetCount(); ++i)
            if (menu->GetMenuUI()->GetItemAt(i)->IsVisible())
                out.push_back(menu->GetMenuUI()->GetItemAt(i)->GetName().GetData());
        return out;
    }

    // The row `id` of another sender with `words` and a picture whose copy the view holds at
    // `copy`, as a finished download leaves it.
    void picture_row(const std::wstring& id, const std::wstring& copy, const std::wstring& words = L"你好",
                     uint64_t after = 0) {
        // The picture piece starts with the name from the packet and is then given `copy` as its
        // text. A right-click has to report that same path for the picture entries to show.
        auto packet = text_from(id, L"7", base_ + after, words);
        packet->Elements.emplace_back(L"picture.png", 4, 3);
        insert(packet);
        auto* text = dynamic_cast<CTextItem*>(FindMsgItem(*chat, id));
        ASSERT_NE(text, nullptr);
        for (const auto& [position, piece] : text->Pieces())
            if (auto* image = dynamic_cast<CImageOLEImpl*>(piece.get())) image->set_text(copy);
    }

    // As a member it is constructed before SetUp() and destroyed after TearDown(), so the skins
    // path is set for as long as the test can open menus.
    ResourcePathScope skins_{test_folders::source(L"/resources/data/skins/")};
};

TEST_F(ViewMenus, TheRealMenusOfRowsFollowTheRules) {
    // The signed-in user is "0" without a user record.
    auto own = text_from(L"own", L"0", base_ * 1000000);
    insert(own, true);
    // The packet goes into the shared store as well as into the view; TearDown() empties that
    // store again.
    qel::talkpane::data_manager::insert_packet(own);
    // The clock stands exactly at the limit: message time plus kRevokeLimitMicroseconds, both in
    // microseconds. The limit itself still counts as in time, and the single microsecond added
    // further down takes the recall away.
    im_.now = static_cast<int64_t>(base_) * 1000000 + CBubbleChatCtl::kRevokeLimitMicroseconds;
    picture_row(L"theirs", L"/tmp/a.png", L"你好", 1);
    auto receipt = std::make_shared<qel::talkpane::packet_sign>();
    receipt->MsgId = L"sign";
    receipt->SenderId = L"7";
    receipt->SessionId = L"7";
    receipt->MsgTime = static_cast<int64_t>(base_ + 2);
    insert(receipt);

    // The real menu shows neither open-pos nor save-as for this text row, although the rules table
    // keeps both for an own text that starts with them shown.
    EXPECT_EQ(right_click(L"own", 1),
              (names{L"menu_cef_msg_copy", L"menu_cef_msg_selall", L"menu_cef_msg_reference",
                     L"menu_cef_msg_revoke", L"menu_cef_msg_clear"}))
        << "exactly ten minutes: the recall is still offered";
    im_.now += 1;
    EXPECT_EQ(right_click(L"own", 1), (names{L"menu_cef_msg_copy", L"menu_cef_msg_selall",
                                             L"menu_cef_msg_reference", L"menu_cef_msg_clear"}));
    // The reported path equals the one picture_row() gave the piece. The file itself is not
    // created by this test, so the entries depend on the path matching.
    EXPECT_EQ(right_click(L"theirs", 2, L"/tmp/a.png"),
              (names{L"menu_cef_msg_open_image", L"menu_cef_msg_copy", L"menu_cef_msg_save_as",
                     L"menu_cef_msg_reference"}));
    // An empty list, not "no menu": the window does open for a receipt, but with no visible entry.
    EXPECT_EQ(right_click(L"sign", 1), names{});
    EXPECT_EQ(right_click(L"theirs", 0), (names{L"menu_member_open_info_card", L"menu_add_friend"}));
    EXPECT_EQ(right_click(L"own", 0), names{L"menu_member_open_info_card"});
}

TEST_F(ViewMenus, EntriesActOnTheRowThatOpenedTheMenu) {
    insert(text_from(L"theirs", L"7", base_));
    // The watch has to exist before the entry is clicked, because it records events as they are
    // sent.
    event_watch local{qel::talkpane::get_event_center(), {qel::talkpane::events::EVT_VIEW_MENU_MENTION}};
    // The returned entries do not matter here. The call makes the view remember this row, and the
    // clicks below work without naming it again.
    right_click(L"theirs", 0);
    close_menus();
    chat->OnMenuItemClick(L"menu_member_at_");
    ASSERT_EQ(local.count(qel::talkpane::events::EVT_VIEW_MENU_MENTION), 1);
    const auto seen = local.seen().front();
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(seen.lParam)), L"7");
    using member = std::pair<std::wstring, std::wstring>;
    // static_pointer_cast checks nothing at run time, so this pair type has to match what the view
    // puts into the event.
    EXPECT_EQ(std::static_pointer_cast<member>(seen.spParam1)->first, L"7");

    // A second entry after the same right-click still finds the row: using the mention does not
    // make the view forget it. Clearing removes the row from the view.
    chat->OnMenuItemClick(L"menu_cef_msg_clear");
    EXPECT_EQ(FindMsgItem(*chat, L"theirs"), nullptr);
}

TEST_F(ViewMenus, ARightPressOnALinkSelectsTheWholeLinkForTheCopy) {
    insert(text_from(L"t1", L"7", base_, L"看 https://a.b/c 吧"));
    auto* text = dynamic_cast<CTextItem*>(FindMsgItem(*chat, L"t1"));
    ASSERT_NE(text, nullptr);
    // Negative coordinates mark "no link found"; the assertion after the loops stops the test
    // before a press at a meaningless point.
    POINT on_link{-1, -1};
    for (const CLine* line : text->Lines()) {
        // Pieces carry no position of their own here, so x is built up from the line's left edge
        // by adding each width with margins. With a first piece 20 wide and a link 100 wide, the
        // press lands at left + 20 + 50, the middle of the link.
        int x = line->rect.left;
        for (const PiecePtr& piece : line->children) {
            const int width = piece->size_with_margins().cx;
            if (piece->kind() == kind_link)
                on_link = POINT{x + width / 2, (line->rect.top + line->rect.bottom) / 2};
            x += width;
        }
    }
    ASSERT_GE(on_link.x, 0);
    // The press goes directly to the text row, with no window or mouse involved. Nothing is
    // selected beforehand, so the text copied afterwards must come from what this press selects.
    TEventUI press;
    press.Type = UIEVENT_RBUTTONDOWN;
    press.pSender = text;
    press.ptMouse = on_link;
    text->DoEvent(press);
    close_menus();
    ASSERT_TRUE(chat->CopyMenuContent());
    ASSERT_TRUE(OpenClipboard());
    CDataObject data;
    ASSERT_TRUE(GetClipboardDataObject(data));
    ASSERT_TRUE(data.GetText());
    // Full equality matters: the words before and after the link must stay out, and the link must
    // not be cut at the pressed point.
    EXPECT_EQ(*data.GetText(), u"https://a.b/c");
    CloseClipboard();
}

TEST_F(ViewMenus, AReceivedPicturesMenuCopiesAndSavesItsLocalCopy) {
    auto packet = text_from(L"pic", L"7", base_);
    // Drops the default words so that the picture is the row's single piece.
    packet->Elements.clear();
    packet->Elements.emplace_back(L"http://files.example/p.png", 4, 3);
    insert(packet);
    auto* text = dynamic_cast<CTextItem*>(FindMsgItem(*chat, L"pic"));
    ASSERT_NE(text, nullptr);
    CImageOLEImpl* picture = nullptr;
    for (const auto& [position, piece] : text->Pieces())
        if (auto* image = dynamic_cast<CImageOLEImpl*>(piece.get())) picture = image;
    ASSERT_NE(picture, nullptr);
    // Stands for a finished download: the piece now names a local file where it first named the
    // sender's address.
    picture->set_text(L"/media/copy-of-p.png");
    // The row reports the copy it holds; a report of any other path (the sender's address, a
    // file the row holds no copy of) leaves nothing to copy, save or view.
    EXPECT_EQ(right_click(L"pic", 2, L"/media/copy-of-p.png"),
              (names{L"menu_cef_msg_open_image", L"menu_cef_msg_copy", L"menu_cef_msg_save_as",
                     L"menu_cef_msg_reference"}));
    EXPECT_EQ(chat->menu_facts().copy_picture, L"/media/copy-of-p.png");
    EXPECT_EQ(chat->menu_facts().save_path, L"/media/copy-of-p.png");
    // Three paths that are not the held copy: the original address, some other file on the
    // machine, and an empty path. Each follows a click that may have filled the facts, so this
    // also shows that a new right-click replaces them.
    for (const wchar_t* other : {L"http://files.example/p.png", L"/etc/hostname", L""}) {
        EXPECT_EQ(right_click(L"pic", 2, other), names{L"menu_cef_msg_reference"}) << other;
        EXPECT_TRUE(chat->menu_facts().copy_picture.empty()) << other;
        EXPECT_TRUE(chat->menu_facts().save_path.empty()) << other;
    }
}

TEST_F(ViewMenus, SelectAllThenCopyTakesEveryTextRow) {
    insert(text_from(L"a", L"7", base_, L"第一行"));
    insert(text_from(L"b", L"7", base_ + 1, L"第二行"));
    // Opened on the first row, yet select-all must reach the second as well; the copy then takes
    // the selection and not just the clicked row.
    right_click(L"a", 1);
    close_menus();
    chat->OnMenuItemClick(L"menu_cef_msg_selall");
    chat->OnMenuItemClick(L"menu_cef_msg_copy");
    ASSERT_TRUE(OpenClipboard());
    CDataObject data;
    ASSERT_TRUE(GetClipboardDataObject(data));
    ASSERT_TRUE(data.GetText());
    // Searches for each line instead of comparing the whole text, which leaves open how the copy
    // joins the rows.
    EXPECT_NE(data.GetText()->find(u"第一行"), std::u16string::npos);
    EXPECT_NE(data.GetText()->find(u"第二行"), std::u16string::npos);
    CloseClipboard();
}

TEST_F(ViewMenus, SaveAsCopiesThePictureToTheChosenPlaceWithTheExtensionsFilter) {
    TempFolder folder;
    // The stream is a temporary, so the file is written and closed by the end of the statement,
    // before the view reads it.
    std::ofstream(folder.path() / "photo.jpg") << "jpeg";
    std::ofstream(folder.path() / "old.jpg") << "old";
    picture_row(L"theirs", folder.wide("photo.jpg"));
    right_click(L"theirs", 2, folder.wide("photo.jpg"));
    close_menus();
    // Prepared before the click, since the click is what opens the dialog. It answers with
    // old.jpg, a file that already exists, so the save has to replace its content.
    uitest::file_dialog_answer answer(folder.path(), {"old.jpg"});
    chat->OnMenuItemClick(L"menu_cef_msg_save_as");
    ASSERT_TRUE(answer.shown);
    EXPECT_EQ(answer.seen.name, QStringLiteral("photo.jpg"));
    // The filter comes from the extension of the held copy: photo.jpg gives *.jpg.
    EXPECT_EQ(answer.seen.filters, QStringList{QStringLiteral("*.jpg (*.jpg)")});
    std::ifstream copied(folder.path() / "old.jpg");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}), "jpeg") << "overwritten";
    // A name without a dot falls back to all files. The next case adds two dots that must not
    // count: one in the folder name x.d, and the leading one of .hidden.
    EXPECT_EQ(CBubbleChatCtl::SaveAsFilter(L"/x/abc"), L"*.* (*)");
    EXPECT_EQ(CBubbleChatCtl::SaveAsFilter(L"/x.d/.hidden"), L"*.* (*)");
}

TEST_F(ViewMenus, CopyPutsTheClickedPictureAsHtmlFileAndBitmapAndCtrlCTheSelection) {
    TempFolder folder;
    // A real, decodable PNG of a distinctive size is needed, because the bitmap on the clipboard
    // is checked by its width of 3 further down.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdWString(folder.wide("p.png")), "PNG"));
    picture_row(L"theirs", folder.wide("p.png"), L"复制这段");
    right_click(L"theirs", 2, folder.wide("p.png"));
    close_menus();
    chat->OnMenuItemClick(L"menu_cef_msg_copy");
    ASSERT_TRUE(OpenClipboard());
    CDataObject data;
    ASSERT_TRUE(GetClipboardDataObject(data));
    // One copy offers the picture in three forms, so that a program pasting it can take the file,
    // the pixels or the HTML.
    EXPECT_EQ(data.GetFiles(), std::vector<std::wstring>{folder.wide("p.png")});
    ASSERT_TRUE(data.GetBitmap());
    EXPECT_EQ(data.GetBitmap()->width, 3);
    ASSERT_TRUE(data.GetHtmlBlock());
    EXPECT_NE(HtmlFormatFragment(*data.GetHtmlBlock())->find("<IMG src=\"file://"), std::string::npos);
    // The row also has words, but the click was on the picture, so no plain text may be offered; a
    // text editor would otherwise paste the words.
    EXPECT_FALSE(data.HasFormat(CF_UNICODETEXT));
    CloseClipboard();
    // Were the path kept, the Ctrl+C below could put the picture on the clipboard again in place
    // of the selected text.
    EXPECT_TRUE(chat->menu_facts().copy_picture.empty()) << "a copy uses the picture once";

    // A press on the row gives the view the keys; Ctrl+C copies the selection.
    chat->SelectAllItems();
    // Two pixels inside the bubble's corner, so the press hits the row itself. The right button
    // gives the view the focus, and the selection made before survives it, as the copied words
    // below show.
    const RECT bubble = dynamic_cast<IRichItem*>(FindMsgItem(*chat, L"theirs"))->GetBubbleRect();
    uitest::mouse_button_at(*window, QEvent::MouseButtonPress, POINT{bubble.left + 2, bubble.top + 2},
                            Qt::RightButton);
    uitest::mouse_button_at(*window, QEvent::MouseButtonRelease, POINT{bubble.left + 2, bubble.top + 2},
                            Qt::RightButton);
    // The right press may have opened a menu, which must be gone before the key is sent to the
    // view's window.
    close_menus();
    EXPECT_TRUE(chat->IsFocused());
    uitest::press_key(*window, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(OpenClipboard());
    CDataObject text;
    ASSERT_TRUE(GetClipboardDataObject(text));
    ASSERT_TRUE(text.GetText());
    EXPECT_NE(text.GetText()->find(u"复制这段"), std::u16string::npos);
    // The files from the earlier picture copy must not linger: the new copy replaces the whole
    // clipboard content.
    EXPECT_TRUE(text.GetFiles().empty());
    CloseClipboard();
}

}  // namespace
