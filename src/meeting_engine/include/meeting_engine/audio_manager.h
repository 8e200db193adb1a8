#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "meeting_engine/aec_api.h"
#include "meeting_engine/audio_jobs.h"
#include "meeting_engine/audio_mixer.h"
#include "meeting_engine/sample_rate_converter.h"
#include "meeting_engine/sample_ring.h"

namespace qelconf {

// The process's sound hub: play jobs are mixed into the speaker, the microphone goes through the
// echo canceller to the capture jobs, always as 16-bit mono at 48 kHz in 10-ms blocks. The device
// side calls on_open, on_capture and on_play from its one worker thread.
class audio_manager {
public:
    static constexpr unsigned play_places = 10;
    static constexpr unsigned capture_places = 5;
    static constexpr unsigned speaker_ring_capacity = 2003;

    audio_manager() = default;
    ~audio_manager();
    audio_manager(const audio_manager&) = delete;
    audio_manager& operator=(const audio_manager&) = delete;

    // 1 when the job is (now or already) registered; 0 for null or when every place is taken.
    int add_play_job(if_audio_play_job* job);
    // 1 when the job's place was cleared; 0 when it was not registered.
    int remove_play_job(if_audio_play_job* job);
    int add_capture_job(if_audio_capture_job* job);
    int remove_capture_job(if_audio_capture_job* job);
    // Whether any place is filled; needs no lock.
    bool has_jobs() const;

    // The devices opened at rate: converters set up, mix gain back to unity, the echo canceller
    // made once for 16000 or 32000 Hz.
    void on_open(unsigned rate);
    // A block of microphone sound at the device rate.
    void on_capture(const std::int16_t* data, unsigned count);
    // buffer holds the block the speaker just played; it is refilled with count samples to play.
    void on_play(std::int16_t* buffer, unsigned count);

    int mix_gain() const { return mixer_.mix_gain(); }
    unsigned device_rate() const { return rate_; }

private:
    void deliver(const short* samples, unsigned n, float level);

    std::mutex play_lock_;
    std::atomic<if_audio_play_job*> play_[play_places] = {};
    std::mutex capture_lock_;
    std::atomic<if_audio_capture_job*> capture_[capture_places] = {};

    unsigned rate_ = 32000;
    aec_api* aec_ = nullptr;
    audio_mixer mixer_;
    sample_rate_converter microphone_converter_;
    sample_rate_converter speaker_converter_;
    sample_ring speaker_ring_{speaker_ring_capacity};
};

}  // namespace qelconf
