#include "meeting_engine/media_factory.h"

namespace qelconf {

media_factory::media_factory(std::shared_ptr<sndio::sound_backend> backend) {
    audio_.start(std::move(backend));
}

media_factory::~media_factory() {
    close();
}

int media_factory::new_video_renderer(HWND window, std::int32_t option, if_video_renderer** out) {
    if (window == nullptr || out == nullptr) return 0;
    return qelconf::new_video_renderer(window, option, out);
}

int media_factory::new_rtmp_player(if_rtmp_player** out) {
    if (out == nullptr) return 0;
    *out = qelconf::new_rtmp_player(&audio_);
    return *out != nullptr ? 1 : 0;
}

int media_factory::new_image_player(if_image_player** out) {
    if (out == nullptr) return 0;
    *out = qelconf::new_image_player();
    return *out != nullptr ? 1 : 0;
}

void media_factory::close() {
    audio_.close();
    preview_.stop();
    video_.close();
    screen_.stop();
}

media_factory& process_media_factory() {
    // Destroyed with the library's statics (at its unload or the process's end), after a close
    // the plug-in made, which leaves nothing to stop.
    static media_factory factory(sndio::open_sound_backend());
    return factory;
}

}  // namespace qelconf
