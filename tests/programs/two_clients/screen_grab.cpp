#include "screen_grab.h"

#include <cstdlib>

#include "peers/run_tool.h"

namespace two_clients {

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

long pixels_of_colour(const QImage& image, QColor colour) {
    if (image.isNull()) return 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    long near = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QColor at = rgb.pixelColor(x, y);
            if (std::abs(at.red() - colour.red()) <= 24 && std::abs(at.green() - colour.green()) <= 24 &&
                std::abs(at.blue() - colour.blue()) <= 24)
                ++near;
        }
    return near;
}

}  // namespace two_clients
