// A group's changes as its members see them, in the two installed copies driven with real X
// input: a member the owner removes and a member who quits leave every member list at once, the
// acting copy's and the other's, without a refresh of the group. A member is seen in a list by
// the disc of its avatar, which the service paints in a colour of the user's own and a list shows
// in it while the member is signed in (grey while not): the member removed is signed in too. The
// owner is told of a quit by the group's notice, which its notice centre files under the group
// requests' row (a line of that module's log, written to the copy's output for the case).
#include <fstream>
#include <peers/loopback/avatar_painter.h>

#include "interface/event_ids.h"
#include "screen_grab.h"
#include "two_clients.h"

namespace {

using namespace two_clients;
using namespace std::chrono_literals;

// The seeded group of the research department: 张伟 (A, its owner), 王芳 (B), 李娜 (C) and two more.
const std::string kGroupName = "研发讨论组";
// The group card's window and its member list; the conversation's member list.
constexpr const char* kCard = "dlg_info_group";
constexpr const char* kCardMembers = "list_member";
constexpr const char* kChatMembers = "listMember";
// A 24-pixel avatar disc shows a few hundred pixels of its colour, its letter aside; none is gone.
constexpr long kShown = 24 * 24 / 4;
constexpr long kGone = 8;

QColor disc_of(const demo_account& account) {
    return QColor::fromRgb(peers::loopback::avatar_painter::disc_colour(account.user));
}

class GroupX11 : public TwoClients {
protected:
    // The pixels of `member`'s disc in `who`'s list `list` of windows `window_class` (the group's
    // windows on top), once `enough` says so (waited for up to the hang guard's floor): the count
    // seen last, -1 when the list was not placed.
    long member_in(client& who, const char* window_class, const char* list, const demo_account& member,
                   const std::function<bool(long)>& enough) {
        long seen = -1;
        keep_trying([&] {
            who.raise(kGroupName);
            if (const std::optional<place> at = who.place_of(window_class, list, 0ms))
                seen = pixels_of_colour(grab_screen(*at, folder_.path().string()), disc_of(member));
            return seen >= 0 && enough(seen);
        });
        return seen;
    }
    bool shows(client& who, const char* window_class, const char* list, const demo_account& member) {
        return member_in(who, window_class, list, member, [](long n) { return n >= kShown; }) >= kShown;
    }
    bool lost(client& who, const char* window_class, const char* list, const demo_account& member) {
        const long seen = member_in(who, window_class, list, member, [](long n) { return n <= kGone; });
        return seen >= 0 && seen <= kGone;
    }

    // Opens the group's conversation and moves it to the screen's right, clear of the main windows
    // and of the group card, which opens in the screen's middle; true once its member list shows
    // the group's members there.
    bool open_conversation(client& who, const demo_account& member) {
        if (!who.open_group_chat(kGroupName)) return false;
        const size_t before = who.mark();
        if (!keep_trying([&] { return who.move_windows(kGroupName, kAsideX, 300); })) return false;
        const bool moved = who.copy().wait_until(
            [&] {
                const std::optional<place> list = who.place_since(before, kChatWindow, kChatMembers, 0ms);
                return list && list->left >= kAsideX;
            },
            20s);
        return moved && shows(who, kChatWindow, kChatMembers, member);
    }

    // The conversation's settings menu (its toolbar's 设置 button) and its element `element`
    // clicked once shown.
    bool choose_in_settings(client& who, const std::string& element) {
        who.raise(kGroupName);
        const size_t before_menu = who.mark();
        if (!who.click(kChatWindow, "btn_setting")) return false;
        const std::optional<place> item = who.place_since(before_menu, "MenuWnd", element);
        EXPECT_TRUE(item) << who.copy().output().substr(before_menu);
        if (!item) return false;
        who.settle();
        return who.click_at(item->centre_x(), item->centre_y());
    }

    // Clicks 移出 on `member`'s row of the card's member list: the row whose remove button lies
    // level with the member's disc.
    bool remove_on_card(client& who, const demo_account& member) {
        who.raise(kGroupName);
        const std::optional<place> list = who.place_of(kCard, kCardMembers);
        if (!list) return false;
        const std::optional<place> disc =
            extent_of_colour(grab_screen(*list, folder_.path().string()), disc_of(member));
        EXPECT_TRUE(disc) << "the member's row";
        if (!disc) return false;
        const int level = list->top + disc->centre_y();
        for (const place& button : who.places_of(kCard, "btn_remove_member"))
            if (button.top <= level && level <= button.bottom)
                return who.click_at(button.centre_x(), button.centre_y());
        ADD_FAILURE() << "no remove button level with the member's disc\n" << who.copy().output();
        return false;
    }

    static constexpr int kAsideX = 1440;

    // The notice centre's log on the copies' standard output, read before the clients sign in.
    void log_notice_centre() const {
        std::ofstream(dist_ / "data/log.ini", std::ios::app)
            << "\n[idll.statebank.dll]\nlevel=7953\noutput_flag=1\n";
    }
};

// The line of the notice centre filing a group notice under the group requests' row.
constexpr const char* kGroupNoticeFiled = "saveEventNotice2TypeShow dispatch WM_GLB_EVENT_LAST_CONTENT, typeCode=group";

TEST_F(GroupX11, AMemberRemovedOrQuittingLeavesEveryMembersListsAtOnce) {
    ASSERT_GE(accounts.size(), 3u);
    const demo_account& a_account = accounts[0];
    const demo_account& b_account = accounts[1];
    const demo_account& c_account = accounts[2];
    log_notice_centre();
    std::unique_ptr<client> c = sign_in(c_account);
    std::unique_ptr<client> b = sign_in(b_account);
    std::unique_ptr<client> a = sign_in(a_account);

    // Both open the group's conversation; its member list shows C in both.
    ASSERT_TRUE(open_conversation(*b, c_account)) << b->copy().output();
    ASSERT_TRUE(open_conversation(*a, c_account)) << a->copy().output();
    // A, the owner, manages the members (管理成员 in the conversation's settings): the group's card
    // at its member page, C among them.
    {
        const size_t before = a->mark();
        ASSERT_TRUE(choose_in_settings(*a, "menu_talkpane_toolbar_setting_manage_member"));
        ASSERT_TRUE(a->place_since(before, kCard, kCardMembers)) << a->copy().output().substr(before);
        ASSERT_TRUE(shows(*a, kCard, kCardMembers, c_account)) << a->copy().output().substr(before);
    }

    // A removes C (the question answered yes): A's card and conversation lose C without a refresh
    // of the group, and so does B's conversation.
    {
        SCOPED_TRACE("removal");
        ASSERT_TRUE(remove_on_card(*a, c_account));
        EXPECT_TRUE(lost(*a, kCard, kCardMembers, c_account)) << a->copy().output();
        EXPECT_TRUE(lost(*a, kChatWindow, kChatMembers, c_account));
        EXPECT_TRUE(lost(*b, kChatWindow, kChatMembers, c_account)) << b->copy().output();
        EXPECT_TRUE(shows(*b, kChatWindow, kChatMembers, a_account)) << "the others stay";
    }

    // A has the members told when one quits (成员退群时通知, the card's settings page), back on the
    // member page; then B quits (退出该群 in its conversation's settings, the question answered
    // yes): A's card and conversation lose B, and A, the owner, is told by the group's notice.
    {
        SCOPED_TRACE("quit");
        a->raise(kGroupName);
        const size_t before_page = a->mark();
        ASSERT_TRUE(a->click(kCard, "opt_setting"));
        const std::optional<place> notify = a->place_since(before_page, kCard, "opt_leave_group_notify");
        ASSERT_TRUE(notify) << a->copy().output().substr(before_page);
        ASSERT_TRUE(a->click_at(notify->centre_x(), notify->centre_y()));
        // The service's yes reaches the host as the setting's success event.
        const std::string stored = "__dispatch_sys_event: event_type = 0, ev = " +
                                   std::to_string(qel::kx::events::EVT_UPDATE_LEAVE_GROUP_NOTIFY_SUCCESS);
        ASSERT_TRUE(a->copy().wait_for_line(stored, before_page, 20s))
            << a->copy().output().substr(before_page);
        ASSERT_TRUE(a->click(kCard, "opt_member"));
        ASSERT_TRUE(shows(*a, kCard, kCardMembers, b_account));
        const size_t before_quit = a->mark();
        ASSERT_TRUE(choose_in_settings(*b, "menu_talkpane_toolbar_setting_quit_tribe"));
        EXPECT_TRUE(lost(*a, kCard, kCardMembers, b_account)) << a->copy().output();
        EXPECT_TRUE(lost(*a, kChatWindow, kChatMembers, b_account)) << a->copy().output();
        EXPECT_TRUE(a->copy().wait_for_line(kGroupNoticeFiled, before_quit, 20s))
            << "the owner is told of the quit\n"
            << a->copy().output().substr(before_quit);
    }
}

}  // namespace
