#pragma once

#include <memory>
#include <sndio/sound_backend.h>

#include "meeting_engine/qelconf.h"

namespace qelconf {

// The process's media devices and the makers of the windows' media objects.
class media_factory final : public if_media_factory {
public:
    // The audio manager's supervisor runs on the backend; the video source's worker starts.
    explicit media_factory(std::shared_ptr<sndio::sound_backend> backend);
    ~media_factory();
    media_factory(const media_factory&) = delete;
    media_factory& operator=(const media_factory&) = delete;

    int new_video_renderer(HWND window, std::int32_t option, if_video_renderer** out) override;
    int new_rtmp_player(if_rtmp_player** out) override;
    int new_image_player(if_image_player** out) override;
    if_audio_manager* get_audio_manager() override { return &audio_; }
    if_video_source* get_video_source() override { return &video_; }
    if_camera_preview* get_camera_preview() override { return &preview_; }
    // The supervisor (with the worker), the preview, the video source's worker and the share
    // stop, in that order; each thread is woken and joined without a limit.
    void close() override;
    if_avcodec_factory* get_avcodec_factory() override { return avcodec_factory(); }
    if_screen_capture* get_screen_capture() override { return &screen_; }

    audio_manager& audio() { return audio_; }

private:
    audio_manager audio_;
    video_source video_;
    camera_preview_impl preview_{&video_};
    screen_capture screen_{&audio_};
};

// The factory get_media_factory hands out: made once (thread-safe), on the process's sound
// backend; a static object, destroyed when the library unloads or the process ends (closed first).
media_factory& process_media_factory();

}  // namespace qelconf
