#pragma once

#include <QColor>
#include <QImage>
#include <optional>
#include <string>

#include "two_clients.h"

namespace two_clients {

// The region of the X server's screen (ffmpeg's x11grab), or a null image.
QImage grab_screen(const place& region, const std::string& scratch_folder);
// Whether `seen` lies within 24 of `colour` on each channel.
bool near_colour(QColor seen, QColor colour);
// How many of the image's pixels are near `colour`.
long pixels_of_colour(const QImage& image, QColor colour);
// The smallest rectangle of the image that holds all its pixels near `colour`, unless none is.
std::optional<place> extent_of_colour(const QImage& image, QColor colour);

}  // namespace two_clients
