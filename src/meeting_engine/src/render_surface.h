#pragma once

#include <cstdint>
#include <vector>

#include "meeting_engine/video_renderer.h"

struct SwsContext;

namespace qelconf {

// One producer's picture as the renderer keeps it: a copy of the last frame (32-bit pixels or
// I420 planes) and the scaler that draws it into the back buffer.
class render_surface {
public:
    render_surface() = default;
    ~render_surface();
    render_surface(const render_surface&) = delete;
    render_surface& operator=(const render_surface&) = delete;

    // Takes the frame (the copy is skipped when the timestamp is unchanged); false when the frame
    // is ignored (smaller than 16 pixels a side, larger than the renderer draws, bad pitches).
    bool update(const render_frame& frame);
    // Scales the picture into `where` of a 32-bit target (B, G, R, X).
    bool draw(std::uint8_t* target, int target_stride, const RECT& where);
    std::uint32_t size() const {
        return static_cast<std::uint32_t>(width_) << 16 | static_cast<std::uint32_t>(height_);
    }

private:
    void copy_i420(const render_frame& frame);

    std::uint32_t kind_ = ~0u;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t timestamp_ = ~std::uint64_t{0};
    SwsContext* scaler_ = nullptr;
};

}  // namespace qelconf
