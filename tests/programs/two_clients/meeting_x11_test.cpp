// The conference invitation between the two copies: A opens the conference from the department
// page's video-meeting button (the local service's conference page, whose bridge call opens the
// window) or from the discovery tab's work desk and the service's meeting page, invites B through
// the member picker; B's call-in dock answers. A's 视频会议 in the chat with B, or in a group chat
// of both, calls B in without the picker. In the conference: A leaving, and the speakers' panes of
// copies without a camera.
#include <cstdlib>
#include <fstream>

#include "drawn_block.h"
#include "screen_grab.h"
#include "two_clients.h"

using namespace std::chrono_literals;

namespace two_clients {

namespace {

class MeetingX11 : public TwoClients {
protected:
    void SetUp() override {
        TwoClients::SetUp();
        // The conference plug-in's log lines on standard output: the states the steps wait for.
        // The message list's too: the pushes it refuses.
        std::ofstream(dist_ / "data/log.ini", std::ios::app)
            << "\n[idll.meetroom.dll]\nlevel=7953\noutput_flag=1\n[idll.message.dll]\nlevel=7953\noutput_flag=1\n";
        // B first: A's windows, shown later, lie over B's (no window manager raises them).
        b_ = sign_in(accounts[1]);
        if (hold_session_list_) {
            ASSERT_TRUE(hold_replies("hold", kSessionList));
        }
        a_ = sign_in(accounts[0]);
    }

    // The service's replies to `command` kept back ("hold") or let go ("release") through the
    // running service's control socket.
    bool hold_replies(const char* verb, int command) {
        const std::string line = std::string(DEVSERVICE_PROGRAM) + " " + verb + " --data " +
                                 (folder_.path() / "service/data").string() + " --command " +
                                 std::to_string(command) + " > " + (folder_.path() / "hold.txt").string();
        return std::system(line.c_str()) == 0;
    }

    // A's conference window, opened through the department page of 研发部 and the service's page.
    bool open_conference() {
        if (!a_->click("ferlo_main", "orgpane")) return false;
        const std::optional<place> tree = a_->place_of("ferlo_main", "tree_enterprise");
        if (!tree) return false;
        // The department's row, right of its fold button, once the directory filled the tree.
        // The enterprise's panel has the same command under the same name: the button is the one
        // the department's panel placed, once it shows.
        std::optional<place> button;
        for (int attempt = 0; attempt < 10 && !button; ++attempt) {
            const size_t before = a_->mark();
            if (!a_->click_at(tree->left + 80, tree->top + 34 + 16)) return false;
            if (!a_->place_since(before, "ferlo_main", "lbl_dep_member_count", 2s)) continue;
            button = a_->place_since(before, "ferlo_main", "cmd_btn_video_meeting", 2s);
        }
        return button && a_->click_at(button->centre_x(), button->centre_y()) && conference_ready();
    }

    // The same through the discovery tab (发现): the work desk's entry 会议 opens the service's
    // meeting page in a tab of the browser window, whose 发起视频会议 opens the conference. Both
    // are found where the pages draw them in their colours.
    bool open_conference_from_work_desk() {
        if (!a_->click("ferlo_main", "discovery")) return false;
        const std::optional<place> desk = a_->place_of("ferlo_main", "web_ctrl@discovery");
        if (!desk || !click_drawn(*desk, kWorkDeskEntry)) return false;
        // The meeting page needs a page's room: it opens in a tab of the browser window.
        const std::optional<place> page = a_->place_of("window_browser", "layout_cefbrowser");
        return page && click_drawn(*page, kVideoMeeting) && conference_ready();
    }

    // Clicks the middle of what A's page at `page` draws in `colour`, once it draws a block of it
    // (A's windows lie over B's).
    bool click_drawn(const place& page, QColor colour) {
        const std::optional<place> drawn = drawn_block(page, colour, folder_.path().string(), kLeastBlock);
        return drawn && a_->click_at(drawn->centre_x(), drawn->centre_y());
    }

    // The window logs in to the meeting server as it opens; it invites only once logged in.
    bool conference_ready() {
        return a_->place_of("DlgWrapper", "btn_add_member", 60s).has_value() &&
               a_->copy().wait_for("ConfManager::OnConfEvent(): login result[0]", 20s);
    }

    // A invites B, the only row of its recent conversations in the picker (the question "invite
    // without a shared video?" is answered by its first button, unattended); true once B's dock shows.
    bool invite_b() { return open_conference() && invite_b_into_the_conference(); }
    void both_in_the_conference();
    bool start_meeting_in_chat(const std::string& title);
    void b_called_in_enters();

    // The same in the conference window A has open.
    bool invite_b_into_the_conference() {
        const std::optional<place> recent = open_picker();
        return recent && choose_b_in_the_picker(*recent);
    }

    // A's member picker, opened from the conference window: its recent tree's place.
    std::optional<place> open_picker() {
        if (!a_->click("DlgWrapper", "btn_add_member")) return std::nullopt;
        return a_->place_of("dlg_choose_wrapper", "choose_tree_recent");
    }

    // A chooses B in the open picker, whose recent tree lies at `recent`.
    bool choose_b_in_the_picker(const place& recent) {
        // The picker fills its rows after it shows: B's row, its id label inside the recent tree.
        const std::optional<place> row = a_->place_of("dlg_choose_wrapper", "userid");
        if (!row || row->top < recent.top || row->bottom > recent.bottom) return false;
        // Choosing B adds B's removable row to the chosen list (the own row has no delete button).
        if (!a_->click_at(row->centre_x(), row->centre_y()) ||
            !a_->place_of("dlg_choose_wrapper", "btn_delete_item"))
            return false;
        return a_->click("dlg_choose_wrapper", "btn_ok") &&
               b_->place_of("DlgCallinDock", "lbl_callin_name", 20s).has_value() &&
               b_->place_of("DlgCallinDock", "btn_agree", 1s).has_value();
    }

    // The work desk's entry and the meeting page's 发起视频会议 as the service's pages colour them,
    // and how much of either at least is a drawn block.
    const QColor kWorkDeskEntry{0x1e, 0x88, 0xe5};
    const QColor kVideoMeeting{0x2e, 0x7d, 0x32};
    static constexpr long kLeastBlock = 4000;
    // The seeded group of the research department, A and B among its five members.
    static constexpr const char* kTeamGroupName = "研发讨论组";
    // The conference window's title.
    static constexpr const char* kConferenceTitle = "视频会议";
    // The card a speaker's pane shows while it has no picture.
    const QColor kNoCameraCard{0x2b, 0x3a, 0x4a};
    const QColor kNoCameraText{0xc8, 0xd0, 0xd8};
    // The grey of a member who left, his name and "已离开" (at this scale, their strokes' pixels).
    const shade kLeftText{QColor(0x80, 0x86, 0x8b), 12};
    static constexpr long kLeastLeftText = 60;
    // The long-connection command of the session list, which brings A's recent conversations.
    static constexpr int kSessionList = 20;
    bool hold_session_list_ = false;

    std::unique_ptr<client> b_;
    std::unique_ptr<client> a_;
};

TEST_F(MeetingX11, BAcceptingAsInvitationEntersTheConference) {
    ASSERT_TRUE(invite_b()) << a_->copy().output() << b_->copy().output();
    EXPECT_FALSE(b_->place_of("DlgWrapper", "btn_quit", 0s)) << "no conference window before the answer";
    ASSERT_TRUE(b_->click("DlgCallinDock", "btn_agree"));
    EXPECT_TRUE(b_->place_of("DlgWrapper", "btn_quit", 20s)) << b_->copy().output();
}

// The road a user takes to a meeting from the discovery tab: A's conference opened from the
// service's meeting page, and B, invited, enters it.
TEST_F(MeetingX11, AStartsAVideoMeetingFromTheWorkDesksMeetingPageAndBEntersIt) {
    ASSERT_TRUE(open_conference_from_work_desk()) << a_->copy().output();
    ASSERT_TRUE(invite_b_into_the_conference()) << a_->copy().output() << b_->copy().output();
    ASSERT_TRUE(b_->click("DlgCallinDock", "btn_agree"));
    EXPECT_TRUE(b_->place_of("DlgWrapper", "btn_quit", 20s)) << b_->copy().output();
}

// A's session list, and with it A's recent conversations, comes only once A's picker is open.
class MeetingX11LateRecentList : public MeetingX11 {
protected:
    MeetingX11LateRecentList() { hold_session_list_ = true; }
};

TEST_F(MeetingX11LateRecentList, ThePickerShowsTheRecentConversationsThatCameAfterItOpened) {
    ASSERT_TRUE(open_conference()) << a_->copy().output();
    const std::optional<place> recent = open_picker();
    ASSERT_TRUE(recent) << a_->copy().output();
    ASSERT_TRUE(hold_replies("release", kSessionList));
    ASSERT_TRUE(choose_b_in_the_picker(*recent)) << a_->copy().output() << b_->copy().output();
    ASSERT_TRUE(b_->click("DlgCallinDock", "btn_agree"));
    EXPECT_TRUE(b_->place_of("DlgWrapper", "btn_quit", 20s)) << b_->copy().output();
}

// A and B in one conference: A invited B, B accepted, and B's list shows A in the meeting (B's
// own row and A's).
void MeetingX11::both_in_the_conference() {
    ASSERT_TRUE(invite_b()) << a_->copy().output() << b_->copy().output();
    ASSERT_TRUE(b_->click("DlgCallinDock", "btn_agree"));
    ASSERT_TRUE(b_->place_of("DlgWrapper", "btn_quit", 20s)) << b_->copy().output();
    ASSERT_TRUE(keep_trying([&] { return b_->places_of("DlgWrapper", "lbl_name").size() >= 2; }))
        << b_->copy().output();
}

// A's 视频会议 in the chat window titled `title`: the toolbar's meeting menu opens the service's
// conference page with the chat's members, which hands them on to the conference; true once A's
// conference window is signed in.
bool MeetingX11::start_meeting_in_chat(const std::string& title) {
    a_->raise(title);
    const size_t before_menu = a_->mark();
    if (!a_->click(kChatWindow, "btn_meeting")) return false;
    const std::optional<place> item = a_->place_since(before_menu, "MenuWnd", "menu_talkpane_toolbar_video");
    if (!item) return false;
    a_->settle();
    return a_->click_at(item->centre_x(), item->centre_y()) && conference_ready();
}

// B is called into A's conference without A's picker: B's dock rings, and B's answer enters it.
void MeetingX11::b_called_in_enters() {
    ASSERT_TRUE(b_->place_of("DlgCallinDock", "btn_agree", 30s)) << a_->copy().output() << b_->copy().output();
    ASSERT_TRUE(b_->click("DlgCallinDock", "btn_agree"));
    EXPECT_TRUE(b_->place_of("DlgWrapper", "btn_quit", 20s)) << b_->copy().output();
}

TEST_F(MeetingX11, AVideoMeetingStartedFromTheChatWithBInvitesB) {
    ASSERT_TRUE(a_->open_chat(accounts[1].user));
    ASSERT_TRUE(start_meeting_in_chat(accounts[1].name)) << a_->copy().output();
    // A meeting asked for with its members shows them: A's member list, not the camera list.
    EXPECT_TRUE(a_->place_of("DlgWrapper", "list_member")) << a_->copy().output();
    b_called_in_enters();
}

// The same from a group chat B is a member of: its members are called in (B among them).
TEST_F(MeetingX11, AVideoMeetingStartedFromAGroupChatInvitesItsMembers) {
    ASSERT_TRUE(a_->open_group_chat(kTeamGroupName)) << a_->copy().output();
    ASSERT_TRUE(start_meeting_in_chat(kTeamGroupName)) << a_->copy().output();
    b_called_in_enters();
}

// A group's 视频会议 calls its members in with one invitation each in their single chats with A:
// the conference's signals, which open no session on A's list, neither as they go nor from the
// service's list after A signs out and in; a session A has with a member (B's, seeded) stays and
// shows its line. B is told as before: the dock rings. A session's row that is not shown is seen
// once the list has had its push: the push the list refused says so, or the row shows.
TEST_F(MeetingX11, AGroupsVideoMeetingOpensNoSessionsWithItsMembersOnTheInvitersList) {
    ASSERT_GE(accounts.size(), 5u) << "the team group's five seeded members";
    // The members A has no session with (B has the seeded one).
    const std::vector<demo_account> others(accounts.begin() + 2, accounts.begin() + 5);
    const std::string scratch = folder_.path().string();
    const auto row_of = [&](const demo_account& member) {
        return session_row_part(*a_, member.user, "last", scratch);
    };
    const auto no_row_once_pushed = [&](const demo_account& member, size_t since) {
        const std::string refused = "a conference signal opens no row, session_id=" + std::to_string(member.user);
        bool said = false;
        keep_trying([&] {
            said = a_->copy().output().find(refused, since) != std::string::npos;
            return said || !row_of(member).isNull();
        });
        return said && row_of(member).isNull();
    };
    ASSERT_TRUE(keep_trying([&] { return !row_of(accounts[1]).isNull(); })) << "A's session with B"
                                                                          << a_->copy().output();
    for (const demo_account& member : others) ASSERT_TRUE(row_of(member).isNull()) << member.name;

    ASSERT_TRUE(a_->open_group_chat(kTeamGroupName)) << a_->copy().output();
    size_t since = a_->mark();
    ASSERT_TRUE(start_meeting_in_chat(kTeamGroupName)) << a_->copy().output();
    ASSERT_TRUE(b_->place_of("DlgCallinDock", "btn_agree", 30s)) << "B is told" << b_->copy().output();
    for (const demo_account& member : others)
        EXPECT_TRUE(no_row_once_pushed(member, since)) << member.name << " has a row on A's list\n"
                                                       << a_->copy().output().substr(since);

    // A leaves the meeting (its question answered by its first button, unattended), signs out
    // and in again.
    a_->raise(kConferenceTitle);
    ASSERT_TRUE(a_->click("DlgWrapper", "btn_quit"));
    ASSERT_TRUE(a_->copy().wait_for("ConfManager::LeaveRoom(): success", 20s)) << a_->copy().output();
    a_->end();
    a_ = sign_in(accounts[0]);
    since = 0;
    for (const demo_account& member : others)
        EXPECT_TRUE(no_row_once_pushed(member, since)) << member.name << " has a row on A's list after signing in\n"
                                                       << a_->copy().output();
    EXPECT_TRUE(keep_trying([&] { return !row_of(accounts[1]).isNull(); })) << "A's session with B stays"
                                                                          << a_->copy().output();
}

// A leaves: A's row in B's list goes offline (it offers the recall, which only an offline or
// unanswered row does), whatever A was doing in the meeting.
TEST_F(MeetingX11, AMemberWhoLeavesLeavesTheOthersMemberList) {
    both_in_the_conference();
    if (HasFatalFailure()) return;
    EXPECT_FALSE(b_->place_of("DlgWrapper", "btn_recall", 0s)) << "A is in the meeting first";
    // B's conference window, opened last, lies over A's. The question "leave the meeting?" is
    // answered by its first button, unattended.
    a_->raise(kConferenceTitle);
    ASSERT_TRUE(a_->click("DlgWrapper", "btn_quit"));
    ASSERT_TRUE(a_->copy().wait_for("ConfManager::LeaveRoom(): success", 20s)) << a_->copy().output();
    b_->raise(kConferenceTitle);  // B looks at the conference
    EXPECT_TRUE(b_->place_of("DlgWrapper", "btn_recall", 30s)) << b_->copy().output();
}

// B leaves: B's row in A's member list turns grey and says "已离开" (its recall stays: A may call
// B back).
TEST_F(MeetingX11, AMemberWhoLeftIsGreyAndSaysSoInTheOthersMemberList) {
    both_in_the_conference();
    if (HasFatalFailure()) return;
    b_->raise(kConferenceTitle);
    ASSERT_TRUE(b_->click("DlgWrapper", "btn_quit"));
    ASSERT_TRUE(b_->copy().wait_for("ConfManager::LeaveRoom(): success", 20s)) << b_->copy().output();
    a_->raise(kConferenceTitle);
    ASSERT_TRUE(a_->click("DlgWrapper", "btn_member"));
    const std::optional<place> recall = a_->place_of("DlgWrapper", "btn_recall", 30s);
    ASSERT_TRUE(recall) << a_->copy().output();
    const std::optional<place> list = a_->place_of("DlgWrapper", "list_member");
    ASSERT_TRUE(list);
    // B's row: the band of the list at the recall button's height, name and state in grey.
    const place row{list->left, recall->top - 10, list->right, recall->bottom + 10};
    QImage shown;
    keep_trying([&] {
        shown = grab_screen(row, folder_.path().string());
        return pixels_of_colour(shown, kLeftText) >= kLeastLeftText;
    });
    EXPECT_GE(pixels_of_colour(shown, kLeftText), kLeastLeftText) << "B's name and 已离开 in grey";
}

// Neither copy has a camera: the speakers' panes in B's window show their cards, each with its
// text, where they stayed black.
TEST_F(MeetingX11, ASpeakersPaneWithoutACameraSaysSo) {
    both_in_the_conference();
    if (HasFatalFailure()) return;
    b_->raise(kConferenceTitle);
    const std::optional<place> panel = b_->place_of("DlgWrapper", "layout_panel");
    ASSERT_TRUE(panel);
    QImage shown;
    keep_trying(
        [&] {
            shown = grab_screen(*panel, folder_.path().string());
            return pixels_of_colour(shown, kNoCameraCard) >= 2 * kLeastBlock;
        },
        30s);
    EXPECT_GE(pixels_of_colour(shown, kNoCameraCard), 2 * kLeastBlock) << b_->copy().output();
    EXPECT_GT(pixels_of_colour(shown, kNoCameraText), 20) << "the cards' text";
    // The stage above the thumbnails, which shows no video: its own card, not black.
    const place stage{panel->left, panel->top, panel->right, panel->top + (panel->bottom - panel->top) / 2};
    QImage top;
    keep_trying([&] {
        top = grab_screen(stage, folder_.path().string());
        return pixels_of_colour(top, kNoCameraCard) * 2 >= long(top.width()) * top.height();
    });
    EXPECT_GE(pixels_of_colour(top, kNoCameraCard) * 2, long(top.width()) * top.height()) << "the stage's card";
}

TEST_F(MeetingX11, BRefusingAsInvitationOpensNoConference) {
    ASSERT_TRUE(invite_b()) << a_->copy().output() << b_->copy().output();
    ASSERT_TRUE(b_->click("DlgCallinDock", "btn_refuse"));
    // B answers after its click was handled: A's row for B offers the recall once the answer came.
    ASSERT_TRUE(a_->place_of("DlgWrapper", "btn_recall")) << a_->copy().output();
    EXPECT_FALSE(b_->place_of("DlgWrapper", "btn_quit", 0s)) << b_->copy().output();
}

}  // namespace

}  // namespace two_clients
