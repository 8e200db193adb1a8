/*
 * Publishes the screen, and optionally the sound, to an RTMP server from a worker thread. start
 * creates the publisher and the thread; run then opens the screen, connects, waits for the sound
 * encoder, sends metadata and loops over sound frames and pictures. running_ is the shared signal
 * that ends the loop, and stop joins the thread before the publisher is destroyed. Failures after
 * start has returned are reported through the callback, on the worker thread.
 */
#include "meeting_engine/screen_capture.h"

#include <chrono>
#include <vector>

#include "meeting_engine/aac_recorder.h"
#include "meeting_engine/audio_manager.h"
#include "meeting_engine/avcodec_factory.h"
#include "meeting_engine/engine_clock.h"
#include "meeting_engine/screen_source.h"

namespace qelconf {
namespace {

using namespace std::chrono_literals;

constexpr std::int64_t kPictureEvery = 40;  // ms: 25 a second
// One less than the picture interval, so after a long stall the next picture is due 1 ms later and
// the missed ones are not sent in a burst.
constexpr std::int64_t kMostCatchUp = 39;
constexpr std::int64_t kTimestampBase = 1000;

// Stands in when the caller gives no callback, so run can report errors without a null test.
class empty_callback final : public if_screen_capture::Callback {
public:
    void on_error(int) override {}
};
empty_callback g_empty;

}  // namespace

int screen_capture::start(const screen_capture_params* params) {
    // Ends any earlier share first; assigning to a thread that is still joinable would terminate
    // the process.
    stop();
    if (!params) return 0;
    publisher_ = create_rtmp_publish(params->url, params->stream);
    if (!publisher_) return 0;
    // Set before the thread starts, because run reads it to decide whether to go on.
    running_ = true;
    no_audio_ = params->no_audio != 0;
    // Only the pointer is kept, so the callback must outlive the worker thread.
    callback_ = params->callback ? params->callback : &g_empty;
    thread_ = std::thread([this] { run(); });
    return 1;
}

// Joins the worker, so it must not be called from on_error, which runs on that same thread.
// Calling it again, or before any start, does nothing harmful to the state.
void screen_capture::stop() {
    // A worker that returned early after an error is still joinable, so both conditions lead to
    // the join.
    if (running_.exchange(false) || thread_.joinable()) {
        // The worker may be inside a publisher call, so the socket is closed first and the
        // publisher itself is kept until after the join.
        if (publisher_) publisher_->close_socket();
        if (thread_.joinable()) thread_.join();
    }
    publisher_.reset();
}

void screen_capture::set_volume(int volume) {
    set_shared_sound_volume(volume);
}

void screen_capture::run() {
    std::unique_ptr<screen_source> screen = make_screen_source();
    int width = 0, height = 0;
    if (!screen->open(&width, &height)) {
        callback_->on_error(SCERR_CAPTURE_INIT);
        return;
    }
    if (publisher_->connect(&running_) != 0) {
        callback_->on_error(SCERR_RTMP_CONNECT);
        return;
    }
    std::unique_ptr<aac_recorder2> recorder;
    if (!no_audio_ && audio_) {
        recorder = std::make_unique<aac_recorder2>();
        audio_->add_capture_job(&recorder->recorder());
    }
    if_video_encoder* encoder = avcodec_factory()->new_video_encoder(fourcc_h264);
    video_encoder_params params;
    params.width = width;
    params.height = height;
    params.content_mode = 1;
    params.annexb = 0;
    params.idr_period = 60;
    const std::uint32_t size = static_cast<std::uint32_t>(width) << 16 | static_cast<std::uint32_t>(height);
    int sent = 0;
    if (encoder && encoder->open(&params)) {
        // One I420 buffer reused for each picture: at 1920 x 1080 it has 3110400 bytes, with u at
        // 2073600 and v at 2592000.
        std::vector<std::uint8_t> picture(static_cast<std::size_t>(width) * (height + height / 2));
        // Nothing is published before the microphone's first samples made the sound encoder.
        while (running_ && recorder && recorder->recorder().state() == 0) std::this_thread::sleep_for(1ms);
        rtmp_metadata metadata{0, 0, 0, static_cast<double>(params.bit_rate), 25, width, height};
        // Without working sound the audio fields stay zero and only pictures are described.
        if (recorder && recorder->recorder().state() == 1 && recorder->recorder().params().channels > 0) {
            const audio_codec_params sound = recorder->recorder().params();
            metadata.audio_sample_rate = sound.sample_rate;
            metadata.audio_channels = 1;
            metadata.audio_data_rate = sound.bit_rate;
        }
        if (running_) publisher_->send_metadata(&metadata);
        const std::int64_t start = engine_now_ms();
        // Set one interval back so that the first picture is due at once.
        std::int64_t last_picture = start - kPictureEvery;
        while (running_ && sent >= 0) {
            aac_frame frame;
            // Waiting sound is drained on each turn, before the picture work, and a failed send
            // stops both this loop and the outer one.
            while (recorder && sent >= 0 && recorder->pop(&frame)) {
                sent = publisher_->send_audio(frame.bytes.data(), static_cast<unsigned>(frame.bytes.size()),
                                              static_cast<std::int64_t>(frame.timestamp) + kTimestampBase);
            }
            const std::int64_t now = engine_now_ms();
            const std::int64_t elapsed = now - last_picture;
            const std::uint8_t* pixels = elapsed >= kPictureEvery ? screen->grab() : nullptr;
            // Either no picture is due or the grab failed. last_picture is unchanged, so a failed
            // grab is tried again after 1 ms.
            if (!pixels) {
                std::this_thread::sleep_for(1ms);
                continue;
            }
            // Lateness is carried over to hold the average rate: after 55 ms the mark is set 15 ms
            // back and the next picture is due in 25 ms. After 200 ms the carry is capped at 39.
            last_picture =
                elapsed > kPictureEvery ? now - std::min(elapsed - kPictureEvery, kMostCatchUp) : now;
            std::uint8_t* y = picture.data();
            std::uint8_t* u = y + static_cast<std::size_t>(width) * height;
            std::uint8_t* v = u + static_cast<std::size_t>(width / 2) * (height / 2);
            if (!avcodec_factory()->rgb_to_i420(pixels, 32, size, y, u, v, false)) continue;
            const i420_planes planes{y, u, v};
            if (!encoder->encode(now - start + kTimestampBase, &planes, false)) continue;
            video_encoder_output out{};
            // One encoded picture may give several outputs or none, so the encoder is read until
            // it has no more.
            while (sent >= 0 && encoder->output(&out)) {
                sent = publisher_->send_video(out.data, static_cast<unsigned>(out.bytes), out.pts, out.dts,
                                              params.annexb);
            }
        }
    }
    // The audio manager was given a pointer into recorder, so the job is removed before recorder
    // is destroyed.
    if (recorder) audio_->remove_capture_job(&recorder->recorder());
    if (encoder) encoder->release();
    // The server ended the publish (not `stop`, which clears running_ before closing the socket):
    // the sharer is told, or its window would show a share that no longer reaches anyone.
    if (sent < 0 && running_) callback_->on_error(SCERR_RTMP_CONNECT);
}

}  // namespace qelconf
