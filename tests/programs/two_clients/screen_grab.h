#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <optional>
#include <string>

#include "two_clients.h"

namespace two_clients {

// The region of the X server's screen (ffmpeg's x11grab), or a null image.
QImage grab_screen(const place& region, const std::string& scratch_folder);
// A colour looked for on the screen and how far each channel of a pixel may lie from it and still
// count as it. 24 by default: anti-aliased edges and scaled pictures shift that much.
struct shade {
    shade(QColor colour, int slack = 24) : colour(colour), slack(slack) {}
    shade(Qt::GlobalColor colour) : shade(QColor(colour)) {}
    QColor colour;
    int slack;
};
// The slack of a flat fill drawn unscaled (a conversation's own bubbles, whose hover shade lies
// 17 from them): the greys drawn beside it stay out, the watermark's #e7e7e7 lying 24 from the own
// bubble's #cfe8ff on two channels. A pixel of the watermark is no point of a bubble.
inline constexpr int kFlatFillSlack = 18;
// The user's own bubbles in a conversation.
inline const shade kOwnBubble(QColor(207, 232, 255), kFlatFillSlack);

// Whether `seen` lies within the shade's slack of its colour on each channel.
bool near_colour(QColor seen, const shade& colour);
// How many of the image's pixels are near `colour`.
long pixels_of_colour(const QImage& image, const shade& colour);
// The smallest rectangle of the image that holds all its pixels near `colour`, unless none is.
std::optional<place> extent_of_colour(const QImage& image, const shade& colour);
// The lowest of the image's pixels near `colour` (the rightmost of its line), unless none is.
std::optional<QPoint> lowest_of_colour(const QImage& image, const shade& colour);

// How the control `name` of the row of the user `peer` in `who`'s session list (the row beside
// the face in the peer's colour; every row's controls share their names, the place written last
// counts) looks now, the main window on top; a null image when the list shows no such row.
QImage session_row_part(client& who, std::uint32_t peer, const std::string& name,
                        const std::string& scratch_folder);

}  // namespace two_clients
