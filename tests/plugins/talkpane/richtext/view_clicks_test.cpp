// Clicks in the conversation view with recording stand-ins for the card, phone, desktop and shell:
// heads, links in text bubbles, numbers, e-mail addresses, call records, and the file cards'
// actions on files that exist or are gone.
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <uilib/clipboard.h>
#include <uilib/desktop_open.h>
#include <uilib/log.h>
#include <uilib/message_box.h>
#include <winport/desktop_shell.h>

#include "chat_view_fixture.h"
#include "event_watch.h"
#include "fake_host.h"
#include "interface/callpad_interface.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/info_card_interface.h"
#include "interface/picview_interface.h"
#include "recording_modules.h"
#include "talkpane/data_manager.h"
#include "talkpane/event_router.h"
#include "talkpane/local_events.h"
#include "talkpane/richtext/call_item.h"
#include "talkpane/richtext/info_card_items.h"
#include "talkpane/richtext/inline_objects.h"
#include "talkpane/richtext/marker_items.h"
#include "temp_folder.h"

namespace {

using namespace view_test;
namespace local = qel::talkpane::events;
using lines = std::vector<std::wstring>;

// Notes only the user card. The other overrides give fixed answers without a note, so a test can
// compare the whole calls list with the cards it expects.
class recording_cards : public test_modules::recorder<qel::popkit::dlg_info_card_interface> {
public:
    bool show_user_card(const wchar_t* user, int32_t page) override {
        // The line is "card", the user and the page, so user 7 on page 0 reads "card 7 0".
        note(std::wstring(L"card ") + user + L" " + std::to_wstring(page));
        return true;
    }
    bool show_group_card(const wchar_t*, int32_t) override { return true; }
    bool show_head_edit(UiLib::HWND) override { return true; }
    bool edit_head_image_for(UiLib::HWND, qel::kx::istr*, qel::kx::istr*, const wchar_t*) override {
        return false;
    }
};

// Voice and video calls get different first words, so a test sees which of the two was placed as
// well as the number.
class recording_pad : public test_modules::recorder<qel::callpad::icallpad> {
public:
    void voice_call(const wchar_t* number) override { note(std::wstring(L"voice ") + number); }
    void video_call(const wchar_t* number) override { note(std::wstring(L"video ") + number); }
    bool un_register() override { return false; }
    int32_t register_user() override { return -1; }
};

// Only the friend search is noted; the remaining overrides exist because the interface needs them,
// and they answer 0.
class recording_people : public test_modules::recorder<qel::peoplepane::ipeoplepane> {
public:
    uint32_t dissolve_tribe(const wchar_t*) override { return 0; }
    uint32_t exit_tribe(const wchar_t*) override { return 0; }
    uint32_t delete_tribe_member(const wchar_t*, const wchar_t*) override { return 0; }
    uint32_t delete_tribe_members(const wchar_t*, qel::kx::ivec_str*) override { return 0; }
    uint32_t add_tribe_members(const wchar_t*, qel::kx::ivec_str*) override { return 0; }
    uint32_t set_tribe_member_subadmin(const wchar_t*, const wchar_t*) override { return 0; }
    uint32_t cancel_tribe_member_subadmin(const wchar_t*, const wchar_t*) override { return 0; }
    int32_t set_search_mode(int32_t) override { return 0; }
    int32_t show_search_buddy(const wchar_t* text) override {
        note(std::wstring(L"search ") + text);
        return 0;
    }
    int32_t show_search_tribe(const wchar_t*) override { return 0; }
    int32_t create_tribe(UiLib::HWND, qel::kx::istr2str_map*, bool) override { return 0; }
    int32_t select_enterprise(UiLib::HWND) override { return 0; }
};

// Only open_url_ex is noted and answers true, so a page opened by another method leaves no line
// behind.
class recording_browser : public test_modules::recorder<qel::browser::browser_interface> {
public:
    bool open_page(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) override {
        return false;
    }
    bool open_url(const wchar_t*, int32_t, int32_t, int64_t, CCefBrowserExUI**, int32_t) override {
        return false;
    }
    bool open_url_ex(const wchar_t* url, int32_t mode, int64_t ent, CCefBrowserExUI**, int32_t) override {
        // The line is the address, the mode and the enterprise number, with blanks between: an
        // address opened with 0 and -1 ends in " 0 -1".
        note(std::wstring(url) + L" " + std::to_wstring(mode) + L" " + std::to_wstring(ent));
        return true;
    }
};

// Notes how the viewer was opened from the chat. The list of pictures is reduced to its size,
// shown as "rows".
class recording_viewer : public test_modules::recorder<qel::picview::picview_interface> {
public:
    bool open_chat_image(const wchar_t* path, const qel::picview::chat_image_list& list,
                         const wchar_t* session, const wchar_t* msg_id, int32_t kind, int32_t mode, int32_t,
                         uint32_t, uint32_t) override {
        note(std::wstring(path) + L" " + session + L" " + msg_id + L" kind " + std::to_wstring(kind) +
             L" mode " + std::to_wstring(mode) + L" rows " + std::to_wstring(list.size()));
        return true;
    }
    bool open_image(const wchar_t*, const qel::picview::image_url_list&, const wchar_t*, const wchar_t*,
                    int32_t) override {
        return false;
    }
    bool update_image(const wchar_t*) override { return false; }
};

// The file packet of the `index`-th event seen.
std::shared_ptr<qel::talkpane::packet_base_offline> file_packet(event_watch& events, size_t index) {
    // An index past the events seen gives null, which callers can assert on. The cast is
    // unchecked, so the watch must hold only events whose first parameter is an offline-style file
    // packet.
    const auto seen = events.seen();
    return index < seen.size()
               ? std::static_pointer_cast<qel::talkpane::packet_base_offline>(seen[index].spParam1)
               : nullptr;
}

// Puts the recorders in place of the host's modules, the desktop opener and the shell starter, so
// that a click leaves lines to compare and starts no program.
class ViewClicks : public ChatView {
protected:
    void SetUp() override {
        ChatView::SetUp();
        // Both the module and the interface name must match. For other pairs the out pointer is
        // set to null and the answer is false.
        host_.set_finder([this](void** out, const std::wstring& module, const std::wstring& name) {
            // Each recorder is converted to interface_base before it goes into the void pointer.
            // Storing the recorder's own address could give a different one, as the conversion may
            // adjust it.
            qel::kx::interface_base* found = nullptr;
            if (module == L"idll.popkit.dll" && name == L"dlg_info_card_interface") found = &cards_;
            if (module == L"idll.callpad.dll" && name == L"icallpad") found = &pad_;
            if (module == L"idll.peoplepane.dll" && name == L"ipeoplepane") found = &people_;
            if (module == L"idll.browser.dll" && name == L"browser_interface") found = &browser_;
            if (module == L"idll.picview.dll" && name == L"picview_interface") found = &viewer_;
            *out = found;
            return found != nullptr;
        });
        wanted_.host = &host_;
        // The old scope must end before the new one begins. Assignment alone would build the new
        // scope first and destroy the old one afterwards, undoing things in the wrong order.
        scope_.reset();
        scope_ = std::make_unique<services_scope>(wanted_);
        // The earlier opener is kept so that TearDown can put it back.
        previous_ = UiLib::SetDesktopOpener([this](const std::wstring& url) {
            opened_.push_back(url);
            return true;
        });
        winport::set_shell_starter(
            [this](const std::wstring& program, const std::vector<std::wstring>& arguments, bool) {
                // Program and arguments are joined with blanks into one line, which is how the
                // expectations below are written.
                std::wstring run = program;
                for (const std::wstring& argument : arguments) run += L" " + argument;
                shell_runs_.push_back(run);
                // Read at each start through the captured fixture, so a test can switch the answer
                // midway. The run is noted even when the start is refused.
                return shell_starts_;
            });
    }
    void TearDown() override {
        // The starter and the opener both capture this fixture, so they are taken out before it is
        // destroyed. The unattended answer and the packet cache also outlast a test and would leak
        // into the next one.
        winport::set_shell_starter({});
        UiLib::SetDesktopOpener(previous_);
        MessageBoxW::SetUnattendedAnswer(-1);
        qel::talkpane::data_manager::clear_packets();
        ChatView::TearDown();
    }
    // Hands the view the notification of a click directly, so no mouse position or layout is
    // involved. The tests use hit kind 0 for the head, 3 for a link, 4 for a number, 5 for an
    // e-mail address and 7 for a button or link of a card or separator, where button_kind may tell
    // which button.
    void click(CControlUI* row, int hit_kind, const std::wstring& data, int button_kind = 0) {
        RichItemNotify notify;
        notify.sender = row;
        notify.action = 0;
        notify.hit_kind = hit_kind;
        notify.data = data;
        notify.button_kind = button_kind;
        chat->OnItemEvent(notify);
    }
    // Looks the row up afresh each time and gives null if there is none or it is no control.
    CControlUI* row(const std::wstring& id) { return dynamic_cast<CControlUI*>(FindMsgItem(*chat, id)); }
    // A file message of `kind` (9 offline, 10 group, 8 online) cached and shown as a card.
    CFileRichItem* file_card(const std::wstring& id, int kind, const std::wstring& path) {
        qel::talkpane::packet_ptr packet;
        // The online packet has a path for source and destination but no address or file id, so it
        // is built apart from the other two.
        if (kind == 8) {
            auto online = std::make_shared<qel::talkpane::packet_online_file>();
            online->SrcFileName = path;
            online->DstFileName = path;
            online->OnlineState = 107;
            packet = online;
        } else {
            std::shared_ptr<qel::talkpane::packet_base_offline> file;
            // Any kind other than 8 and 9 ends up as a group file.
            if (kind == 9)
                file = std::make_shared<qel::talkpane::packet_offline_file>();
            else
                file = std::make_shared<qel::talkpane::packet_group_send_file>();
            file->FileName = L"a.txt";
            file->FileSize = 5;
            file->FileUrl = L"http://127.0.0.1:1/a.txt";
            file->FileMd5 = L"md5";
            // The id is derived from the message id, "fid-f2" for message f2, so a test can tell
            // that a resulting packet kept the id of its own file.
            file->FileId = L"fid-" + id;
            file->LocalPath = path;
            file->FileState = 4;
            packet = file;
        }
        packet->MsgId = id;
        packet->SenderId = L"7";
        // Copied from the chat now, so a test that wants another session must set it before making
        // the card.
        packet->SessionId = chat->session_id();
        packet->MsgTime = static_cast<int64_t>(base_);
        // The packet goes into the shared cache as well as into the view, which is why TearDown
        // clears the cache.
        qel::talkpane::data_manager::insert_packet(packet);
        insert(packet);
        // Null if the row is missing or was not built as a file card.
        return dynamic_cast<CFileRichItem*>(row(id));
    }

    fake_host host_;
    recording_cards cards_;
    recording_pad pad_;
    recording_people people_;
    recording_browser browser_;
    recording_viewer viewer_;
    UiLib::DesktopOpener previous_;
    // Addresses given to the desktop opener and command lines given to the shell starter are kept
    // apart, so a test can tell which way a click went.
    lines opened_;
    lines shell_runs_;
    // Whether the desktop's programs start (a desktop without a file manager: none does).
    bool shell_starts_ = true;
    // Holds the files the cards point to.
    TempFolder folder_;
};

TEST_F(ViewClicks, HeadsLinksNumbersAndMailAddresses) {
    insert(text_from(L"t1", L"7", base_, L"看 https://a.b/c 吧"));
    click(row(L"t1"), 0, L"");
    EXPECT_EQ(cards_.calls, lines{L"card 7 0"});
    // In view mode 4 the same click must add nothing, so the count stays at 1. The mode is put
    // back for the clicks that follow.
    chat->SetViewMode(4);
    click(row(L"t1"), 0, L"");
    EXPECT_EQ(cards_.calls.size(), 1u) << "no card from the bundle detail view";
    chat->SetViewMode(0);

    // The link piece of the bubble reports its own click.
    auto* text = dynamic_cast<CTextItem*>(row(L"t1"));
    ASSERT_NE(text, nullptr);
    CUrlOleImpl* link = nullptr;
    // The link is searched for among the pieces of the laid-out lines, so this also proves that
    // the text was split and the address became a piece of its own.
    for (const CLine* line : text->Lines())
        for (const PiecePtr& piece : line->children)
            if (auto* url = dynamic_cast<CUrlOleImpl*>(piece.get()); url && url->kind() == kind_link)
                link = url;
    ASSERT_NE(link, nullptr);
    // This is the first of the two equal entries in opened_. The second comes from the click
    // below, whose address has a blank at each end that must be trimmed.
    link->activate();
    click(row(L"t1"), 3, L" https://a.b/c ");
    // These schemes must not reach the desktop opener. The exact comparison of opened_ fails if
    // one of them does.
    for (const wchar_t* refused : {L"file:///etc/passwd", L"smb://x", L"javascript:alert(1)"})
        click(row(L"t1"), 3, refused);
    click(row(L"t1"), 5, L"a@b.c");
    EXPECT_EQ(opened_, (lines{L"https://a.b/c", L"https://a.b/c", L"mailto:a@b.c"}));

    // The blanks around the number are trimmed before the call is placed.
    click(row(L"t1"), 4, L" 13800000000 ");
    EXPECT_EQ(pad_.calls, lines{L"voice 13800000000"});
}

TEST_F(ViewClicks, TheHeadMenuOpensTheSendersCardAndTheFriendSearch) {
    insert(text_from(L"t1", L"7", base_));
    RichItemNotify notify;
    notify.sender = row(L"t1");
    // Action 1 with hit kind 0 is the menu request on the head. It must come first, because the
    // menu commands below carry no row and act on the one notified last.
    notify.action = 1;
    notify.hit_kind = 0;
    chat->OnItemEvent(notify);
    chat->OnMenuItemClick(L"menu_member_open_info_card");
    chat->OnMenuItemClick(L"menu_add_friend");
    EXPECT_EQ(cards_.calls, lines{L"card 7 0"});
    EXPECT_EQ(people_.calls, lines{L"search 7"});
}

TEST_F(ViewClicks, ASeparatorsAroundLinkTellsTheHostWhichMessage) {
    // The search-result view: a separator above every message, with its context link.
    auto* root = window->find<CContainerUI>(L"Cntcefmsgout");
    // The control is replaced because this view is chosen by constructor arguments. Both pointers
    // move to the new one, as row() and click() work through chat.
    root->Remove(chat);
    chat = new CBubbleChatCtl(2, 0);
    view = chat;
    root->Add(chat);
    chat->SetChatSession(0, L"7");
    insert(text_from(L"found", L"7", base_), false, true);
    CTimeItem* separator = nullptr;
    // Rows are of several types, so the cast picks out separators, and the message id then selects
    // the one that belongs to "found".
    for (int i = 0; i < chat->GetCount() && !separator; ++i) {
        auto* item = dynamic_cast<CTimeItem*>(chat->GetItemAt(i));
        if (item && item->m_sMsgId == L"found") separator = item;
    }
    ASSERT_NE(separator, nullptr);
    ASSERT_EQ(separator->LinkCount(), 1u);
    // Collects the sender's name for click notifications only. The message id is expected as that
    // name, which is how the host learns which message was meant.
    struct clicks : INotifyUI {
        void Notify(TNotifyUI& msg) override {
            if (msg.sType == L"click") names.push_back(msg.pSender->GetName().str());
        }
        lines names;
    } host;
    window->GetPaintManager().AddNotifier(&host);
    click(separator, 7, L"check_aroundmsg");
    // The listener is a local object, so it is removed before it goes out of scope.
    window->GetPaintManager().RemoveNotifier(&host);
    EXPECT_EQ(host.names, lines{L"found"});
}

TEST_F(ViewClicks, ALocationWithoutAPlaceOpensTheMapPageWithTheEncodedAddress) {
    auto place = std::make_shared<qel::talkpane::packet_position>();
    place->MsgId = L"p1";
    place->SenderId = L"7";
    place->SessionId = L"7";
    place->MsgTime = static_cast<int64_t>(base_);
    place->PlaceText2 = L"海淀 1号";
    // CoordA is the longitude and CoordB the latitude. The page address wants them the other way
    // round, so 116.5 and 39.5 become "39.5,116.5".
    place->CoordA = 116.5;
    place->CoordB = 39.5;
    insert(place);
    click(row(L"p1"), 7, L"", 6);
    ASSERT_EQ(browser_.calls.size(), 1u);
    const std::wstring& call = browser_.calls.front();
    // Percent encoding covers the blank as well as the Chinese characters, so the address stays
    // one query value.
    const std::wstring encoded = QString(QUrl::toPercentEncoding(QStringLiteral("海淀 1号"))).toStdWString();
    // Only the tail is searched for, since the start of the page address does not matter here. The
    // final " 0 -1" is the mode and enterprise number added by the recorder.
    EXPECT_NE(call.find(L"?location=39.5,116.5&content=" + encoded + L" 0 -1"), std::wstring::npos) << call;
}

TEST_F(ViewClicks, ADoubleClickedPictureOpensTheViewerUnlessItIsBeingSent) {
    auto pictured = text_from(L"t1", L"7", base_);
    // The picture is added before the packet is inserted, so that the row is built with it.
    pictured->Elements.emplace_back(L"p.png", 4, 3);
    insert(pictured);
    insert(text_from(L"t2", L"7", base_ + 1));
    // The copy the view holds of the picture, as a finished download leaves it.
    for (const auto& [position, piece] : dynamic_cast<CTextItem*>(row(L"t1"))->Pieces())
        if (auto* image = dynamic_cast<CImageOLEImpl*>(piece.get())) image->set_text(L"/pictures/p.png");
    RichItemNotify notify;
    notify.sender = row(L"t1");
    notify.action = 2;
    notify.hit_kind = 2;
    notify.data = L"/pictures/p.png";
    chat->OnItemEvent(notify);
    // The same double click in mode 4 passes the list of pictures along: 2 rows, against 0 in the
    // normal mode.
    chat->SetViewMode(4);
    chat->OnItemEvent(notify);
    // A path the row holds no copy of opens nothing, nor does a picture being sent.
    notify.data = L"/pictures/other.png";
    chat->OnItemEvent(notify);
    notify.data = L"/pictures/p.png";
    // The path is valid again here, so the sending state alone must stop the viewer.
    dynamic_cast<CMsgStatus*>(row(L"t1"))->SetSendState(send_state_sending);
    chat->OnItemEvent(notify);
    // Four double clicks were sent and two lines are wanted, so the last two must have opened
    // nothing.
    EXPECT_EQ(viewer_.calls, (lines{L"/pictures/p.png 7 t1 kind 1 mode 0 rows 0",
                                    L"/pictures/p.png 7 t1 kind 1 mode 4 rows 2"}));
}

TEST_F(ViewClicks, ACallRecordCallsBackAndClearsItsUnreadMark) {
    auto call = std::make_shared<qel::talkpane::packet_audio>();
    call->MsgId = L"c1";
    call->SenderId = L"7";
    call->SessionId = L"7";
    call->MsgTime = static_cast<int64_t>(base_);
    insert(call);
    auto* status = dynamic_cast<CMsgStatus*>(row(L"c1"));
    ASSERT_NE(status, nullptr);
    // The mark is set by hand, so that the empty image at the end proves the click cleared it.
    status->SetStatusImage(L"talkpane\\bubble_chat\\icon_unread.png");
    click(row(L"c1"), 7, L"", 1);
    // The packet is otherwise left at its defaults, and calling back from it must place a video
    // call to the sender.
    EXPECT_EQ(pad_.calls, lines{L"video 7"});
    EXPECT_EQ(status->GetStatusImage(), L"");
}

TEST_F(ViewClicks, FileCardsOpenExistingFilesAndOfferTheDownloadOfMissingOnes) {
    // The stream is a temporary, so it is closed and the five bytes are on disk when the statement
    // ends. That matches the size of 5 which file_card puts in the packet.
    std::ofstream(folder_.path() / "a.txt") << "hello";
    const std::wstring present = folder_.wide("a.txt");
    const std::wstring gone = folder_.wide("gone/a.txt");
    event_watch events{qel::talkpane::get_event_center(),
                       {local::EVT_BUBBLE_FILE_RECEIVE, local::EVT_BUBBLE_FILE_SAVE_AS}};

    file_card(L"f1", 9, present);
    // Button 1 opens the file itself and button 2 shows it in its folder, giving one command line
    // each.
    click(row(L"f1"), 7, present, 1);
    click(row(L"f1"), 7, present, 2);
    // The file goes to the desktop shell, which shows it in its folder when no application takes
    // it; the folder button shows it selected there, through the file manager on the session bus.
    ASSERT_EQ(shell_runs_.size(), 2u);
    EXPECT_EQ(shell_runs_[0], L"/usr/bin/xdg-open " + present);
    EXPECT_NE(shell_runs_[1].find(L"org.freedesktop.FileManager1.ShowItems array:string:" + winport::file_uri(present)),
              std::wstring::npos)
        << shell_runs_[1];

    // Where nothing opens the folder (no file manager, no opener), the folder button says so.
    {
        // From here the starter refuses, so the folder button has no way left and must fall back
        // to a message box.
        shell_starts_ = false;
        std::vector<std::wstring> boxes;
        // The sink refers to a local vector, so it must be removed before the block ends.
        UiLib::SetLogSink([&](const std::wstring& line) { boxes.push_back(line); });
        click(row(L"f1"), 7, present, 2);
        UiLib::SetLogSink(nullptr);
        shell_starts_ = true;
        const std::wstring said = CLanguageUI::GetString(L"message_cef_ctrl", L"no_file_manager").str();
        // An empty text would be found in nearly any box line, so it is ruled out before the
        // search.
        ASSERT_FALSE(said.empty());
        EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&](const std::wstring& line) {
            return line.find(L"] " + said + L" ->") != std::wstring::npos;
        })) << "the box says so";
        // Refused starts are noted too. Cutting the list back to the first two keeps the count at
        // the end of the test valid.
        shell_runs_.resize(2);
    }

    // A deleted offline file: the box offers the download, its first button takes it.
    file_card(L"f2", 9, gone);
    MessageBoxW::SetUnattendedAnswer(MessageBoxW::MBR_FIRST);
    // The path does not exist, so the open button leads to the download question, which the
    // unattended answer accepts.
    click(row(L"f2"), 7, gone, 1);
    ASSERT_EQ(events.count(local::EVT_BUBBLE_FILE_RECEIVE), 1);
    auto packet = file_packet(events, 0);
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->PacketType, 9);
    // The card was made with state 4, so 2 shows that the packet was prepared for receiving and
    // not passed on as it was.
    EXPECT_EQ(packet->FileState, 2);
    EXPECT_EQ(packet->MsgId, L"f2");
    EXPECT_EQ(packet->FileUrl, L"http://127.0.0.1:1/a.txt");
    // The finished download is stored under the file's id, which a restart reads it by.
    EXPECT_EQ(packet->FileId, L"fid-f2");
    EXPECT_TRUE(std::filesystem::is_directory(folder_.path() / "gone")) << "the folder is made for it";
    // The second button refuses, so the count of receive events must stay at 1.
    MessageBoxW::SetUnattendedAnswer(MessageBoxW::MBR_SECOND);
    click(row(L"f2"), 7, gone, 1);
    EXPECT_EQ(events.count(local::EVT_BUBBLE_FILE_RECEIVE), 1) << "declined";

    // An online file that is gone only says so.
    ASSERT_NE(file_card(L"f3", 8, folder_.wide("none.txt")), nullptr);
    // The accepting answer is set on purpose: if the box offered a download for an online file, it
    // would be taken and the event count below would rise.
    MessageBoxW::SetUnattendedAnswer(MessageBoxW::MBR_FIRST);
    std::vector<std::wstring> boxes;
    UiLib::SetLogSink([&](const std::wstring& line) { boxes.push_back(line); });
    click(row(L"f3"), 7, folder_.wide("none.txt"), 1);
    UiLib::SetLogSink(nullptr);
    const std::wstring gone_text = CLanguageUI::GetString(L"message_cef_ctrl", L"file_not_exist").str();
    EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&](const std::wstring& line) {
        return line.find(gone_text) != std::wstring::npos;
    }));
    EXPECT_EQ(events.count(local::EVT_BUBBLE_FILE_RECEIVE), 1);
    EXPECT_TRUE(opened_.empty());
    // Still the two runs from the first card: no click on a missing file may start a program.
    EXPECT_EQ(shell_runs_.size(), 2u);

    // A group file's download button fetches it as an offline file.
    file_card(L"g1", 10, gone);
    // This button's data is the download address and not a local path.
    click(row(L"g1"), 7, L"http://127.0.0.1:1/a.txt", 5);
    ASSERT_EQ(events.count(local::EVT_BUBBLE_FILE_RECEIVE), 2);
    // The card was built as kind 10, but the fetch must go out as type 9 while keeping the group
    // file's id.
    EXPECT_EQ(file_packet(events, 1)->PacketType, 9);
    EXPECT_EQ(file_packet(events, 1)->FileId, L"fid-g1");
    // Treating the address as a path and creating its parent folders would leave a folder named
    // "http:" in the working directory.
    EXPECT_FALSE(std::filesystem::exists("http:")) << "a download address never names a folder to make";
}

TEST_F(ViewClicks, ReceiveAgainAndSaveAsInATribeBuildGroupFilesAndCopyPutsOnePath) {
    // The session is set before the card is made, because file_card copies the session id into the
    // packet.
    chat->SetChatSession(3, L"300");
    std::ofstream(folder_.path() / "a.txt") << "hello";
    const std::wstring present = folder_.wide("a.txt");
    event_watch events{qel::talkpane::get_event_center(),
                       {local::EVT_BUBBLE_FILE_RECEIVE, local::EVT_BUBBLE_FILE_SAVE_AS}};
    auto* card = file_card(L"g1", 10, present);
    ASSERT_NE(card, nullptr);
    // Button 3 receives the file again and button 4 saves it elsewhere, each through its own
    // event.
    click(card, 7, present, 3);
    click(card, 7, present, 4);
    ASSERT_EQ(events.count(local::EVT_BUBBLE_FILE_RECEIVE), 1);
    ASSERT_EQ(events.count(local::EVT_BUBBLE_FILE_SAVE_AS), 1);
    // Events are seen in the order of the clicks, so index 0 is the receive and index 1 the save.
    // Both packets must meet the same expectations.
    for (int i : {0, 1}) {
        const auto packet = file_packet(events, i);
        // In this session the packets stay group files, unlike the group card's download button in
        // the test above, which gives type 9.
        EXPECT_EQ(packet->PacketType, 10);
        EXPECT_EQ(packet->FileState, 2);
        EXPECT_EQ(packet->SessionId, L"300");
        EXPECT_EQ(packet->SenderId, L"7");
        EXPECT_EQ(packet->FileName, L"a.txt");
    }
    EXPECT_EQ(events.seen()[0].wParam, 3u);

    MessageBoxW::SetUnattendedAnswer(MessageBoxW::MBR_FIRST);
    // Button 9 copies the file. The clipboard must then hold exactly one path, the card's own.
    click(card, 7, present, 9);
    ASSERT_TRUE(OpenClipboard());
    CDataObject data;
    ASSERT_TRUE(GetClipboardDataObject(data));
    EXPECT_EQ(data.GetFiles(), std::vector<std::wstring>{present});
    // Every successful open is paired with a close, so that later users can open the clipboard.
    CloseClipboard();
}

// The bridge holds one location message, "loc".
class location_im : public view_im {
public:
    std::shared_ptr<parlo::types::MessageItem> GetMessageById(const std::wstring& msg_id) override {
        // Any other id is answered with null, which is how the test gets a message the bridge does
        // not know.
        if (msg_id != L"loc") return nullptr;
        auto message = std::make_shared<parlo::types::MessageItem>(
            L"loc", 7, parlo::types::SessionType::User, 7, 1, parlo::types::MessageType::MSG_TYPE_LOCATION);
        auto place = std::make_shared<parlo::types::MessageLocation>();
        place->title = L"公园";
        place->address = L"一路";
        // Both values are exact in binary, so the float fields print as 116.5 and 39.5 without
        // stray digits.
        place->longitude = 116.5f;
        place->latitude = 39.5f;
        message->content = place;
        return message;
    }
};

// Needs only a browser from the host. The location comes from the bridge, which the template
// argument puts behind the view.
class LocationMenu : public ClockedViewWindow<location_im> {
protected:
    void SetUp() override {
        ClockedViewWindow::SetUp();
        host_.set_finder([this](void** out, const std::wstring& module, const std::wstring& name) {
            // Other modules are refused without touching the out pointer.
            if (module != L"idll.browser.dll" || name != L"browser_interface") return false;
            *out = static_cast<qel::kx::interface_base*>(&browser_);
            return true;
        });
        wanted_.host = &host_;
        // Ended before its successor is built, for the same order as in the fixture above.
        scope_.reset();
        scope_ = std::make_unique<services_scope>(wanted_);
    }
    fake_host host_;
    recording_browser browser_;
};

TEST_F(LocationMenu, OpenPositionShowsTheBridgesLocationOnTheMapPageAndAnUnknownOneNothing) {
    auto* chat = new CBubbleChatCtl;
    window->find<CContainerUI>(L"root")->Add(chat);
    chat->SetChatSession(0, L"7");
    // Both rows get the same steps, so the bridge's answer for the id is the only thing that
    // differs.
    for (const wchar_t* id : {L"loc", L"gone"}) {
        // The packet carries no text or coordinates, so whatever appears in the page address must
        // come from the bridge's message.
        auto place = std::make_shared<qel::talkpane::packet_position>();
        place->MsgId = id;
        place->SenderId = L"7";
        place->SessionId = L"7";
        place->MsgTime = static_cast<int64_t>(base_);
        chat->InsertMessage(place, false, true, false, true, false);
        RichItemNotify notify;
        notify.sender = dynamic_cast<CControlUI*>(FindMsgItem(*chat, id));
        // The menu request makes this row the current one, and the command that follows acts on
        // it.
        notify.action = 1;
        notify.hit_kind = 1;
        chat->OnItemEvent(notify);
        chat->OnMenuItemClick(L"menu_cef_msg_open_pos");
    }
    // Two rounds and one page: the unknown id must open nothing, not even a map without a place.
    ASSERT_EQ(browser_.calls.size(), 1u);
    // Title and address are joined without a blank, "公园" and "一路" giving "公园一路", and only then
    // encoded.
    const std::wstring encoded = QString(QUrl::toPercentEncoding(QStringLiteral("公园一路"))).toStdWString();
    EXPECT_NE(browser_.calls.front().find(L"?location=39.5,116.5&content=" + encoded), std::wstring::npos)
        << browser_.calls.front();
}

}  // namespace
