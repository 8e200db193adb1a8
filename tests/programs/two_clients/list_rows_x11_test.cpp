// Lists whose rows are made of texts and pictures, driven with real X input in the installed
// copies: a right click on a row's text shows the row's menu, a double click on it opens what the
// row shows. The group chat's member list, the chat's file tab and the conversation's bubbles
// read back from the store.
#include <QImage>
#include <filesystem>
#include <fstream>
#include <peers/loopback/avatar_painter.h>

#include "screen_grab.h"
#include "two_clients.h"

namespace {

using namespace two_clients;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The seeded group of the research department, A and B among its members.
const std::string kTeamGroupName = "研发讨论组";

class ListRowsX11 : public TwoClients {
protected:
    // A right click at the point: true once the menu shows its element `element`; the menu is then
    // closed again by a press outside it (at `outside`), which goes nowhere else.
    static bool menu_shows(client& who, const place& at, const std::string& element, const place& outside) {
        const size_t windows = who.window_count();
        const size_t before_menu = who.mark();
        EXPECT_TRUE(who.click_at(at.centre_x(), at.centre_y(), 3));
        const bool shown = who.place_since(before_menu, "MenuWnd", element).has_value();
        EXPECT_TRUE(shown) << who.copy().output().substr(before_menu);
        if (!shown) return false;
        who.settle();
        EXPECT_TRUE(who.click_at(outside.left + 2, outside.top + 2));
        EXPECT_TRUE(keep_trying([&] { return who.window_count() == windows; })) << "the menu closed";
        return true;
    }
};

// A's group chat: B's row in the member list (its name's text takes most of it).
TEST_F(ListRowsX11, AGroupMembersRowShowsItsMenuOnARightClickAndOpensTheMembersChatOnADoubleClick) {
    std::unique_ptr<client> a = sign_in(accounts[0]);
    std::unique_ptr<client> b = sign_in(accounts[1]);
    ASSERT_TRUE(a->open_group_chat(kTeamGroupName)) << a->copy().output();
    a->raise(kTeamGroupName);
    const std::optional<place> row = a->place_of(kChatWindow, "member_" + std::to_string(accounts[1].user));
    ASSERT_TRUE(row) << a->copy().output();
    const std::optional<place> input = a->place_of(kChatWindow, "richEditInput");
    ASSERT_TRUE(input);
    EXPECT_TRUE(menu_shows(*a, *row, "menu_member_open_chat", *input));
    ASSERT_TRUE(a->double_click_at(row->centre_x(), row->centre_y()));
    EXPECT_TRUE(keep_trying([&] { return a->shows_window(accounts[1].name); })) << a->copy().output();
}

// A sends B a file offline; B's file tab of the conversation lists it: a double click on its
// name downloads it (a file not here yet opens so), a right click shows the row's menu, and its
// 打开所在文件夹 says so when no file manager opens the folder (the test's X server runs none).
TEST_F(ListRowsX11, AFileTabRowDownloadsOnADoubleClickAndShowsItsMenuOnARightClick) {
    std::unique_ptr<client> a = sign_in(accounts[0]);
    // Nothing that could open a folder, whatever the machine has installed: no file manager on the
    // session bus (none answers at that address), no desktop to ask, no application or mailcap
    // entry for a folder and no browser for xdg-open to fall back on.
    const fs::path nothing = folder_.path() / "no-applications";
    fs::create_directories(nothing);
    std::ofstream(nothing / "mailcap").flush();
    std::unique_ptr<client> b =
        sign_in(accounts[1], 1,
                {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder_.path() / "no-bus").string()},
                 {"XDG_CURRENT_DESKTOP", ""},
                 {"XDG_DATA_DIRS", nothing.string()},
                 {"XDG_CONFIG_DIRS", nothing.string()},
                 {"MAILCAPS", (nothing / "mailcap").string()},
                 {"BROWSER", "false"}});
    const fs::path outbox = folder_.path() / "outbox";
    fs::create_directories(outbox);
    const std::string bytes(4096, 'n');
    std::ofstream(outbox / "notes.txt", std::ios::binary) << bytes;
    const pid_t holder = hold_file_on_clipboard(outbox / "notes.txt", folder_.path());
    ASSERT_GT(holder, 0) << "xclip is installed by scripts/install-deps.sh";
    const size_t b_before = b->mark();
    ASSERT_TRUE(a->paste_in_chat(accounts[1].user)) << a->copy().output();
    // Sent offline once uploaded (the question is answered yes unattended): B is told.
    const std::string arrived = "push_im_msg chatType=0, id=" + std::to_string(accounts[0].user);
    ASSERT_TRUE(b->copy().wait_until([&] { return b->copy().output().find(arrived, b_before) != std::string::npos; },
                                     60s))
        << b->copy().output();
    end_holder(holder);

    ASSERT_TRUE(b->open_chat(accounts[0].user));
    ASSERT_TRUE(b->place_of(kChatWindow, "richEditInput")) << b->copy().output();
    b->raise(accounts[0].name);
    const size_t before_tab = b->mark();
    ASSERT_TRUE(b->click(kChatWindow, "opt_file"));
    const std::optional<place> name = b->place_since(before_tab, kChatWindow, "label_file_name");
    ASSERT_TRUE(name) << b->copy().output().substr(before_tab);
    const std::optional<place> search = b->place_of(kChatWindow, "edit_search");
    ASSERT_TRUE(search);

    ASSERT_TRUE(b->double_click_at(name->centre_x(), name->centre_y()));
    std::optional<fs::path> received;
    EXPECT_TRUE(b->copy().wait_until(
        [&] {
            return (received = find_file(folder_.path() / ("home-" + std::to_string(accounts[1].user)), "notes.txt",
                                         bytes.size()))
                .has_value();
        },
        30s))
        << b->copy().output().substr(before_tab);

    ASSERT_TRUE(menu_shows(*b, *name, "menu_item_open", *search));
    const size_t before_menu = b->mark();
    ASSERT_TRUE(b->click_at(name->centre_x(), name->centre_y(), 3));
    const std::optional<place> open_folder = b->place_since(before_menu, "MenuWnd", "menu_item_open_dir");
    ASSERT_TRUE(open_folder) << b->copy().output().substr(before_menu);
    b->settle();
    ASSERT_TRUE(b->click_at(open_folder->centre_x(), open_folder->centre_y()));
    EXPECT_TRUE(b->copy().wait_until(
        [&] { return b->copy().output().find("] 无法打开文件所在的文件夹 ->", before_menu) != std::string::npos; },
        30s))
        << b->copy().output().substr(before_menu);
    // The download the double click started opened the file then: no application took it.
    EXPECT_TRUE(b->copy().wait_until(
        [&] { return b->copy().output().find("] 没有可以打开这个文件的程序", before_tab) != std::string::npos; }, 30s))
        << b->copy().output().substr(before_tab);
}

// A opens the conversation with B: the service's seeded messages come as its history, read back
// from the store, and nothing else is in the view. The bubbles made of them show their menus: A's
// own last text (谢谢！, the lowest of the own bubbles, found as the road finds a sent one, with
// the watermark's grey all over the view's empty part below it) and B's answer (beside B's face).
TEST_F(ListRowsX11, TheConversationsStoredBubblesShowTheirMenusOnARightClick) {
    const demo_account& a_account = accounts[0];
    const demo_account& b_account = accounts[1];
    std::unique_ptr<client> a = sign_in(a_account);
    ASSERT_TRUE(a->open_chat(b_account.user)) << a->copy().output();
    const std::optional<place> input = a->place_of(kChatWindow, "richEditInput");
    ASSERT_TRUE(input) << a->copy().output();
    // The lowest pixel of `colour` in the view, on the screen, once the view shows one.
    const auto lowest_in_view = [&](const shade& colour) {
        std::optional<QPoint> found;
        keep_trying([&] {
            a->raise(b_account.name);
            const std::optional<place> view = a->place_of(kChatWindow, "chatBubble");
            if (!view) return false;
            found = lowest_of_colour(grab_screen(*view, folder_.path().string()), colour);
            if (found) *found += QPoint(view->left, view->top);
            return found.has_value();
        });
        return found;
    };
    const std::optional<QPoint> own = lowest_in_view(kOwnBubble);
    ASSERT_TRUE(own) << "the view shows A's own stored text" << a->copy().output();
    const place own_at{own->x() - 6, own->y() - 6, own->x() - 6, own->y() - 6};
    EXPECT_TRUE(menu_shows(*a, own_at, "menu_cef_msg_reference", *input)) << "A's own stored text";
    // B's lowest face: its text's bubble starts just right of it.
    const std::optional<QPoint> face =
        lowest_in_view(QColor::fromRgb(peers::loopback::avatar_painter::disc_colour(b_account.user)));
    ASSERT_TRUE(face) << "the view shows B's stored text" << a->copy().output();
    const place received_at{face->x() + 24, face->y() - 12, face->x() + 24, face->y() - 12};
    EXPECT_TRUE(menu_shows(*a, received_at, "menu_cef_msg_reference", *input)) << "B's stored text";
}

}  // namespace
