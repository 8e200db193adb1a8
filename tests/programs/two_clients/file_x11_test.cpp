// Two installed clients on one X server, driven through their windows: a 20 MiB file pasted
// into A's input box and sent offline reaches B, who takes it from its file list into its
// reception folder with the same MD5; a file B takes through one road (the conversation's 文件
// tab, the card's 下载) is received for the others (the transfer list, the card) and stays so
// when B starts again, after a quit or a kill.
#include <QImage>
#include <csignal>
#include <fstream>
#include <peers/loopback/file_store.h>

#include "screen_grab.h"
#include "two_clients.h"

namespace {

using namespace two_clients;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The links of a file card (下载, 另存为, 打开, ...) as the view draws them.
const shade kCardLink(QColor(0x3a, 0x95, 0xde));

// An offered card's links: 下载, 另存为; a received one's: 打开, 打开文件夹, 复制.
constexpr size_t kOfferedLinks = 2;
constexpr size_t kReceivedLinks = 3;

class FileX11 : public TwoClients {
protected:
    // A file of `size` bytes of its own pattern that A pastes into its conversation with B and
    // sends offline (no direct transfer between the two); its MD5.
    std::string offer(client& a, const demo_account& b_account, const std::string& name, std::size_t size) {
        const fs::path outbox = folder_.path() / "outbox";
        fs::create_directories(outbox);
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 13 + i / 97) & 0xff);
        std::ofstream(outbox / name, std::ios::binary) << bytes;
        const pid_t holder = hold_file_on_clipboard(outbox / name, folder_.path());
        EXPECT_GT(holder, 0) << "xclip is installed by scripts/install-deps.sh";
        const size_t before = a.mark();
        EXPECT_TRUE(a.paste_in_chat(b_account.user)) << a.copy().output();
        EXPECT_TRUE(a.place_since(before, kChatWindow, "labFileName")) << a.copy().output();
        end_holder(holder);
        return peers::loopback::md5_hex(bytes);
    }

    // A and B signed in, B's conversation with A open (on top) when A offers the file `name` of
    // `size` bytes: its MD5; `a` and `b` stay empty when B's conversation did not open.
    std::string offer_in_open_conversation(std::unique_ptr<client>& a, std::unique_ptr<client>& b,
                                           const std::string& name, std::size_t size) {
        a = sign_in(accounts[0]);
        std::unique_ptr<client> opened = sign_in(accounts[1]);
        if (!opened->open_chat(accounts[0].user) || !opened->place_of(kChatWindow, "richEditInput")) {
            ADD_FAILURE() << "B's conversation with A\n" << opened->copy().output();
            a.reset();
            return {};
        }
        b = std::move(opened);
        const std::string md5 = offer(*a, accounts[1], name, size);
        b->raise(accounts[0].name);
        return md5;
    }

    // The copies of the file `name` of `size` bytes in `who`'s home, each once it is whole and of
    // that MD5 (a download may still be writing when its name shows).
    std::vector<fs::path> copies(const demo_account& who, const std::string& name, std::size_t size) {
        std::vector<fs::path> found;
        std::error_code error;
        const std::string stem = fs::path(name).stem().string();
        for (const auto& entry : fs::recursive_directory_iterator(home_of(who), error))
            if (entry.is_regular_file(error) && entry.path().filename().string().starts_with(stem) &&
                entry.path().extension() == fs::path(name).extension() && entry.file_size(error) == size)
                found.push_back(entry.path());
        return found;
    }

    // The saved file, once there is one whole with `md5`.
    std::optional<fs::path> saved(client& who, const demo_account& account, const std::string& name,
                                  std::size_t size, const std::string& md5) {
        std::optional<fs::path> found;
        who.copy().wait_until(
            [&] {
                for (const fs::path& each : copies(account, name, size))
                    if (peers::loopback::md5_hex(read_all(each)) == md5) found = each;
                return found.has_value();
            },
            60s);
        return found;
    }

    // The conversation of `who` (signed in as `account`) with `peer`, opened since the mark
    // `since`: its card shows the file received (no 下载), the transfer list offers nothing, and
    // the home holds one copy.
    void expect_received_when_opened(client& who, const demo_account& account, const demo_account& peer,
                                     size_t since, const std::string& name, std::size_t size) {
        ASSERT_TRUE(who.place_since(since, kChatWindow, "chatBubble")) << who.copy().output();
        EXPECT_EQ(card_links(who, peer, kReceivedLinks).size(), kReceivedLinks)
            << "the card says received (打开, 打开文件夹, 复制), with no 下载";
        who.settle();
        EXPECT_FALSE(who.place_since(since, kChatWindow, "btnOfflineReciv", 0ms))
            << "the file received is offered again\n"
            << who.copy().output().substr(since);
        EXPECT_EQ(copies(account, name, size).size(), 1u) << "one copy of the file";
    }

    // Whether the menu of the 文件 tab's row at `row` (in `who`'s conversation with `peer`) no
    // longer offers the download, once it does not (waited for up to the hang guard's floor): the
    // menu is opened and closed again at each look, its 删除文件 the sentinel of the items shown
    // in one paint.
    bool files_tab_shows_received(client& who, const demo_account& peer, const place& row) {
        return keep_trying([&] {
            who.raise(peer.name);
            const size_t before_menu = who.mark();
            if (!who.click_at(row.centre_x(), row.centre_y(), 3)) return false;
            const std::optional<place> shown = who.place_since(before_menu, "MenuWnd", "menu_item_del_file");
            who.settle();
            const bool offers = who.place_since(before_menu, "MenuWnd", "menu_item_download", 0ms).has_value();
            who.key("Escape");
            return shown.has_value() && !offers;
        });
    }

    // The runs of link-coloured columns in `who`'s conversation view (its window, titled with
    // the peer's name, on top): the links of the one file card it shows, left to right, in screen
    // pixels, once there are `count` of them (waited for up to the hang guard's floor); the runs
    // seen last.
    std::vector<place> card_links(client& who, const demo_account& peer, size_t count) {
        std::vector<place> runs;
        keep_trying([&] {
            who.raise(peer.name);
            runs.clear();
            const std::optional<place> view = who.place_of(kChatWindow, "chatBubble");
            if (!view) return false;
            const QImage shown = grab_screen(*view, folder_.path().string());
            // A gap wider than the letters' own spacing parts two links.
            const int gap = 6 * static_cast<int>(shown.devicePixelRatio());
            int last = -gap - 1;
            for (int x = 0; x < shown.width(); ++x) {
                int top = shown.height(), bottom = -1;
                for (int y = 0; y < shown.height(); ++y)
                    if (near_colour(shown.pixelColor(x, y), kCardLink)) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                if (bottom < 0) continue;
                if (x - last > gap)
                    runs.push_back(place{view->left + x, view->top + top, view->left + x + 1, view->top + bottom + 1});
                place& run = runs.back();
                run.right = view->left + x + 1;
                run.top = std::min(run.top, view->top + top);
                run.bottom = std::max(run.bottom, view->top + bottom + 1);
                last = x;
            }
            return runs.size() == count;
        });
        return runs;
    }
};


TEST_F(FileX11, ATwentyMebibyteFileSentOfflineByAIsReceivedWholeByB) {
    std::unique_ptr<client> a = sign_in(accounts[0]);
    std::unique_ptr<client> b = sign_in(accounts[1]);
    ASSERT_TRUE(b->open_chat(accounts[0].user));
    ASSERT_TRUE(b->place_of(kChatWindow, "richEditInput")) << b->copy().output();

    const fs::path outbox = folder_.path() / "outbox";
    fs::create_directories(outbox);
    std::string bytes(20u << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    std::ofstream(outbox / "report.bin", std::ios::binary) << bytes;
    const std::string md5 = peers::loopback::md5_hex(bytes);
    const pid_t holder = hold_file_on_clipboard(outbox / "report.bin", folder_.path());
    ASSERT_GT(holder, 0) << "xclip is installed by scripts/install-deps.sh";

    ASSERT_TRUE(a->paste_in_chat(accounts[1].user)) << a->copy().output();
    // Without a direct transfer between the two, A's window asks whether to send it offline (the
    // box is answered yes unattended) and lists the upload.
    ASSERT_TRUE(a->place_of(kChatWindow, "labFileName")) << a->copy().output();
    end_holder(holder);

    b->raise();
    ASSERT_TRUE(b->click(kChatWindow, "btnOfflineReciv")) << b->copy().output();
    std::optional<fs::path> received;
    b->copy().wait_until([&] { return (received = find_file(folder_.path() / ("home-" + std::to_string(accounts[1].user)),
                                                            "report.bin", bytes.size()))
                                   .has_value(); },
                         60s);
    ASSERT_TRUE(received) << b->copy().output();
    // The download may still be writing: the MD5 is read once the file list let it go.
    EXPECT_TRUE(b->copy().wait_until([&] { return peers::loopback::md5_hex(read_all(*received)) == md5; }, 30s))
        << received->string();
}

TEST_F(FileX11, AFileSavedFromTheFilesTabIsReceivedForTheTransferListAndTheCardAlso) {
    const demo_account& a_account = accounts[0];
    const demo_account& b_account = accounts[1];
    std::unique_ptr<client> a, b;
    constexpr std::size_t kSize = 70000;
    const std::string md5 = offer_in_open_conversation(a, b, "minutes.bin", kSize);
    ASSERT_TRUE(a && b);
    const std::optional<place> accept = b->place_of(kChatWindow, "btnOfflineReciv");
    ASSERT_TRUE(accept) << "the transfer list offers the file\n" << b->copy().output();
    const auto accept_shown = [&] {
        b->raise(a_account.name);
        return pixels_of_colour(grab_screen(*accept, folder_.path().string()), kCardLink) > 0;
    };
    ASSERT_TRUE(accept_shown()) << "接收 drawn in the transfer list";

    ASSERT_TRUE(b->click(kChatWindow, "opt_file")) << b->copy().output();
    const std::optional<place> row = b->place_of(kChatWindow, "label_file_name");
    ASSERT_TRUE(row) << b->copy().output();
    b->settle();
    const size_t before_menu = b->mark();
    ASSERT_TRUE(b->click_at(row->centre_x(), row->centre_y(), 3));
    const std::optional<place> download = b->place_since(before_menu, "MenuWnd", "menu_item_download");
    ASSERT_TRUE(download) << b->copy().output().substr(before_menu);
    b->settle();
    const size_t before_save = b->mark();
    ASSERT_TRUE(b->click_at(download->centre_x(), download->centre_y()));
    ASSERT_TRUE(saved(*b, b_account, "minutes.bin", kSize, md5)) << b->copy().output().substr(before_save);

    // The transfer list lets the received file go: its 接收 is no longer drawn.
    EXPECT_TRUE(keep_trying([&] { return !accept_shown(); }))
        << "the transfer list still offers the file saved from the 文件 tab\n"
        << b->copy().output().substr(before_save);
    ASSERT_TRUE(b->click(kChatWindow, "opt_chat")) << b->copy().output();
    EXPECT_EQ(card_links(*b, a_account, kReceivedLinks).size(), kReceivedLinks)
        << "the card shows the file received (打开, 打开文件夹, 复制)";

    {
        SCOPED_TRACE("the conversation opened again: nothing offered, the card received");
        const size_t before_close = b->mark();
        b->raise(a_account.name);
        ASSERT_TRUE(b->click(kChatWindow, "btnSysClose")) << b->copy().output();
        ASSERT_TRUE(keep_trying([&] { return !b->shows_window(a_account.name); }));
        ASSERT_TRUE(b->open_chat(a_account.user));
        expect_received_when_opened(*b, b_account, a_account, before_close, "minutes.bin", kSize);
    }
}

TEST_F(FileX11, AFileReceivedInTheTransferListShowsDownloadedInTheFilesTabBesideIt) {
    const demo_account& a_account = accounts[0];
    const demo_account& b_account = accounts[1];
    std::unique_ptr<client> a, b;
    constexpr std::size_t kSize = 50000;
    const std::string md5 = offer_in_open_conversation(a, b, "agenda.bin", kSize);
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(b->place_of(kChatWindow, "btnOfflineReciv")) << b->copy().output();
    // The 文件 tab shown first, still offering the download, then 接收 in the list beside it.
    ASSERT_TRUE(b->click(kChatWindow, "opt_file")) << b->copy().output();
    const std::optional<place> row = b->place_of(kChatWindow, "label_file_name");
    ASSERT_TRUE(row) << b->copy().output();
    ASSERT_TRUE(b->click(kChatWindow, "btnOfflineReciv")) << b->copy().output();
    ASSERT_TRUE(saved(*b, b_account, "agenda.bin", kSize, md5)) << b->copy().output();

    EXPECT_TRUE(files_tab_shows_received(*b, a_account, *row))
        << "the 文件 tab still offers the download of the file received beside it";
}

// How B's first run ends after the card's download: quitting, or killed as by a crash.
enum class run_end { quit, kill };

class FileX11Restart : public FileX11 {
protected:
    void take_with_the_card_and_start_again(run_end how);
};

void FileX11Restart::take_with_the_card_and_start_again(run_end how) {
    const demo_account& a_account = accounts[0];
    const demo_account& b_account = accounts[1];
    std::unique_ptr<client> a = sign_in(a_account);
    constexpr std::size_t kSize = 90000;
    const std::string md5 = offer(*a, b_account, "plan.bin", kSize);
    // B signs in after the file came: the conversation's card offers the download.
    std::unique_ptr<client> b = sign_in(b_account);
    ASSERT_TRUE(b->open_chat(a_account.user));
    ASSERT_TRUE(b->place_of(kChatWindow, "chatBubble")) << b->copy().output();
    const std::vector<place> offered = card_links(*b, a_account, kOfferedLinks);
    ASSERT_EQ(offered.size(), kOfferedLinks) << "the card offers 下载 and 另存为\n" << b->copy().output();
    b->settle();
    ASSERT_TRUE(b->click_at(offered.front().centre_x(), offered.front().centre_y()));
    ASSERT_TRUE(saved(*b, b_account, "plan.bin", kSize, md5)) << b->copy().output();
    ASSERT_EQ(card_links(*b, a_account, kReceivedLinks).size(), kReceivedLinks)
        << "the card shows the file received";

    // The 文件 tab reads the stored records: once it shows the file received, the record is
    // written, which a run killed now keeps.
    ASSERT_TRUE(b->click(kChatWindow, "opt_file")) << b->copy().output();
    const std::optional<place> row = b->place_of(kChatWindow, "label_file_name");
    ASSERT_TRUE(row) << b->copy().output();
    ASSERT_TRUE(files_tab_shows_received(*b, a_account, *row)) << "the 文件 tab shows the file received";
    if (how == run_end::quit) {
        b->end();
    } else {
        ASSERT_EQ(::kill(b->copy().pid(), SIGKILL), 0);
        EXPECT_EQ(b->copy().wait_end(60s), -1) << "killed";
    }
    b = sign_in(b_account);
    const size_t before_open = b->mark();
    ASSERT_TRUE(b->open_chat(a_account.user));
    expect_received_when_opened(*b, b_account, a_account, before_open, "plan.bin", kSize);
}

TEST_F(FileX11Restart, AFileTakenWithTheCardsDownloadIsReceivedWhenBStartsAgainAfterQuitting) {
    take_with_the_card_and_start_again(run_end::quit);
}

TEST_F(FileX11Restart, AFileTakenWithTheCardsDownloadIsReceivedWhenBStartsAgainAfterBeingKilled) {
    take_with_the_card_and_start_again(run_end::kill);
}

}  // namespace
