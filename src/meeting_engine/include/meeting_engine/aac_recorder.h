#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "meeting_engine/audio_jobs.h"
#include "meeting_engine/codec_interfaces.h"

namespace qelconf {

// The process-wide gain of shared sound in percent (the screen capture's set_volume).
void set_shared_sound_volume(int volume);
int shared_sound_volume();

// Scales samples by g / 256 with g = volume x 256 / 100 (at least 1) when the volume is below 100;
// false when they stay as they are (100 or more).
bool scale_shared_sound(const std::int16_t* in, unsigned count, int volume, std::int16_t* out);

// Encodes the microphone (a capture job of the audio manager) into mono AAC.
class aac_recorder : public if_audio_capture_job {
public:
    class Callback {
    public:
        virtual void on_frame(const std::uint8_t* data, unsigned size, std::uint64_t timestamp) = 0;

    protected:
        ~Callback() = default;
    };

    explicit aac_recorder(Callback* callback) : callback_(callback) {}
    ~aac_recorder();
    aac_recorder(const aac_recorder&) = delete;
    aac_recorder& operator=(const aac_recorder&) = delete;

    void on_capture(const short* data, unsigned count, int rate, float level) override;
    // 0 not tried yet, 1 ready, -1 failed.
    int state() const { return state_; }
    // The encoder's parameters once ready.
    audio_codec_params params() const { return params_; }

private:
    Callback* const callback_;
    if_audio_encoder* encoder_ = nullptr;
    std::atomic<int> state_{0};
    audio_codec_params params_{};
    std::uint64_t encoded_ = 0;
    std::int16_t scaled_[2000];
};

// One encoded sound frame waiting to be sent.
struct aac_frame {
    std::uint64_t timestamp;
    std::vector<std::uint8_t> bytes;
};

// The recorder with the queue its frames wait in for the capture thread (at most 16: older ones
// are dropped down to 15).
class aac_recorder2 final : public aac_recorder::Callback {
public:
    aac_recorder2() : recorder_(this) {}
    aac_recorder& recorder() { return recorder_; }
    void on_frame(const std::uint8_t* data, unsigned size, std::uint64_t timestamp) override;
    // The oldest frame; false with none.
    bool pop(aac_frame* out);

private:
    aac_recorder recorder_;
    std::mutex lock_;
    std::deque<aac_frame> frames_;
};

}  // namespace qelconf
