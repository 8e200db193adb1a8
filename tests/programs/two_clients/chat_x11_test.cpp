// Two installed clients on one X server, driven through their windows: a picture pasted into
// A's input box and sent shows in B's open conversation, and B's conversation with A shows A's
// avatar as the service drew it.
#include <QImage>
#include <peers/loopback/avatar_painter.h>

#include "peers/run_tool.h"
#include "screen_grab.h"
#include "two_clients.h"

namespace {

using namespace two_clients;
using namespace std::chrono_literals;

class ChatX11 : public TwoClients {
protected:
    // Waits (about 20 s at most) until the control `name` of the client's chat window shows at
    // least `pixels` pixels of `colour`; the count seen last.
    long shows_colour(client& who, const char* name, QColor colour, long pixels) {
        long seen = 0;
        for (int attempt = 0; attempt < 40 && seen < pixels; ++attempt) {
            who.raise();
            const std::optional<place> at = who.place_of(kChatWindow, name);
            if (at) seen = pixels_of_colour(grab_screen(*at, folder_.path().string()), colour);
        }
        return seen;
    }
};

TEST_F(ChatX11, APicturePastedAndSentByAShowsInBsConversation) {
    std::unique_ptr<client> a = sign_in(accounts[0]);
    std::unique_ptr<client> b = sign_in(accounts[1]);
    ASSERT_TRUE(b->open_chat(accounts[0].user));
    const std::optional<place> view = b->place_of(kChatWindow, "chatBubble");
    ASSERT_TRUE(view) << b->copy().output();

    const QColor colour(0x33, 0x99, 0xCC);
    QImage picture(48, 32, QImage::Format_RGB32);
    picture.fill(colour);
    b->raise();
    EXPECT_LT(pixels_of_colour(grab_screen(*view, folder_.path().string()), colour), 48 * 32 / 10)
        << "nothing of the picture's colour before it is sent";
    const std::string path = (folder_.path() / "picture.png").string();
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));
    // xclip holds the clipboard as another program does, until it is ended.
    const pid_t holder = peers::start_tool({"xclip", "-quiet", "-selection", "clipboard", "-t", "image/png", "-i", path},
                                           (folder_.path() / "xclip.log").string());
    ASSERT_GT(holder, 0) << "xclip is installed by scripts/install-deps.sh";

    ASSERT_TRUE(a->paste_in_chat(accounts[1].user)) << a->copy().output();
    a->copy().wait_until([] { return false; }, 500ms);
    ASSERT_TRUE(a->click(kChatWindow, "btnSend"));
    EXPECT_GE(shows_colour(*b, "chatBubble", colour, 48 * 32 * 9 / 10), 48 * 32 * 9 / 10) << b->copy().output();
    kill(holder, SIGTERM);
    waitpid(holder, nullptr, 0);
}

// At 100 % and at 200 %: the side panel's 64-pixel head is mostly the disc (the letter on it is white).
TEST_F(ChatX11, BsConversationWithAShowsTheAvatarTheServiceDrewAtBothScales) {
    const std::uint32_t disc = peers::loopback::avatar_painter::disc_colour(accounts[0].user);
    for (const int scale : {1, 2}) {
        std::unique_ptr<client> b = sign_in(accounts[1], scale);
        ASSERT_TRUE(b->open_chat(accounts[0].user));
        const long least = 64 * 64 * scale * scale * 3 / 10;
        EXPECT_GE(shows_colour(*b, "headBg", QColor::fromRgb(disc), least), least)
            << "scale " << scale << "\n" << b->copy().output();
    }
}

}  // namespace
