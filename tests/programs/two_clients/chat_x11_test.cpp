// Two installed clients on one X server, driven through their windows: pictures pasted into
// A's input box and sent show in B's open conversation, where a double click opens one in the
// viewer, which steps to the next; B's conversation with A shows A's avatar as the service drew it.
#include <QImage>
#include <peers/loopback/avatar_painter.h>

#include "chat_picture.h"
#include "screen_grab.h"
#include "two_clients.h"

namespace {

using namespace two_clients;
using namespace std::chrono_literals;

class ChatX11 : public TwoClients {
protected:
    // The conversation's pictures, pasted, sent and found on the screen.
    static constexpr long kMostOfIt = chat_picture::kMostOfIt;
    chat_picture pictures_{folder_.path()};
};

TEST_F(ChatX11, APicturePastedAndSentByAShowsInBsConversation) {
    std::unique_ptr<client> a = sign_in(accounts[0]);
    std::unique_ptr<client> b = sign_in(accounts[1]);
    ASSERT_TRUE(b->open_chat(accounts[0].user));
    const std::optional<place> view = b->place_of(kChatWindow, "chatBubble");
    ASSERT_TRUE(view) << b->copy().output();

    const QColor colour(0x33, 0x99, 0xCC);
    b->raise();
    EXPECT_LT(pixels_of_colour(grab_screen(*view, folder_.path().string()), colour), kMostOfIt / 9)
        << "nothing of the picture's colour before it is sent";
    ASSERT_TRUE(pictures_.send(*a, accounts[1], colour)) << a->copy().output();
    EXPECT_GE(pictures_.shows_colour(*b, "chatBubble", colour, kMostOfIt), kMostOfIt) << b->copy().output();
}

// B opens the first of two pictures A sent in the viewer with a double click on it in their
// conversation, and steps to the next with the button the viewer shows at its right edge.
TEST_F(ChatX11, BOpensAPictureOfTheConversationInTheViewerAndStepsToTheNext) {
    std::unique_ptr<client> a = sign_in(accounts[0]);
    std::unique_ptr<client> b = sign_in(accounts[1]);
    ASSERT_TRUE(b->open_chat(accounts[0].user));
    const QColor first(0x33, 0x99, 0xCC), second(0xCC, 0x66, 0x33);
    ASSERT_TRUE(pictures_.send(*a, accounts[1], first)) << a->copy().output();
    ASSERT_TRUE(pictures_.in_view(*b, first)) << b->copy().output();
    ASSERT_TRUE(pictures_.send(*a, accounts[1], second)) << a->copy().output();
    ASSERT_TRUE(pictures_.in_view(*b, second)) << b->copy().output();

    const std::optional<place> opened = pictures_.in_view(*b, first);
    ASSERT_TRUE(opened) << b->copy().output();
    const size_t before = b->mark();
    ASSERT_TRUE(b->double_click_at(opened->centre_x(), opened->centre_y()));
    const std::optional<place> picture = b->place_since(before, "window_picview", "image_ctrl");
    ASSERT_TRUE(picture) << b->copy().output().substr(before);
    // The viewer, shown last, lies over the copies' other windows.
    const auto viewer_shows = [&](QColor colour) {
        return keep_trying([&] {
            return pixels_of_colour(grab_screen(*picture, folder_.path().string()), colour) >= kMostOfIt;
        });
    };
    ASSERT_TRUE(viewer_shows(first)) << b->copy().output().substr(before);

    // The step buttons show while the pointer is in their band along the picture's edges.
    const size_t before_hover = b->mark();
    ASSERT_TRUE(xdotool({"mousemove", "--sync", std::to_string(picture->right - 40), std::to_string(picture->centre_y())}));
    const std::optional<place> next = b->place_since(before_hover, "window_picview", "btnNext");
    ASSERT_TRUE(next) << b->copy().output().substr(before_hover);
    ASSERT_TRUE(b->click_at(next->centre_x(), next->centre_y()));
    EXPECT_TRUE(viewer_shows(second)) << "the next picture, A's second" << b->copy().output().substr(before);
}

// A takes a screen capture with the input bar's capture button: the rectangle dragged over B's
// face in the side panel lands in the input box as a picture.
TEST_F(ChatX11, AScreenCaptureTakenInAsConversationLandsInItsInputBox) {
    std::unique_ptr<client> a = sign_in(accounts[0]);
    ASSERT_TRUE(a->open_chat(accounts[1].user));
    const QColor disc = QColor::fromRgb(peers::loopback::avatar_painter::disc_colour(accounts[1].user));
    // The 64-pixel head is mostly the disc (the letter on it is white).
    const long least = 64 * 64 * 3 / 10;
    ASSERT_GE(pictures_.shows_colour(*a, "headBg", disc, least), least) << a->copy().output();
    const std::optional<place> head = a->place_of(kChatWindow, "headBg");
    const std::optional<place> input = a->place_of(kChatWindow, "richEditInput");
    ASSERT_TRUE(head && input) << a->copy().output();
    ASSERT_EQ(pixels_of_colour(grab_screen(*input, folder_.path().string()), disc), 0)
        << "nothing of the face's colour in the input box before the capture";

    ASSERT_TRUE(a->click(kChatWindow, "btnCapture"));
    ASSERT_TRUE(keep_trying([&] { return a->shows_window("mirvo-capture"); })) << a->copy().output();
    a->settle();
    // The release point lies outside the rectangle taken.
    ASSERT_TRUE(xdotool({"mousemove", "--sync", std::to_string(head->left), std::to_string(head->top), "mousedown",
                         "1", "mousemove", "--sync", std::to_string(head->right), std::to_string(head->bottom),
                         "mouseup", "1"}));
    EXPECT_GE(pictures_.shows_colour(*a, "richEditInput", disc, least), least) << a->copy().output();
}

// At 100 % and at 200 %: the side panel's 64-pixel head is mostly the disc (the letter on it is white).
TEST_F(ChatX11, BsConversationWithAShowsTheAvatarTheServiceDrewAtBothScales) {
    const std::uint32_t disc = peers::loopback::avatar_painter::disc_colour(accounts[0].user);
    for (const int scale : {1, 2}) {
        std::unique_ptr<client> b = sign_in(accounts[1], scale);
        ASSERT_TRUE(b->open_chat(accounts[0].user));
        const long least = 64 * 64 * scale * scale * 3 / 10;
        EXPECT_GE(pictures_.shows_colour(*b, "headBg", QColor::fromRgb(disc), least), least)
            << "scale " << scale << "\n" << b->copy().output();
    }
}

}  // namespace
