/*
 * Captures part of the X display into an image with ffmpeg and locates things in it by counting or
 * scanning pixels near a given colour. The searches share one per-channel comparison and work on
 * an RGB32 copy, so the format of the input does not matter. The session list lookup combines both
 * halves: it grabs candidate pictures, picks the row by its colour, then grabs the wanted control
 * beside it.
 */
#include "screen_grab.h"

#include <algorithm>
#include <cstdlib>

#include "peers/run_tool.h"
#include <peers/loopback/avatar_painter.h>

namespace two_clients {

// Each call overwrites grab.png in the scratch folder, so concurrent grabs need separate folders.
// Right and bottom are exclusive: left 10 and right 50 give a width of 40.
QImage grab_screen(const place& region, const std::string& scratch_folder) {
    const char* display = std::getenv("DISPLAY");
    if (!display) return {};
    const std::string out = scratch_folder + "/grab.png";
    const int width = region.right - region.left;
    const int height = region.bottom - region.top;
    if (!peers::run_tool({"ffmpeg", "-v", "error", "-y", "-f", "x11grab", "-video_size",
                          std::to_string(width) + "x" + std::to_string(height), "-i",
                          std::string(display) + "+" + std::to_string(region.left) + "," +
                              std::to_string(region.top),
                          "-frames:v", "1", out},
                         scratch_folder + "/ffmpeg.log"))
        return {};
    QImage grabbed(QString::fromStdString(out));
    if (const char* keep = std::getenv("MIRVO_KEEP_GRABS")) grabbed.save(QString::fromStdString(std::string(keep) + "/two_clients_last.png"));
    return grabbed;
}

// The limits are inclusive: a channel of 207 with slack 18 accepts 189 to 225.
bool near_colour(QColor seen, const shade& colour) {
    const QColor& c = colour.colour;
    return std::abs(seen.red() - c.red()) <= colour.slack && std::abs(seen.green() - c.green()) <= colour.slack &&
           std::abs(seen.blue() - c.blue()) <= colour.slack;
}

long pixels_of_colour(const QImage& image, const shade& colour) {
    if (image.isNull()) return 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    long near = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if (near_colour(rgb.pixelColor(x, y), colour)) ++near;
    return near;
}

std::optional<place> extent_of_colour(const QImage& image, const shade& colour) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::optional<place> found;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            if (!near_colour(rgb.pixelColor(x, y), colour)) continue;
            if (!found) found = place{x, y, x + 1, y + 1};
            // Rows are scanned downwards, so the first hit already fixes the top; only the other
            // three edges can still move. A lone pixel at (3, 5) gives 3, 5, 4, 6.
            found->left = std::min(found->left, x);
            found->right = std::max(found->right, x + 1);
            found->bottom = y + 1;
        }
    return found;
}

std::optional<QPoint> lowest_of_colour(const QImage& image, const shade& colour) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // Scanning backwards from the bottom right corner lets the first hit be the answer.
    for (int y = rgb.height() - 1; y >= 0; --y)
        for (int x = rgb.width() - 1; x >= 0; --x)
            if (near_colour(rgb.pixelColor(x, y), colour)) return QPoint(x, y);
    return std::nullopt;
}

QImage session_row_part(client& who, std::uint32_t peer, const std::string& name,
                        const std::string& scratch_folder) {
    const QColor face = QColor::fromRgb(peers::loopback::avatar_painter::disc_colour(peer));
    who.raise_main();
    for (const place& picture : who.places_of("ferlo_main", "btnUserPic")) {
        // Integer division makes the limit 533, so a picture needs at least 534 matching pixels to
        // count as the peer's face.
        if (pixels_of_colour(grab_screen(picture, scratch_folder), face) <= 40 * 40 / 3) continue;
        std::optional<place> found;
        for (const place& part : who.places_of("ferlo_main", name))
            if (part.left >= picture.right && part.top >= picture.top - 20 && part.bottom <= picture.bottom + 20)
                found = part;
        // Without a matching control beside this face, the search goes on to the next picture.
        if (found) return grab_screen(*found, scratch_folder).convertToFormat(QImage::Format_RGB32);
    }
    return {};
}

}  // namespace two_clients
