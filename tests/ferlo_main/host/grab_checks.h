#pragma once

#include <QImage>
#include <QString>
#include <gtest/gtest.h>
#include <utility>

#include "uilib/types.h"

// Checks on grabs of the host's windows: texts the skin's CJK font can draw, and pixels of a
// control's rectangle (given in logical units; `scale` device pixels per unit).
namespace grab_checks {

// The scale this run of a grab program draws at, 1 or 2: 2 when the program was started with
// "--scale=2" (ctest runs every grab program at both, qel_add_gtest's SCALES). Read from the
// process's own command line, so that initialisers that run before main can give Qt the factor
// (QT_SCALE_FACTOR) before the application object exists.
int scale();

// Every character has a glyph of its own in the skin's font, not the missing-glyph box.
::testing::AssertionResult has_glyphs(const QString& text);

// Inked pixels (not the background at the corner) within a control, in device pixels.
int ink(const QImage& image, const UiLib::RECT& rc, int scale);

// The first and last device rows with ink (not the colour at the corner) within a control;
// {-1, -1} when it has none.
std::pair<int, int> inked_rows(const QImage& image, const UiLib::RECT& rc, int scale);

// The first and last device columns with ink within a control, as `inked_rows`.
std::pair<int, int> inked_columns(const QImage& image, const UiLib::RECT& rc, int scale);

// The mean HSV saturation of a control's pixels.
double saturation(const QImage& image, const UiLib::RECT& rc, int scale);

// Horizontal neighbours at device columns 2k and 2k+1 that differ: none in a picture made by
// doubling every pixel of a 1x picture.
int odd_steps(const QImage& image, const UiLib::RECT& rc, int scale);

// The share of the device pixels of `at` (logical) that differ by more than a little from the
// reference: the picture file `path` (its "@2x" twin at scale 2) drawn over the background found
// just outside the rectangle's corner. 1 when the file is missing or not the rectangle's size.
double mismatch(const QImage& image, const UiLib::RECT& at, const QString& path, int scale);

// Device pixels of a whole window's grab within one logical pixel of its edges whose colour is not
// `border` (a frameless window's own one-pixel border: 0 when it is drawn all round).
int off_border_pixels(const QImage& image, QRgb border, int scale);

}  // namespace grab_checks
