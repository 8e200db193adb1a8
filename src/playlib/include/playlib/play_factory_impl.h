#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "playlib/audio_engine.h"
#include "sipua/play.h"

namespace playlib {

// The library's factory. `init` (257) opens the sound backend; the players and senders made
// after it share its speaker and microphone and keep them while they live, also past `shutdown`.
class play_factory_impl final : public sipua::play_factory {
public:
    static constexpr int interface_version = 257;
    using backend_opener = std::function<std::unique_ptr<sndio::sound_backend>()>;

    explicit play_factory_impl(backend_opener opener = sndio::open_sound_backend);
    ~play_factory_impl();

    // 0, or -1 for another version; a second init keeps the first backend.
    int init(int version) override;
    void shutdown() override;
    // The codec enumerator at any time; the device manager after init; anything else null.
    void* object_by_id(uint32_t id) override;
    // Null before init.
    sipua::if_stream_player* new_stream_player() override;
    sipua::if_stream_sender* new_stream_sender() override;
    sipua::if_wave_player* new_wave_player() override;
    // A render into the toolkit window of that handle (null for none); at any time.
    sipua::if_video_render* new_video_render(void* window) override;
    // A toolkit window (UI thread); null when it cannot be made.
    sipua::if_video_window* new_video_window(const char* class_name, void* parent,
                                             sipua::if_video_window::Callback* callback) override;

private:
    class device_manager;

    std::shared_ptr<audio_engine> engine();

    backend_opener opener_;
    std::mutex lock_;
    std::shared_ptr<audio_engine> engine_;
    std::unique_ptr<device_manager> devices_;
};

// The codecs the library offers, in offer order: PCMU, PCMA, opus.
sipua::if_codec_enumerator& codec_enumerator();

}  // namespace playlib
