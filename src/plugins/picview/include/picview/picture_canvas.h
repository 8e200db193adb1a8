#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <memory>

#include "picview/picture_file.h"

class QPainter;

namespace qel::picview {

// The decoded picture the control shows: its frames, the frame shown, quarter turns, and the
// shown frame kept once at the size it was last drawn smaller, so that repaints and panning do
// not scale the full picture again. UI thread.
class picture_canvas {
public:
    void set(std::shared_ptr<const picture> decoded);
    void clear();
    bool empty() const { return !decoded_; }

    QSize size() const;
    int frame_count() const;
    int frame_index() const { return frame_; }
    // The time the shown frame stays, in ms.
    int frame_delay() const;
    // Moves on to the next frame (after the last, the first).
    void next_frame();
    // Turns the still picture a quarter clockwise; the file and the decoded frames stay as they were.
    void rotate_clockwise();

    // Draws the shown frame into `target` (only what the painter's clip lets through is scaled).
    void draw(QPainter& painter, const QRect& target);

private:
    const QImage& shown() const;

    std::shared_ptr<const picture> decoded_;
    // The shown still picture after quarter turns (null while it has none).
    QImage turned_;
    int frame_ = 0;
    QImage scaled_;
    int scaled_frame_ = -1;
};

}  // namespace qel::picview
