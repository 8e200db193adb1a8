#pragma once

#include <cstdint>

#include "uilib/types.h"

namespace qelconf {

class audio_manager;
class if_avcodec_factory;
class if_camera_preview;
class if_image_player;
class if_rtmp_player;
class if_screen_capture;
class if_video_renderer;
class if_video_source;

// The process-wide media factory: what a window needs to show media, and the media devices.
// Declaration order is the operation order; products are released through their own release.
class if_media_factory {
public:
    virtual int new_video_renderer(UiLib::HWND window, std::int32_t option, if_video_renderer** out) = 0;
    virtual int new_rtmp_player(if_rtmp_player** out) = 0;
    virtual int new_image_player(if_image_player** out) = 0;
    virtual audio_manager* get_audio_manager() = 0;
    virtual if_video_source* get_video_source() = 0;
    virtual if_camera_preview* get_camera_preview() = 0;
    // Shuts the media devices down; the objects stay.
    virtual void close() = 0;
    virtual if_avcodec_factory* get_avcodec_factory() = 0;
    virtual if_screen_capture* get_screen_capture() = 0;

protected:
    ~if_media_factory() = default;
};

}  // namespace qelconf

// The factory, made on the first call from any thread.
extern "C" __attribute__((visibility("default"))) qelconf::if_media_factory* get_media_factory();
