/*
 * Plays one RTMP stream: a thread of its own connects, receives and demuxes, while the player
 * takes samples from two queues. run_session feeds received bytes to rtmp_session, whose media
 * callback goes through flv_demux to on_sample, which stores decoder configurations and queues
 * frames. wait() and pop() hand the frames out by kind, 0 for audio and 1 for video. state_ starts
 * at 1, is 2 once the first handshake part has been sent and 0 when the thread is done.
 */
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

#include "meeting_engine/resolve_ipv4.h"
#include "meeting_engine/rtmp_flv.h"
#include "meeting_engine/rtmp_session.h"
#include "meeting_engine/rtmp_streams.h"
#include "meeting_engine/rtmp_url.h"
#include "meeting_engine/trace.h"
#include "rtmp_socket.h"

namespace qelconf {
namespace {

constexpr std::size_t kReceiveBuffer = 102400;
constexpr std::size_t kMaxConfig = 252;
constexpr std::size_t kVideoKeep = 9;    // waiting pictures kept when a key frame arrives
constexpr std::size_t kAudioLimit = 13;  // more waiting frames than this drop the 4 oldest
constexpr std::size_t kAudioDrop = 4;

// One kind's samples between the receive thread and the player.
class sample_queue {
public:
    ~sample_queue() {
        for (if_media_sample* sample : samples_) sample->release();
    }
    void push(if_media_sample* sample, bool key_frame, bool video) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            // Video is cut just when a key frame arrives, and from the newest end: the pictures
            // kept still follow on from each other, and the key frame needs none of those dropped.
            // With 20 waiting, 11 go and the key frame makes it 10.
            if (video && key_frame) {
                while (samples_.size() > kVideoKeep) {
                    samples_.back()->release();
                    samples_.pop_back();
                }
            } else if (!video && samples_.size() > kAudioLimit) {
                // With 14 waiting, the 4 oldest go and the new frame makes it 11, which shortens
                // the delay in one step.
                for (std::size_t i = 0; i < kAudioDrop; ++i) {
                    samples_.front()->release();
                    samples_.pop_front();
                }
            }
            samples_.push_back(sample);
        }
        wake_.notify_all();
    }
    // Gives the sample to the caller, and the queue no longer releases it. Returns null at once
    // when nothing is waiting.
    if_media_sample* pop() {
        std::lock_guard<std::mutex> hold(lock_);
        if (samples_.empty()) return nullptr;
        if_media_sample* sample = samples_.front();
        samples_.pop_front();
        return sample;
    }
    // 1 means that a sample is queued, 0 a timeout or a wake_all() with nothing queued. woken_ is
    // not reset, so after wake_all() later calls return at once.
    int wait(unsigned milliseconds) {
        std::unique_lock<std::mutex> hold(lock_);
        return wake_.wait_for(hold, std::chrono::milliseconds(milliseconds),
                              [this] { return !samples_.empty() || woken_; })
                   ? (samples_.empty() ? 0 : 1)
                   : 0;
    }
    // Releases every waiting consumer (the stream is going away).
    void wake_all() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            woken_ = true;
        }
        wake_.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<if_media_sample*> samples_;
    bool woken_ = false;
};

// Written by the receive thread and read by the player, hence the lock.
struct stored_config {
    std::mutex lock;
    std::vector<std::uint8_t> bytes;
};

class rtmp_stream_impl final : public rtmp_stream {
public:
    explicit rtmp_stream_impl(rtmp_url url) : url_(std::move(url)), socket_(make_rtmp_socket()) {
        // Started in the constructor's body, when all members exist, since receive() uses them at
        // once.
        thread_ = std::thread([this] { receive(); });
    }

    ~rtmp_stream_impl() override {
        // Cleared first so that the thread leaves out the closing message. The shutdown then ends
        // a blocked recv, without which join() could wait for ever. The descriptor is closed after
        // the join, so its number cannot be reused under the thread.
        running_ = false;
        shut_down(socket_);
        audio_.wake_all();
        video_.wake_all();
        thread_.join();
        if (socket_ >= 0) ::close(socket_);
    }

    // A null out asks for the length. The configuration may be replaced between that call and the
    // copying one, so size is tested again and a buffer too small gets 0 and no partial copy.
    int get_config(int kind, void* out, unsigned size) override {
        stored_config* config = kind == 0 ? &audio_config_ : kind == 1 ? &video_config_ : nullptr;
        if (!config) return 0;
        std::lock_guard<std::mutex> hold(config->lock);
        const auto length = static_cast<unsigned>(config->bytes.size());
        if (!out) return static_cast<int>(length);
        if (length == 0 || size < length) return 0;
        std::memcpy(out, config->bytes.data(), length);
        return static_cast<int>(length);
    }

    if_media_sample* pop(int kind) override {
        sample_queue* queue = queue_of(kind);
        return queue ? queue->pop() : nullptr;
    }

    int wait(int kind, unsigned milliseconds) override {
        sample_queue* queue = queue_of(kind);
        return queue ? queue->wait(milliseconds) : 0;
    }

    int state() const override { return state_; }

private:
    sample_queue* queue_of(int kind) { return kind == 0 ? &audio_ : kind == 1 ? &video_ : nullptr; }

    void store(stored_config& config, const flv_sample& sample) {
        // An oversized configuration is ignored and the one before it stays.
        if (sample.size > kMaxConfig) return;
        std::lock_guard<std::mutex> hold(config.lock);
        config.bytes.assign(sample.data, sample.data + sample.size);
    }

    void on_sample(const flv_sample& sample) {
        switch (sample.kind) {
            case flv_avc_config:
                store(video_config_, sample);
                break;
            case flv_aac_config:
                store(audio_config_, sample);
                break;
            case flv_h264_frame:
            case flv_aac_frame: {
                const bool video = sample.kind == flv_h264_frame;
                if (sample.size > UINT32_MAX) return;
                // Video carries its pts because pictures may be shown in another order than they
                // are decoded.
                if_media_sample* made = make_sample(
                    sample.data, static_cast<unsigned>(sample.size), video ? sample.pts : sample.dts,
                    video ? fourcc_h264 : fourcc_aac, sample.key_frame ? 1 : 0);
                if (made) (video ? video_ : audio_).push(made, sample.key_frame, video);
                break;
            }
            default:
                break;
        }
    }

    void receive() {
        run_session();
        // Reached on each way out of run_session, so a failed connect and an ended stream both
        // show as 0.
        state_ = 0;
        trace("rtmp_stream thread exit.\n");
    }

    void run_session() {
        sockaddr_in address{};
        if (!resolve_ipv4(url_.host.c_str(), url_.port, &address) ||
            !connect_rtmp_socket(socket_, address, static_cast<int>(kReceiveBuffer), false)) {
            return;
        }
        char tc_url[501];
        // A longer text is cut at 500 characters.
        std::snprintf(tc_url, sizeof tc_url, "rtmp://%s:%u/%s", url_.host.c_str(), url_.port,
                      url_.application.c_str());
        // The media callback returns nothing, so a demux failure gets out through this flag, which
        // the loop tests after each feed.
        bool broken = false;
        rtmp_session session(
            url_.application, url_.stream, tc_url, rtmp_session::mode::play,
            {[this](const std::uint8_t* data, std::size_t size) { return send_all(socket_, data, size); },
             [this, &broken](int type, std::uint32_t timestamp, const std::uint8_t* body, std::size_t size) {
                 if (!flv_demux(type, timestamp, body, size, [this](const flv_sample& s) { on_sample(s); })) {
                     broken = true;
                 }
             }});
        if (!session.start()) return;
        state_ = 2;
        std::vector<std::uint8_t> buffer(kReceiveBuffer);
        while (running_ && !broken) {
            const ssize_t got = ::recv(socket_, buffer.data(), buffer.size(), 0);
            if (got <= 0 || !session.feed(buffer.data(), static_cast<std::size_t>(got))) break;
        }
        // Sent when the loop ended by itself; after the destructor's shutdown it could not go out.
        if (running_) session.close();
    }

    const rtmp_url url_;
    const int socket_;
    std::atomic<bool> running_{true};
    std::atomic<int> state_{1};
    sample_queue audio_, video_;
    stored_config audio_config_, video_config_;
    std::thread thread_;
};

}  // namespace

// Success says just that the URL names a stream; connection errors show later as state() 0.
std::unique_ptr<rtmp_stream> create_rtmp_stream(const char* text) {
    rtmp_url url;
    if (!parse_rtmp_url(text, &url) || !url.has_stream) return nullptr;
    return std::make_unique<rtmp_stream_impl>(std::move(url));
}

}  // namespace qelconf
