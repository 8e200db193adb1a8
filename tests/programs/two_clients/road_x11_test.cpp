// The road a user walks, step by step as the user takes it in the two installed copies: clicks
// on the drawn controls and keys (real X input), checked by what the screen shows and the states
// the copies write (their places, their log lines), never by time.
#include <QImage>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <peers/loopback/avatar_painter.h>
#include <set>

#include "directory_tab.h"
#include "screen_grab.h"
#include "tray_host.h"
#include "two_clients.h"

namespace {

using namespace two_clients;
using namespace std::chrono_literals;

// The face picker's first face (😀) as a bubble shows it, and how much of it at least.
const QColor kEmoji(250, 210, 45);
constexpr long kEmojiPixels = 100;
// The same face at the input box's text height.
constexpr long kEmojiInInput = 40;
// A word found by a history search, as the results show it, and how much of it at least.
const QColor kFoundWord(255, 0, 0);
constexpr long kFoundWordPixels = 10;
// The seeded group of the research department, A and B among its members.
constexpr std::uint32_t kTeamGroup = 80001;
const std::string group_name = "研发讨论组";

// The sockets and pipes the process `pid` holds open beyond its standard streams, by the
// kernel's names ("socket:[inode]"), which no other object shares.
std::set<std::string> channels_of(pid_t pid) {
    std::set<std::string> channels;
    std::error_code error;
    const std::filesystem::path folder = "/proc/" + std::to_string(pid) + "/fd";
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (std::stoi(entry.path().filename().string()) <= 2) continue;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (target.starts_with("socket:[") || target.starts_with("pipe:[")) channels.insert(target);
    }
    return channels;
}

// A process other than `other` running `program` with `argument` among its arguments, or 0.
pid_t process_running(const std::filesystem::path& program, const std::string& argument, pid_t other) {
    for (const pid_t pid : processes_running(program)) {
        if (pid == other) continue;
        std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
        const std::string arguments((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (arguments.find(argument) != std::string::npos) return pid;
    }
    return 0;
}

class RoadX11 : public TwoClients {
protected:
    // Waits (up to the hang guard's floor) until the region of `who`'s control `name` in windows
    // of class `window_class` shows `colour` on as many pixels as `enough` asks of the count; the
    // count seen last.
    long wait_colour(client& who, const std::string& on_top, const std::string& window_class,
                     const std::string& name, const shade& colour, const std::function<bool(long)>& enough) {
        long seen = -1;
        keep_trying([&] {
            who.raise(on_top);
            if (const std::optional<place> at = who.place_of(window_class, name))
                seen = pixels_of_colour(grab_screen(*at, folder_.path().string()), colour);
            return seen >= 0 && enough(seen);
        });
        return seen;
    }
    // The pixels of `colour` in `who`'s conversation with `peer` (its window, titled with the
    // peer's name, on top), once `enough` says so (waited for up to the hang guard's floor).
    long in_chat(client& who, const demo_account& peer, const shade& colour,
                 const std::function<bool(long)>& enough) {
        return wait_colour(who, peer.name, kChatWindow, "chatBubble", colour, enough);
    }
    long in_chat_now(client& who, const demo_account& peer, const shade& colour) {
        return in_chat(who, peer, colour, [](long) { return true; });
    }

    // The contacts tab's menu on `other`'s row (the row is named after the friend), and its
    // element `element` clicked once shown; the output's mark from before the click.
    size_t choose_on_friend(client& who, const demo_account& other, const std::string& element) {
        who.raise_main();
        EXPECT_TRUE(who.click("ferlo_main", "peoplepane")) << who.copy().output();
        const std::optional<place> row = who.place_of("ferlo_main", other.name);
        EXPECT_TRUE(row) << who.copy().output();
        if (!row) return who.mark();
        const size_t before_menu = who.mark();
        EXPECT_TRUE(who.click_at(row->centre_x(), row->centre_y(), 3));
        return choose_in_menu(who, before_menu, element);
    }

    // The menu's element `element`, shown since the mark `before_menu`, clicked; the output's mark
    // from before the click.
    size_t choose_in_menu(client& who, size_t before_menu, const std::string& element) {
        const std::optional<place> item = who.place_since(before_menu, "MenuWnd", element);
        EXPECT_TRUE(item) << who.copy().output();
        who.settle();
        const size_t before_choice = who.mark();
        if (item) {
            EXPECT_TRUE(who.click_at(item->centre_x(), item->centre_y()));
        }
        return before_choice;
    }

    // 切换账号 chosen in the head's menu of `who`'s main window (its confirmation is answered
    // unattended); the output's mark from before the choice, after which the program started in
    // the copy's place writes its login window's places.
    size_t switch_account(client& who) {
        who.raise_main();
        const size_t before_menu = who.mark();
        EXPECT_TRUE(who.click("ferlo_main", "head_user"));
        return choose_in_menu(who, before_menu, "menu_modify_user");
    }

    // The copy's settings (设置, `main_setting`) opened at the basic page, once its check boxes
    // `names` are shown; how they look then.
    std::vector<QImage> settings_shown(client& who, const std::vector<std::string>& names) {
        who.raise_main();
        const size_t before = who.mark();
        EXPECT_TRUE(who.click("ferlo_main", "main_setting"));
        const std::optional<place> basic = who.place_since(before, "dlg_setting", "opt_setting_basic");
        EXPECT_TRUE(basic) << who.copy().output().substr(before);
        if (!basic) return {};
        EXPECT_TRUE(who.click_at(basic->centre_x(), basic->centre_y()));
        for (const std::string& name : names)
            if (!who.place_since(before, "dlg_setting", name)) {
                ADD_FAILURE() << name << "\n" << who.copy().output().substr(before);
                return {};
            }
        return boxes_look(who, names);
    }
    // How the settings' check boxes `names` look now, with the pointer away from them.
    std::vector<QImage> boxes_look(client& who, const std::vector<std::string>& names) {
        xdotool({"mousemove", "--sync", "10", "10"});
        who.raise("");
        std::vector<QImage> looks;
        for (const std::string& name : names) {
            const std::optional<place> box = who.place_of("dlg_setting", name);
            looks.push_back(box ? grab_screen(*box, folder_.path().string()).convertToFormat(QImage::Format_RGB32)
                                : QImage());
        }
        return looks;
    }

    // Drags the conversation with `peer` to the right of the main window (both copies' main
    // windows lie in the screen's middle), where it leaves the lists free; true once its places
    // moved there.
    bool set_aside(client& who, const demo_account& peer) {
        const size_t before = who.mark();
        // The conversation's window is found by its title once the X server shows it.
        if (!keep_trying([&] { return who.move_windows(peer.name, 1640, 489); })) return false;
        // Its input box may be placed once more where it was shown before the move's places come.
        return who.copy().wait_until(
            [&] {
                const std::optional<place> input = who.place_since(before, kChatWindow, "richEditInput", 0ms);
                return input && input->left >= 1640;
            },
            20s);
    }

    // Types `text` into the open conversation's input box and clicks 发送; once the sender's own
    // view shows one more bubble of its own colour, how many pixels of that colour it shows (-1
    // when it shows none more).
    long send_text(client& who, const demo_account& peer, const std::string& text) {
        const long own_before = in_chat_now(who, peer, kOwnBubble);
        EXPECT_TRUE(who.click(kChatWindow, "richEditInput"));
        EXPECT_TRUE(who.type(text));
        EXPECT_TRUE(who.click(kChatWindow, "btnSend"));
        const long own_after = in_chat(who, peer, kOwnBubble, [&](long n) { return n > own_before; });
        return own_after > own_before ? own_after : -1;
    }

    // A point a few pixels inside the lower right corner of the lowest of the sender's own
    // bubbles, once its view shows one.
    std::optional<QPoint> last_own_bubble(client& who, const demo_account& peer) {
        std::optional<QPoint> corner;
        keep_trying([&] {
            who.raise(peer.name);
            const std::optional<place> view = who.place_of(kChatWindow, "chatBubble");
            if (!view) return false;
            if (const std::optional<QPoint> lowest =
                    lowest_of_colour(grab_screen(*view, folder_.path().string()), kOwnBubble))
                corner = QPoint(view->left + lowest->x() - 6, view->top + lowest->y() - 6);
            return corner.has_value();
        });
        return corner;
    }

    // The menu of the lowest of the sender's own bubbles, right-clicked until it offers `item`:
    // the item's place. A text still on its way offers no 撤回 until the service has taken it;
    // its menu is closed and opened again.
    std::optional<place> menu_on_last_own(client& who, const demo_account& peer, const std::string& item) {
        std::optional<place> found;
        keep_trying(
            [&] {
                const std::optional<QPoint> at = last_own_bubble(who, peer);
                EXPECT_TRUE(at) << "the view shows an own bubble";
                if (!at) return true;
                const size_t windows = who.window_count();
                const size_t before_menu = who.mark();
                EXPECT_TRUE(who.click_at(at->x(), at->y(), 3));
                // A text's menu offers 复制 whether it has gone or not: its place comes with the
                // places of the menu's other entries, once the copy has drawn them.
                const bool shown = who.place_since(before_menu, "MenuWnd", "menu_cef_msg_copy").has_value();
                EXPECT_TRUE(shown) << who.copy().output().substr(before_menu);
                if (!shown) return true;
                who.settle();
                found = who.place_since(before_menu, "MenuWnd", item, 0ms);
                if (found) return true;
                // A press outside the open menu closes it and goes nowhere else (a key goes to
                // whichever window has the keyboard): one at the view's upper left corner.
                const std::optional<place> view = who.place_of(kChatWindow, "chatBubble");
                EXPECT_TRUE(view && who.click_at(view->left + 2, view->top + 2));
                EXPECT_TRUE(keep_trying([&] { return who.window_count() == windows; })) << "the menu closed";
                return false;
            },
            60s);
        EXPECT_TRUE(found) << who.copy().output();
        return found;
    }
    // How the control `name` of `peer`'s row in `who`'s session list looks now (screen_grab.h).
    QImage session_row_part(client& who, const demo_account& peer, const std::string& name) {
        return two_clients::session_row_part(who, peer.user, name, folder_.path().string());
    }
    // The same, and the menu's 撤回 clicked.
    bool recall_last_own(client& who, const demo_account& peer) {
        const std::optional<place> item = menu_on_last_own(who, peer, "menu_cef_msg_revoke");
        return item && who.click_at(item->centre_x(), item->centre_y());
    }
};

TEST_F(RoadX11, AUserWalksFromSigningInToQuittingAndStartingAgain) {
    const demo_account& a_account = accounts[0];
    const demo_account& b_account = accounts[1];
    // The desktop's tray, there before the programs start, as a user's desktop has it.
    tray_host tray;
    ASSERT_TRUE(tray.owned()) << "no other tray on the test's X server";
    // Sign in both; B's icon is the first the tray shows.
    std::unique_ptr<client> b = sign_in(b_account);
    const std::optional<place> b_icon = tray.next_icon(20s);
    ASSERT_TRUE(b_icon) << b->copy().output();
    std::unique_ptr<client> a = sign_in(a_account);

    // A opens the chat with B from the contacts tab's menu (发消息).
    {
        SCOPED_TRACE("a chat from a contact");
        const size_t before = choose_on_friend(*a, b_account, "send_msg");
        ASSERT_TRUE(a->place_since(before, kChatWindow, "richEditInput")) << a->copy().output();
        ASSERT_TRUE(set_aside(*a, b_account));
    }
    // A sends a text: its own view shows it, B's session list gets A's conversation.
    {
        SCOPED_TRACE("text");
        const size_t b_before = b->mark();
        ASSERT_GT(send_text(*a, b_account, "hello road"), 0) << a->copy().output();
        const std::string arrived = "push_im_msg chatType=0, id=" + std::to_string(a_account.user);
        EXPECT_TRUE(b->copy().wait_until(
            [&] { return b->copy().output().find(arrived, b_before) != std::string::npos; }, 20s))
            << b->copy().output();
    }
    // B opens it from the session list: the row with A's face.
    {
        SCOPED_TRACE("a chat from the session list");
        const QColor face = QColor::fromRgb(peers::loopback::avatar_painter::disc_colour(a_account.user));
        // The row shows once B knows A's card, which it asks of the service for a new conversation.
        std::optional<place> row;
        keep_trying(
            [&] {
                b->raise_main();
                for (const place& picture : b->places_of("ferlo_main", "btnUserPic"))
                    if (pixels_of_colour(grab_screen(picture, folder_.path().string()), face) > 40 * 40 / 3)
                        row = picture;
                return row.has_value();
            },
            60s);
        ASSERT_TRUE(row) << b->copy().output();
        const size_t before = b->mark();
        ASSERT_TRUE(b->double_click_at(row->centre_x(), row->centre_y()));
        ASSERT_TRUE(b->place_since(before, kChatWindow, "chatBubble")) << b->copy().output();
        ASSERT_TRUE(set_aside(*b, a_account));
    }
    // A opens the conversation's history (消息记录), searches it for a word of the text and sees
    // the text found with the word highlighted; then back to the conversation.
    {
        SCOPED_TRACE("history search");
        a->raise(b_account.name);
        const size_t before = a->mark();
        ASSERT_TRUE(a->click(kChatWindow, "opt_message"));
        ASSERT_TRUE(a->place_since(before, kChatWindow, "opt_search")) << a->copy().output().substr(before);
        ASSERT_TRUE(a->click(kChatWindow, "opt_search"));
        const std::optional<place> edit = a->place_since(before, kChatWindow, "edit_search");
        ASSERT_TRUE(edit) << a->copy().output().substr(before);
        ASSERT_TRUE(a->click_at(edit->centre_x(), edit->centre_y()));
        ASSERT_TRUE(a->type("road"));
        const size_t before_search = a->mark();
        ASSERT_TRUE(a->click(kChatWindow, "btn_search"));
        ASSERT_TRUE(a->place_since(before_search, kChatWindow, "panel_cef_search"))
            << a->copy().output().substr(before_search);
        EXPECT_GE(wait_colour(*a, b_account.name, kChatWindow, "panel_cef_search", kFoundWord,
                              [](long n) { return n >= kFoundWordPixels; }),
                  kFoundWordPixels)
            << "the word found is highlighted";
        EXPECT_GT(wait_colour(*a, b_account.name, kChatWindow, "panel_cef_search", kOwnBubble,
                              [](long n) { return n > 0; }),
                  0)
            << "in the text found";
        ASSERT_TRUE(a->click(kChatWindow, "opt_chat"));
    }
    // A sends an emoji from the face picker.
    {
        SCOPED_TRACE("emoji");
        // Counted before the picker shows: a count raises the conversation over it.
        const long own_before = in_chat_now(*a, b_account, kOwnBubble);
        const size_t before = a->mark();
        ASSERT_TRUE(a->click(kChatWindow, "optFace"));
        const std::optional<place> faces = a->place_since(before, "dlg_face", "face");
        ASSERT_TRUE(faces) << a->copy().output();
        // The picker takes the click once the copy has shown it.
        a->settle();
        ASSERT_TRUE(a->click_at(faces->left + 16, faces->top + 16));
        EXPECT_GE(wait_colour(*a, b_account.name, kChatWindow, "richEditInput", kEmoji,
                              [](long n) { return n >= kEmojiInInput; }),
                  kEmojiInInput)
            << "the input box shows the face chosen";
        ASSERT_TRUE(a->click(kChatWindow, "btnSend"));
        EXPECT_GT(in_chat(*a, b_account, kOwnBubble, [&](long n) { return n > own_before; }), own_before);
        EXPECT_GE(in_chat(*b, a_account, kEmoji, [](long n) { return n >= kEmojiPixels; }), kEmojiPixels)
            << "B's view shows the face";
    }
    // The first recall: the notice about recalls shows once (answered unattended), and both views
    // show the face recalled, the sender's own first.
    {
        SCOPED_TRACE("the first recall");
        const size_t notices = a->copy().occurrences("message box [");
        ASSERT_GE(in_chat(*a, b_account, kEmoji, [](long n) { return n >= kEmojiPixels; }), kEmojiPixels)
            << "the sender's own view shows the face first";
        ASSERT_TRUE(recall_last_own(*a, b_account)) << a->copy().output();
        EXPECT_EQ(in_chat(*a, b_account, kEmoji, [](long n) { return n == 0; }), 0)
            << "the sender's own view shows it recalled";
        // The notice is asked once the menu has closed, when the recall may be on its way already.
        EXPECT_TRUE(a->copy().wait_until(
            [&] { return a->copy().occurrences("message box [") == notices + 1; }, 20s))
            << a->copy().output();
        EXPECT_EQ(in_chat(*b, a_account, kEmoji, [](long n) { return n == 0; }), 0)
            << "B's view shows it recalled";
    }
    // A later recall asks nothing.
    {
        SCOPED_TRACE("a later recall");
        const size_t notices = a->copy().occurrences("message box [");
        const long own_sent = send_text(*a, b_account, "once more");
        ASSERT_GT(own_sent, 0) << a->copy().output();
        ASSERT_TRUE(recall_last_own(*a, b_account)) << a->copy().output();
        EXPECT_LT(in_chat(*a, b_account, kOwnBubble, [&](long n) { return n < own_sent; }), own_sent);
        // The notice would have been posted at the menu's click: once the copy has handled the X
        // events sent since the bubble went, it would have been asked.
        a->settle();
        EXPECT_EQ(a->copy().occurrences("message box ["), notices) << a->copy().output();
    }
    // B views A's card from the contacts tab's menu (查看资料).
    {
        SCOPED_TRACE("a contact's card");
        const size_t before = choose_on_friend(*b, a_account, "show_person_info");
        EXPECT_TRUE(b->copy().wait_until(
            [&] {
                return b->copy().output().find("uilib place: dlg_info_single ", before) != std::string::npos;
            },
            20s))
            << b->copy().output();
    }
    // A opens the group page of the seeded department's group (the contacts tab's 群组, a double
    // click on its row, which is named after the group) and its conversation; a text sent there
    // reaches B as a group message.
    {
        SCOPED_TRACE("group chat");
        const demo_account group{"", "", kTeamGroup, group_name};
        ASSERT_TRUE(a->open_group_chat(group.name));
        ASSERT_TRUE(set_aside(*a, group));
        const size_t b_before = b->mark();
        ASSERT_GT(send_text(*a, group, "hello group"), 0) << a->copy().output();
        const std::string arrived = "push_im_msg chatType=3, id=" + std::to_string(kTeamGroup);
        EXPECT_TRUE(b->copy().wait_until(
            [&] { return b->copy().output().find(arrived, b_before) != std::string::npos; }, 20s))
            << b->copy().output();
    }
    // A opens a chat from the directory (组织): the first department opened with its fold
    // button, a double click on the row of its second member, B (signed in: the row's disc in
    // B's colour), and the chat window turns from the group's conversation to B's, titled so.
    {
        SCOPED_TRACE("a chat from the directory");
        ASSERT_TRUE(a->shows_window(group_name) && !a->shows_window(b_account.name));
        const std::optional<directory_tab> tab = directory_tab::show(*a, 1, folder_.path().string());
        ASSERT_TRUE(tab) << a->copy().output();
        ASSERT_TRUE(tab->open_department(*a));
        const QColor disc = QColor::fromRgb(peers::loopback::avatar_painter::disc_colour(b_account.user));
        const place row = tab->member(1);
        ASSERT_TRUE(keep_trying([&] {
            a->raise_main();
            return pixels_of_colour(grab_screen(row, folder_.path().string()), disc) >= 300;
        })) << "B's row is drawn";
        const size_t before = a->mark();
        ASSERT_TRUE(a->double_click_at(row.centre_x(), row.centre_y()));
        EXPECT_TRUE(keep_trying([&] { return a->shows_window(b_account.name); })) << a->copy().output().substr(before);
    }
    // A switches account (切换账号 in the head's menu), confirms, and signs in again.
    {
        SCOPED_TRACE("switching account");
        const size_t signed_in = a->copy().occurrences("dlg_login::show_main_wnd() close");
        const size_t before = switch_account(*a);
        const std::optional<place> password = a->place_since(before, "ferlo_login", "edit_password");
        ASSERT_TRUE(password) << a->copy().output();
        ASSERT_TRUE(a->click_at(password->centre_x(), password->centre_y()));
        ASSERT_TRUE(a->type(a_account.password));
        const std::optional<place> login = a->place_since(before, "ferlo_login", "btn_login");
        ASSERT_TRUE(login);
        ASSERT_TRUE(a->click_at(login->centre_x(), login->centre_y()));
        EXPECT_TRUE(a->copy().wait_until(
            [&] { return a->copy().occurrences("dlg_login::show_main_wnd() close") > signed_in; }, 60s))
            << a->copy().output();
    }
    // B changes two settings of the basic page (check boxes: 收到新消息时自动弹出聊天窗口 and
    // 打开聊天窗口时显示历史消息) and closes the settings.
    const std::vector<std::string> boxes{"check_auto_popwnd", "check_show_history"};
    std::vector<QImage> changed;
    {
        SCOPED_TRACE("settings changed");
        const std::vector<QImage> before = settings_shown(*b, boxes);
        ASSERT_EQ(before.size(), boxes.size());
        for (const std::string& box : boxes) ASSERT_TRUE(b->click("dlg_setting", box));
        keep_trying([&] {
            changed = boxes_look(*b, boxes);
            for (size_t i = 0; i < boxes.size(); ++i)
                if (changed[i].isNull() || changed[i] == before[i]) return false;
            return true;
        });
        for (size_t i = 0; i < boxes.size(); ++i) ASSERT_NE(changed[i], before[i]) << boxes[i] << " shows its change";

        ASSERT_TRUE(b->click("dlg_setting", "btnSysClose"));
    }
    // B quits from the tray: a right click on its icon, 退出 in the icon's menu, and the program
    // ends by itself.
    {
        SCOPED_TRACE("quitting from the tray");
        const size_t before_menu = b->mark();
        ASSERT_TRUE(b->click_at(b_icon->centre_x(), b_icon->centre_y(), 3));
        const std::optional<place> item = b->place_since(before_menu, "MenuWnd", "menu_exit_soft");
        ASSERT_TRUE(item) << b->copy().output();
        b->settle();
        ASSERT_TRUE(b->click_at(item->centre_x(), item->centre_y()));
        EXPECT_EQ(b->copy().wait_exit(60s), 0) << b->copy().output();
    }
    // Started again in the same home, B finds the settings as it left them.
    {
        SCOPED_TRACE("the settings kept after a restart");
        b = sign_in(b_account);
        const std::vector<QImage> again = settings_shown(*b, boxes);
        ASSERT_EQ(again.size(), boxes.size());
        for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(again[i], changed[i]) << boxes[i] << " as it was left";
    }
}

// 引用 in the menu of a text puts the quote's line and its rule into the input box, and the screen
// shows them there: A quotes the text it sent, B the text it received.
TEST_F(RoadX11, AQuotedTextShowsInTheInputBoxOfTheSenderAndOfTheReceiver) {
    const demo_account& a_account = accounts[0];
    const demo_account& b_account = accounts[1];
    std::unique_ptr<client> a = sign_in(a_account);
    std::unique_ptr<client> b = sign_in(b_account);
    ASSERT_TRUE(a->open_chat(b_account.user)) << a->copy().output();
    ASSERT_TRUE(set_aside(*a, b_account));
    ASSERT_GT(send_text(*a, b_account, "quote me"), 0) << a->copy().output();
    // Dark pixels of the input box: its words (the caret is one pixel wide).
    const auto input_ink = [&](client& who, const demo_account& peer) {
        who.raise(peer.name);
        const std::optional<place> input = who.place_of(kChatWindow, "richEditInput");
        const QImage shown = input ? grab_screen(*input, folder_.path().string()).convertToFormat(QImage::Format_RGB32)
                                   : QImage();
        if (shown.isNull()) return -1L;
        long dark = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) dark += qGray(shown.pixel(x, y)) < 128;
        return dark;
    };
    // The quote's line and 32 dashes are far more than the caret.
    const auto quoted = [&](client& who, const demo_account& peer, const place& item, long before) {
        EXPECT_TRUE(who.click_at(item.centre_x(), item.centre_y()));
        who.settle();
        long seen = -1;
        EXPECT_TRUE(keep_trying([&] {
            seen = input_ink(who, peer);
            return seen > before + 200;
        })) << "dark pixels in the input box before " << before << ", after " << seen << "\n"
            << who.copy().output();
    };
    {
        SCOPED_TRACE("the sender");
        ASSERT_TRUE(xdotool({"mousemove", "--sync", "10", "10"}));
        const long before = input_ink(*a, b_account);
        ASSERT_GE(before, 0);
        const std::optional<place> item = menu_on_last_own(*a, b_account, "menu_cef_msg_reference");
        ASSERT_TRUE(item);
        quoted(*a, b_account, *item, before);
    }
    {
        SCOPED_TRACE("the receiver");
        ASSERT_TRUE(b->open_chat(a_account.user)) << b->copy().output();
        ASSERT_TRUE(b->place_of(kChatWindow, "chatBubble")) << b->copy().output();
        // The lowest of the sender's faces in the view: its text's bubble starts just right of it.
        const QColor face = QColor::fromRgb(peers::loopback::avatar_painter::disc_colour(a_account.user));
        std::optional<QPoint> at;
        keep_trying([&] {
            b->raise(a_account.name);
            const std::optional<place> view = b->place_of(kChatWindow, "chatBubble");
            if (!view) return false;
            if (const std::optional<QPoint> lowest =
                    lowest_of_colour(grab_screen(*view, folder_.path().string()), face))
                at = QPoint(view->left + lowest->x() + 24, view->top + lowest->y() - 12);
            return at.has_value();
        });
        ASSERT_TRUE(at) << "the view shows the sender's face" << b->copy().output();
        ASSERT_TRUE(xdotool({"mousemove", "--sync", "10", "10"}));
        const long before = input_ink(*b, a_account);
        ASSERT_GE(before, 0);
        const size_t before_menu = b->mark();
        ASSERT_TRUE(b->click_at(at->x(), at->y(), 3));
        const std::optional<place> item = b->place_since(before_menu, "MenuWnd", "menu_cef_msg_reference");
        ASSERT_TRUE(item) << b->copy().output().substr(before_menu);
        b->settle();
        quoted(*b, a_account, *item, before);
    }
}

// B recalls a text A has not read: A's session row reads "<B's name> 撤回了一条消息" and its count
// stays as it was. The row's line is seen against the one a text of exactly those words drew there.
TEST_F(RoadX11, ARecallShowsTheSendersNameInTheSessionRowAndLeavesItsCount) {
    const demo_account& a_account = accounts[0];
    const demo_account& b_account = accounts[1];
    std::unique_ptr<client> a = sign_in(a_account);
    std::unique_ptr<client> b = sign_in(b_account);
    ASSERT_TRUE(b->open_chat(a_account.user)) << b->copy().output();
    ASSERT_TRUE(set_aside(*b, a_account));
    const std::string arrived = "push_im_msg chatType=0, id=" + std::to_string(b_account.user);
    const auto pushed_to_a = [&](size_t since) {
        return a->copy().wait_until(
            [&] { return a->copy().output().find(arrived, since) != std::string::npos; }, 20s);
    };
    // How the control `name` of B's row in A's session list looks once it no longer looks like
    // `before` and has been drawn so twice running.
    const auto row_part_after = [&](const std::string& name, const QImage& before) {
        QImage last, seen;
        keep_trying([&] {
            seen = session_row_part(*a, b_account, name);
            const bool settled = !seen.isNull() && seen != before && seen == last;
            last = seen;
            return settled;
        });
        return seen;
    };

    // B sends the words the row is to show: A's row shows them as B's last text.
    const QImage line_before = session_row_part(*a, b_account, "last");
    size_t a_before = a->mark();
    const pid_t holder = hold_text_on_clipboard(b_account.name + " 撤回了一条消息", folder_.path());
    ASSERT_GT(holder, 0) << "xclip is installed by scripts/install-deps.sh";
    b->raise(a_account.name);
    ASSERT_TRUE(b->click(kChatWindow, "richEditInput"));
    ASSERT_TRUE(b->key("ctrl+v"));
    ASSERT_TRUE(b->click(kChatWindow, "btnSend"));
    ASSERT_TRUE(pushed_to_a(a_before)) << a->copy().output().substr(a_before);
    end_holder(holder);
    const QImage expected_line = row_part_after("last", line_before);
    ASSERT_FALSE(expected_line.isNull()) << a->copy().output();
    const QImage one_unread = session_row_part(*a, b_account, "msg_count");

    // B sends another text, then recalls it.
    a_before = a->mark();
    ASSERT_GT(send_text(*b, a_account, "recall me"), 0) << b->copy().output();
    ASSERT_TRUE(pushed_to_a(a_before)) << a->copy().output().substr(a_before);
    const QImage count_before = row_part_after("msg_count", one_unread);
    ASSERT_FALSE(count_before.isNull()) << "A's row shows its count";
    ASSERT_TRUE(recall_last_own(*b, a_account)) << b->copy().output();

    EXPECT_TRUE(keep_trying([&] { return session_row_part(*a, b_account, "last") == expected_line; }))
        << "A's row reads B's name and the recall\n"
        << a->copy().output().substr(a_before);
    EXPECT_EQ(session_row_part(*a, b_account, "msg_count"), count_before)
        << "the recall adds nothing to the count";
}

// Every entry the walk found opening nothing now opens its page or says in a box that the service
// offers none (the local service configures no web pages), and a control with nothing behind it
// is not shown: the title bar's ▣ beside the enterprise selector, the enterprise page's 聊天记录
// and 文件记录 tabs, a group chat's web tabs (共享, 相册, 作业, 投票).
TEST_F(RoadX11, EntriesWithoutTheirPagesSaySoAndControlsWithNothingBehindThemStayHidden) {
    std::unique_ptr<client> a = sign_in(accounts[0]);
    // The seeded group's conversation, aside from the main window.
    const demo_account group{"", "", kTeamGroup, group_name};
    ASSERT_TRUE(a->open_group_chat(group.name)) << a->copy().output();
    ASSERT_TRUE(set_aside(*a, group));
    // The conversation toolbar's 应用 menu, and its element `element` chosen.
    const auto from_app_menu = [&](const std::string& element) {
        a->raise(group.name);
        const size_t before_menu = a->mark();
        EXPECT_TRUE(a->click(kChatWindow, "btn_app"));
        return choose_in_menu(*a, before_menu, element);
    };
    // The head's menu, and its element `element` chosen.
    const auto from_head_menu = [&](const std::string& element) {
        a->raise_main();
        const size_t before_menu = a->mark();
        EXPECT_TRUE(a->click("ferlo_main", "head_user"));
        return choose_in_menu(*a, before_menu, element);
    };
    // A click on the control `name` of the main window once placed since `since`.
    const auto click_placed = [&](size_t since, const std::string& name) {
        const std::optional<place> at = a->place_since(since, "ferlo_main", name);
        EXPECT_TRUE(at) << name << "\n" << a->copy().output().substr(since);
        const size_t before = a->mark();
        if (at) {
            EXPECT_TRUE(a->click_at(at->centre_x(), at->centre_y()));
        }
        return before;
    };
    const struct {
        const char* entry;
        std::function<size_t()> walk;  // to the entry's click; the output's mark from before it
        std::string page;              // the page the box names
    } entries[] = {
        {"the chat toolbar's 审批", [&] { return from_app_menu("menu_talkpane_work_approval"); }, "审批"},
        {"the chat toolbar's 任务", [&] { return from_app_menu("menu_talkpane_open_task"); }, "任务"},
        {"the contacts' 客服 row",
         [&] {
             // The contacts tab's 好友 list (the group's conversation was opened from its 群组).
             a->raise_main();
             EXPECT_TRUE(a->click("ferlo_main", "peoplepane"));
             const std::optional<place> contacts = a->place_of("ferlo_main", "tab_peoplepane");
             EXPECT_TRUE(contacts);
             std::optional<place> friends;
             for (const place& tab : a->places_of("ferlo_main", "linkman_opt1"))
                 if (contacts && tab.left >= contacts->left && tab.right <= contacts->right &&
                     tab.top >= contacts->top - 40)
                     friends = tab;
             EXPECT_TRUE(friends) << a->copy().output();
             if (friends) {
                 EXPECT_TRUE(a->click_at(friends->centre_x(), friends->centre_y()));
             }
             return click_placed(0, "客服");
         },
         "客服"},
        {"the head menu's 修改密码", [&] { return from_head_menu("menu_head_modify_pwd"); }, "修改密码"},
        {"an enterprise page's 管理企业",
         [&] {
             // The directory shows its enterprise's page once it has chosen its row, perhaps
             // before the click on it.
             const size_t before = a->mark();
             const std::optional<directory_tab> tab = directory_tab::show(*a, 1, folder_.path().string());
             EXPECT_TRUE(tab) << a->copy().output();
             if (!tab) return a->mark();
             // The enterprise's row heads the tree once the directory has drawn it.
             const place row{tab->tree().left, tab->tree().top, tab->tree().right, tab->tree().top + 34};
             const long area = long(row.right - row.left) * (row.bottom - row.top);
             EXPECT_TRUE(keep_trying([&] {
                 a->raise_main();
                 return pixels_of_colour(grab_screen(row, folder_.path().string()), Qt::white) < area;
             }));
             EXPECT_TRUE(a->click_at(row.centre_x(), row.centre_y()));
             return click_placed(before, "btn_manage_ent");
         },
         "管理企业"},
        {"the discovery tab, then 修改密码",
         [&] {
             a->raise_main();
             const size_t before = a->mark();
             EXPECT_TRUE(a->click("ferlo_main", "discovery"));
             EXPECT_TRUE(a->place_since(before, "ferlo_main", "cmb_ent"))
                 << a->copy().output().substr(before);
             return from_head_menu("menu_head_modify_pwd");
         },
         "修改密码"},
    };
    for (const auto& each : entries) {
        SCOPED_TRACE(each.entry);
        const size_t before = each.walk();
        const std::string box = "message box [" + each.page + "] 服务没有提供这个页面";
        EXPECT_TRUE(a->copy().wait_until(
            [&] { return a->copy().output().find(box, before) != std::string::npos; }, 20s))
            << a->copy().output().substr(before);
    }
    // Each box came after the shown page's places: a shown control would have been placed by then.
    for (const char* hidden : {"computer", "opt_chat_log", "opt_file_log"})
        EXPECT_TRUE(a->places_of("ferlo_main", hidden).empty())
            << hidden << " is shown with nothing behind it";
    for (const char* hidden : {"opt_shared", "opt_photo", "opt_todo", "opt_vote"})
        EXPECT_TRUE(a->places_of(kChatWindow, hidden).empty())
            << hidden << " is shown with nothing behind it";
}

// 发现 in the tab column: the user's row stays with the face the service drew, the title bar shows
// the enterprise selector with the demo enterprise's name in white, and the work desk takes the
// window's width where the message tab's page stood.
TEST_F(RoadX11, TheDiscoveryTabKeepsTheUsersRowAndShowsTheEnterpriseSelector) {
    const demo_account& a_account = accounts[0];
    std::unique_ptr<client> a = sign_in(a_account);
    a->raise_main();
    // The search box spans the list column.
    const std::optional<place> list_column = a->place_of("ferlo_main", "main_search");
    ASSERT_TRUE(list_column) << a->copy().output();
    const size_t before = a->mark();
    ASSERT_TRUE(a->click("ferlo_main", "discovery"));
    const std::optional<place> desk = a->place_since(before, "ferlo_main", "web_ctrl@discovery");
    ASSERT_TRUE(desk) << a->copy().output().substr(before);
    EXPECT_GT(desk->right, list_column->right + 200) << "the work desk is wider than the list column";
    const std::optional<place> selector = a->place_since(before, "ferlo_main", "cmb_ent");
    ASSERT_TRUE(selector) << a->copy().output().substr(before);
    const QColor face = QColor::fromRgb(peers::loopback::avatar_painter::disc_colour(a_account.user));
    const std::optional<place> head = a->place_of("ferlo_main", "head_user");
    ASSERT_TRUE(head);
    EXPECT_TRUE(keep_trying([&] {
        a->raise_main();
        const QImage name = grab_screen(*selector, folder_.path().string()).convertToFormat(QImage::Format_RGB32);
        long white = 0;
        for (int y = 0; y < name.height(); ++y)
            for (int x = 0; x < name.width(); ++x) white += qGray(name.pixel(x, y)) > 200;
        return white > 40 && pixels_of_colour(grab_screen(*head, folder_.path().string()), face) > 32 * 32 / 3;
    })) << "the selector's name and the user's face on the screen\n"
        << a->copy().output().substr(before);
}

// Switching account starts the program again in the copy's place: the program started holds
// nothing the one before had open but the standard streams (a socket of the browser engine's
// helpers kept in it would keep those helpers running as long as it runs).
TEST_F(RoadX11, TheProgramStartedBySwitchingAccountHoldsNothingTheOneBeforeHadOpen) {
    std::unique_ptr<client> a = sign_in(accounts[0]);
    const pid_t first = a->copy().pid();
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/" + std::to_string(first) + "/exe", error);
    const std::set<std::string> held = channels_of(first);
    ASSERT_FALSE(held.empty()) << "a signed-in program holds its connections";

    const size_t before = switch_account(*a);
    ASSERT_TRUE(a->place_since(before, "ferlo_login", "edit_password")) << a->copy().output().substr(before);
    const pid_t started = process_running(program, "Ferlo:logout?", first);
    ASSERT_GT(started, 0) << "the login window is the started program's";
    std::string kept;
    for (const std::string& channel : channels_of(started))
        if (held.contains(channel)) kept += channel + " ";
    kill(started, SIGTERM);
    EXPECT_EQ(kept, "");
}

}  // namespace
