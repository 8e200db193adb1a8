#pragma once

#include <QImage>
#include <string>

// The process's cache of decoded images, keyed by their file (images are looked up like skins).
// A file that cannot be read is not cached, so it is tried again at the next paint; a file whose
// modification time or size changed is read again; the least recently used images go beyond
// kMaxCachedImages images or kMaxCachedBytes of pixels. UI thread (painting), guarded anyway.
namespace UiLib::detail {

inline constexpr size_t kMaxCachedImages = 256;
inline constexpr size_t kMaxCachedBytes = 64u << 20;

// An image as read from its file, and the form it is drawn from (premultiplied alpha when the
// file has straight alpha: the same pixels drawn without converting them at every draw).
struct cached_image {
    QImage read;
    QImage drawn;
};

// `image` as it is drawn: straight alpha premultiplied, other formats as they are.
QImage drawn_form(const QImage& image);
// Null when the image cannot be had (logged once until it can).
QImage load_image(const std::wstring& name);
// The image for a paint device of `ratio` device pixels per logical pixel: from 1.5 on, the
// file's "@2x" twin ("a@2x.png" beside "a.png") when there is one, with `scale` 2 (its pixels
// are half a logical pixel); otherwise the image itself with `scale` 1. Both null when it
// cannot be had.
cached_image load_image_for_ratio(const std::wstring& name, double ratio, int& scale);
// True for a file name ending in ".svg" (any case): drawn from its vectors at the device size.
bool is_vector_image(const std::wstring& name);
// The SVG file rendered at `size` device pixels; null when it cannot be read.
QImage render_vector_image(const std::wstring& name, QSize size);
bool forget_image(const std::wstring& name);
void forget_all_images();

// While one lives (a window's paint), an image found and checked on disk once is drawn again
// from the cache without looking at its file: a long list draws the same marks and faces many
// times a frame. The next paint checks the files again.
class image_pass {
public:
    image_pass();
    ~image_pass();
    image_pass(const image_pass&) = delete;
    image_pass& operator=(const image_pass&) = delete;
};

}  // namespace UiLib::detail
