/*
 * Passes a one-colour picture to a copy's chat through the X clipboard and finds it on the screen
 * by counting pixels of its colour. Sending and finding both wait in shows_colour, for 1382 of the
 * picture's 48 x 32 pixels.
 */
#include "chat_picture.h"

#include <QImage>
#include <csignal>
#include <sys/wait.h>

#include "peers/run_tool.h"
#include "screen_grab.h"

namespace two_clients {

bool chat_picture::send(client& from, const demo_account& to, QColor colour) const {
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    picture.fill(colour);
    // The name without its "#": 3399cc gives picture-3399cc.png.
    const std::string path = (scratch_ / ("picture-" + colour.name().mid(1).toStdString() + ".png")).string();
    if (!picture.save(QString::fromStdString(path))) return false;
    // With -quiet xclip stays in the foreground, so this pid is the clipboard's owner.
    const pid_t holder = peers::start_tool({"xclip", "-quiet", "-selection", "clipboard", "-t", "image/png", "-i", path},
                                           (scratch_ / "xclip.log").string());
    EXPECT_GT(holder, 0) << "xclip is installed by scripts/install-deps.sh";
    if (holder <= 0) return false;
    // An X selection is served by its owner, so xclip must live until the paste shows.
    const bool pasted = from.paste_in_chat(to.user) && shows_colour(from, "richEditInput", colour, kMostOfIt) >= kMostOfIt;
    end_holder(holder);
    return pasted && from.click(kChatWindow, "btnSend");
}

std::optional<place> chat_picture::in_view(client& who, QColor colour) const {
    const std::optional<place> view = who.place_of(kChatWindow, "chatBubble");
    if (!view || shows_colour(who, "chatBubble", colour, kMostOfIt) < kMostOfIt) return std::nullopt;
    std::optional<place> found = extent_of_colour(grab_screen(*view, scratch_.string()), colour);
    // From the grab's coordinates to the screen's: left 20 in a view at 300 becomes 320.
    if (found)
        *found = place{view->left + found->left, view->top + found->top, view->left + found->right,
                       view->top + found->bottom};
    return found;
}

long chat_picture::shows_colour(client& who, const char* name, QColor colour, long pixels) const {
    long seen = 0;
    keep_trying([&] {
        who.raise();
        const std::optional<place> at = who.place_of(kChatWindow, name);
        if (at) seen = pixels_of_colour(grab_screen(*at, scratch_.string()), colour);
        return seen >= pixels;
    });
    // May be below `pixels` when the tries ran out, so callers compare it again.
    return seen;
}

}  // namespace two_clients
