/*
 * Shows the local camera picture by joining two roles in one object: a capture job that receives
 * pictures from the video source, and a renderer job that is asked for frames. Placement calls are
 * forwarded to render_placement without taking lock_.
 */
#pragma once

#include <mutex>

#include "meeting_engine/camera.h"
#include "meeting_engine/render_placement.h"
#include "meeting_engine/video_renderer.h"
#include "meeting_engine/video_source.h"

namespace qelconf {

class if_camera_preview {
public:
    virtual void start(int camera, if_video_renderer* renderer, const RECT* rect) = 0;
    virtual void stop() = 0;
    virtual if_video_render_config* get_video_config() = 0;

protected:
    // Protected and non-virtual, so the preview cannot be deleted through this interface.
    ~if_camera_preview() = default;
};

// The local self-view: the video source's newest picture, drawn by a renderer.
class camera_preview_impl final : public if_camera_preview,
                                  public if_video_render_config,
                                  public if_video_capture_job,
                                  public if_video_renderer::JOB {
public:
    explicit camera_preview_impl(if_video_source* source) : source_(source) {}
    ~camera_preview_impl();

    void start(int camera, if_video_renderer* renderer, const RECT* rect) override;
    void stop() override;
    // The preview itself is the config, so the pointer lasts only as long as this object.
    if_video_render_config* get_video_config() override { return this; }

    void set_renderer(if_video_renderer* renderer) override { placement_.set_renderer(renderer, this); }
    void set_rect(const RECT* rect) override { placement_.set_rect(rect); }
    void set_layer(int layer) override { placement_.set_layer(layer); }
    void set_fit_mode(int mode) override { placement_.set_fit_mode(mode); }

    // Never 0, so this job always asks for pictures: 640 << 16 | 480 is 41943520.
    std::uint32_t wanted_size() override { return 640u << 16 | 480u; }
    void on_sample(if_media_sample* picture) override;

    int get_frame(render_frame* out) override;
    void get_rect(RECT* out) override { placement_.get_rect(out); }
    int get_layer() override { return placement_.layer(); }
    int get_fit_mode() override { return placement_.fit_mode(); }
    void on_renderer_gone(if_video_renderer* renderer) override { placement_.renderer_gone(renderer); }

private:
    void drop_pictures();

    // In media_factory the source is declared before the preview, so it is destroyed after it.
    if_video_source* const source_;
    render_placement placement_;
    std::mutex lock_;
    // Raw counted pointers: a reference held here ends only through release().
    if_media_sample* newest_ = nullptr;
    if_media_sample* shown_ = nullptr;
};

}  // namespace qelconf
