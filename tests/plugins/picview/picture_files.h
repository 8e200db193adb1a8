#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <string>
#include <vector>

// Picture files the viewer's tests open.
namespace picture_files {

// A PNG of w x h in `fill`, with a one-pixel column of `left` at its left edge and of `right` at
// its right edge (transparent: none).
bool write_png(const QString& path, int w, int h, QColor fill, QColor left = Qt::transparent,
               QColor right = Qt::transparent);
// A PNG whose left half is `left` and right half `right`.
bool write_halves_png(const QString& path, int w, int h, QColor left, QColor right);
// The signature and header of a PNG announcing w x h, with no picture data after it.
bool write_png_header(const QString& path, int w, int h);
// An animated GIF of w x h: frame i all in colour `colours[i]` (index of red, green, blue,
// white), staying `delays[i]` hundredths of a second.
bool write_gif(const QString& path, int w, int h, const std::vector<int>& colours,
               const std::vector<int>& delays);
// The same, its frames w x h at the top left of a logical screen of `canvas`.
bool write_gif_on_canvas(const QString& path, QSize canvas, int w, int h, const std::vector<int>& colours,
                         const std::vector<int>& delays);
// The bytes of a file.
std::string read_all(const QString& path);

}  // namespace picture_files
