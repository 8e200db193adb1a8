/*
 * Creates the library's players, senders, renders and windows and hands out the device manager and
 * codec enumerator. init builds the audio engine that the audio objects share; before it, and
 * after shutdown, their creators return null. lock_ guards engine_ and devices_, and the creators
 * work on a copied shared_ptr so that the lock is not held during construction.
 */
#include "playlib/play_factory_impl.h"

#include "playlib/camera_devices.h"
#include "playlib/stream_player_impl.h"
#include "playlib/stream_sender_impl.h"
#include "playlib/video_render_impl.h"
#include "playlib/video_window_impl.h"
#include "playlib/wave_player_impl.h"

namespace playlib {

// Speaker and microphone by name; the camera layer's cameras.
class play_factory_impl::device_manager final : public sipua::if_device_manager {
public:
    explicit device_manager(std::shared_ptr<audio_engine> engine) : engine_(std::move(engine)) {}

    // A null name is passed as the empty one, which the engine accepts without looking for a
    // device.
    bool use_speaker(const char* name) override { return engine_->use_speaker(name ? name : ""); }
    bool use_microphone(const char* name) override { return engine_->use_microphone(name ? name : ""); }
    sipua::if_camera_list* camera_list() override { return new camera_list_impl; }
    sipua::if_camera_capture* new_camera_capture() override { return new camera_capture_impl; }

private:
    std::shared_ptr<audio_engine> engine_;
};

play_factory_impl::play_factory_impl(backend_opener opener) : opener_(std::move(opener)) {}

// Defined here, where device_manager is a complete type that the unique_ptr can delete.
play_factory_impl::~play_factory_impl() = default;

// A further init with the right version keeps the existing engine and returns 0.
int play_factory_impl::init(int version) {
    if (version != interface_version) return -1;
    std::lock_guard guard(lock_);
    if (!engine_) {
        engine_ = std::make_shared<audio_engine>(opener_());
        devices_ = std::make_unique<device_manager>(engine_);
    }
    return 0;
}

// Players and senders hold their own share, so the engine lives until the last of them is gone. A
// device manager pointer given out earlier dies here.
void play_factory_impl::shutdown() {
    std::lock_guard guard(lock_);
    devices_.reset();
    engine_.reset();
}

std::shared_ptr<audio_engine> play_factory_impl::engine() {
    std::lock_guard guard(lock_);
    return engine_;
}

void* play_factory_impl::object_by_id(uint32_t id) {
    // Needs neither init nor the lock: the enumerator is a static of the process.
    if (id == sipua::codec_enumerator_id) return &codec_enumerator();
    std::lock_guard guard(lock_);
    if (id == sipua::device_manager_id) return devices_.get();
    return nullptr;
}

sipua::if_stream_player* play_factory_impl::new_stream_player() {
    std::shared_ptr<audio_engine> shared = engine();
    return shared ? new stream_player_impl(std::move(shared)) : nullptr;
}

sipua::if_stream_sender* play_factory_impl::new_stream_sender() {
    std::shared_ptr<audio_engine> shared = engine();
    return shared ? new stream_sender_impl(std::move(shared)) : nullptr;
}

// Renders do not use the audio engine, so they can be made without init.
sipua::if_video_render* play_factory_impl::new_video_render(void* window) {
    return window ? new video_render_impl(window) : nullptr;
}

sipua::if_video_window* play_factory_impl::new_video_window(const char* class_name, void* parent,
                                                            sipua::if_video_window::Callback* callback) {
    return video_window_impl::create(class_name, parent, callback);
}

sipua::if_wave_player* play_factory_impl::new_wave_player() {
    std::shared_ptr<audio_engine> shared = engine();
    return shared ? new wave_player_impl(std::move(shared)) : nullptr;
}

}  // namespace playlib
