#pragma once

#include <QColor>
#include <QImage>
#include <string>

#include "two_clients.h"

namespace two_clients {

// The region of the X server's screen (ffmpeg's x11grab), or a null image.
QImage grab_screen(const place& region, const std::string& scratch_folder);
// How many of the image's pixels lie within 24 of `colour` on each channel.
long pixels_of_colour(const QImage& image, QColor colour);

}  // namespace two_clients
