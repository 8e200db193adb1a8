#pragma once

#include <QImage>
#include <QSize>
#include <memory>
#include <string>
#include <vector>

// Pictures the viewer shows: read with Qt's image readers, bounded by the picture's header before
// anything is decoded.
namespace qel::picview {

// The largest picture the viewer decodes: a side and a pixel count (a decoded pixel takes 4 bytes).
inline constexpr int max_picture_side = 16384;
inline constexpr int64_t max_picture_pixels = int64_t{128} << 20;
// An animation keeps at most this many frames, and no more pixels than one largest picture.
inline constexpr int max_picture_frames = 512;
// A frame whose file gives no delay, or 0, shows this long.
inline constexpr int default_frame_delay_ms = 100;

// What the header of a picture file announces; `readable` is false for a file no reader takes
// or a picture beyond the bounds above.
struct picture_header {
    bool readable = false;
    QSize size;
    bool animated = false;
};

// Every frame of a decoded picture with the time each one shows (ms, never 0).
struct picture {
    std::vector<QImage> frames;
    std::vector<int> delays_ms;
};

picture_header read_picture_header(const std::wstring& path);

// Decodes the whole picture once (all frames of an animation); null when the file cannot be read
// or breaks the bounds. Any thread.
std::shared_ptr<const picture> decode_picture(const std::wstring& path);

}  // namespace qel::picview
