/*
 * Polls grabs of a page until enough pixels of the colour show, then shifts their extent from the
 * grab's coordinates to the screen's.
 */
#include "drawn_block.h"

#include "screen_grab.h"

namespace two_clients {

std::optional<place> drawn_block(const place& page, QColor colour, const std::string& scratch_folder, long least,
                                 std::chrono::milliseconds limit) {
    std::optional<place> drawn;
    keep_trying(
        [&] {
            const QImage shown = grab_screen(page, scratch_folder);
            if (pixels_of_colour(shown, colour) < least) return false;
            drawn = extent_of_colour(shown, colour);
            return drawn.has_value();
        },
        limit);
    if (!drawn) return std::nullopt;
    // With the page's left at 100, a block spanning 20 to 60 in the grab becomes 120 to 160.
    return place{page.left + drawn->left, page.top + drawn->top, page.left + drawn->right, page.top + drawn->bottom};
}

}  // namespace two_clients
