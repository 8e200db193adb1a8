#pragma once

#include <uilib/types.h>

// The viewer's geometry and zoom steps, free of any window: what the image control computes when
// it fits, zooms and pans a picture.
namespace qel::picview {

// The picture of w x h shrunk into `rc` with its aspect kept (never enlarged), centred; the empty
// rectangle when `rc` is empty or the picture has no pixels. Products are taken in 64 bits: a
// large picture's w·H overflows 32.
UiLib::RECT fit_rect(int w, int h, const UiLib::RECT& rc);

// Whether the point lies in the rectangle (right and bottom edges outside).
bool point_in(const UiLib::RECT& rc, UiLib::POINT pt);

// The client size of a viewer showing a picture of w x h (the toolbar's height already added):
// the skin's smallest size for a small picture, else the picture with the control's padding, each
// overflowing side cut to the work area (less the padding) less `margin`.
UiLib::SIZE viewer_size(int w, int h, UiLib::SIZE smallest, const UiLib::RECT& pad, const UiLib::RECT& work,
                        int margin);

// The next zoom factor of a step in or out (1.2 per step between 0.05 and 16, landing on 1 when a
// step crosses it); the same value when the step goes nowhere.
float zoom_in_step(float zoom);
float zoom_out_step(float zoom);

// The percentage a zoom factor shows ("%d%%" of the rounded value).
int zoom_percent(float zoom);

// The pan along one axis of a picture drawn `drawn` long from `start`, larger than the view from
// `view_begin` to `view_end`: the picture's edges stay at or outside the view's.
int clamp_pan(int start, int drawn, int view_begin, int view_end, int pan);

}  // namespace qel::picview
