#pragma once

#include <cstdint>
#include <uilib/types.h>

namespace qelconf {

using UiLib::HWND;
using UiLib::RECT;

// A picture a producer hands the renderer. Sizes are packed: width << 16 | height; timestamps are
// the producer's milliseconds, only compared.
struct render_frame {
    std::uint32_t kind;  // 1: 32-bit pixels (B, G, R, X), rows width x 4 bytes one after the other; 0: I420
    union {
        struct {
            const std::uint8_t* pixels;
            std::uint32_t size;
            std::uint64_t timestamp;
        } rgb;
        struct {
            const std::uint8_t* y;
            const std::uint8_t* u;
            const std::uint8_t* v;
            std::uint32_t y_pitch;
            std::uint32_t u_pitch;
            std::uint32_t v_pitch;
            std::uint32_t size;
            std::uint64_t timestamp;
        } i420;
    };
};

inline constexpr std::uint32_t render_kind_i420 = 0;
inline constexpr std::uint32_t render_kind_rgb32 = 1;

// Draws the pictures of its producers into one window.
class if_video_renderer {
public:
    // A producer of pictures. Its calls come on the render thread under the renderer's lock and
    // must not call back into the renderer.
    class JOB {
    public:
        // Nonzero when a picture is available.
        virtual int get_frame(render_frame* out) = 0;
        // Client pixels of the renderer's window.
        virtual void get_rect(RECT* out) = 0;
        // Lower layers are drawn first.
        virtual int get_layer() = 0;
        // Negative: not drawn; 0: aspect ratio kept inside the rectangle; positive: stretched.
        virtual int get_fit_mode() = 0;
        // The renderer closes while the producer is attached: forget it (without detaching).
        virtual void on_renderer_gone(if_video_renderer* renderer) = 0;

    protected:
        ~JOB() = default;
    };

    // 1 when placed (a producer placed already keeps its place), 0 when refused.
    virtual int attach(JOB* job) = 0;
    virtual void detach(JOB* job) = 0;
    // 0x00RRGGBB.
    virtual void set_back_color(std::uint32_t color) = 0;
    // Stops drawing and frees the renderer; not on the render thread.
    virtual void release() = 0;

protected:
    ~if_video_renderer() = default;
};

// How a producer is placed; a new producer has an empty rectangle, layer 0 and fit mode 0.
class if_video_render_config {
public:
    // Detaches from the current renderer and attaches to the new one (nothing when unchanged).
    virtual void set_renderer(if_video_renderer* renderer) = 0;
    virtual void set_rect(const RECT* rect) = 0;
    virtual void set_layer(int layer) = 0;
    virtual void set_fit_mode(int mode) = 0;

protected:
    ~if_video_render_config() = default;
};

// A renderer drawing into `window` (its client area); 0 when the window or out is null or the
// window is gone. The adapter is kept for the caller's sake (one compositor draws everything).
int new_video_renderer(HWND window, int adapter, if_video_renderer** out);

// Where a picture of `picture_size` lands in `rect` with the fit mode, inside a back buffer of
// `buffer_width` x `buffer_height`; false when it is not drawn (negative mode, a rectangle not
// wider and taller than 15 pixels once clipped).
bool fit_picture(RECT rect, std::uint32_t picture_size, int fit_mode, int buffer_width, int buffer_height,
                 RECT* out);

}  // namespace qelconf
