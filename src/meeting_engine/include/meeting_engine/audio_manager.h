#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <sndio/sound_backend.h>
#include <thread>
#include <winport/event.h>

#include "meeting_engine/aec_api.h"
#include "meeting_engine/audio_jobs.h"
#include "meeting_engine/audio_mixer.h"
#include "meeting_engine/sample_rate_converter.h"
#include "meeting_engine/sample_ring.h"
#include "meeting_engine/wave_device.h"

namespace qelconf {

// What the engine's users see of the audio manager, in its given operation order.
class if_audio_manager {
public:
    // 1 when a device of that product name (31 characters compared, A-Z folded) was selected; 0
    // for a null name, one starting with a character up to space, or no match (the old stays).
    virtual int select_speaker(const wchar_t* name) = 0;
    virtual int select_microphone(const wchar_t* name) = 0;
    // 1 when the job is (now or already) registered; 0 for null or when every place is taken.
    virtual int add_play_job(if_audio_play_job* job) = 0;
    // 1 when the job's place was cleared; 0 when it was not registered.
    virtual int remove_play_job(if_audio_play_job* job) = 0;
    virtual int add_capture_job(if_audio_capture_job* job) = 0;
    virtual int remove_capture_job(if_audio_capture_job* job) = 0;

protected:
    ~if_audio_manager() = default;
};

// The process's sound hub: play jobs are mixed into the speaker, the microphone goes through the
// echo canceller to the capture jobs, always as 16-bit mono at 48 kHz in 10-ms blocks. The device
// side calls on_open, on_capture and on_play from its one worker thread. Once started on a sound
// backend, a supervisor keeps a worker running (both devices open at 32 kHz) while any job is
// registered and one idle second after the last one left.
class audio_manager final : public if_audio_manager, private wave_device_callback {
public:
    static constexpr unsigned play_places = 10;
    static constexpr unsigned capture_places = 5;
    static constexpr unsigned speaker_ring_capacity = 2003;

    audio_manager() = default;
    // Stops the supervisor and the worker (close).
    ~audio_manager();
    audio_manager(const audio_manager&) = delete;
    audio_manager& operator=(const audio_manager&) = delete;

    // Starts the supervisor on that backend (once; a second start is refused with false).
    bool start(std::shared_ptr<sndio::sound_backend> backend);
    // Stops the supervisor, then the worker: each is signalled and joined without a limit (the
    // worker never blocks in a device call; closing a stream stops its thread).
    void close();

    int select_speaker(const wchar_t* name) override;
    int select_microphone(const wchar_t* name) override;
    int add_play_job(if_audio_play_job* job) override;
    int remove_play_job(if_audio_play_job* job) override;
    int add_capture_job(if_audio_capture_job* job) override;
    int remove_capture_job(if_audio_capture_job* job) override;
    // Whether any place is filled; needs no lock.
    bool has_jobs() const;

    // The devices opened at rate: converters set up, mix gain back to unity, the echo canceller
    // made once for 16000 or 32000 Hz.
    void on_open(unsigned rate) override;
    // A block of microphone sound at the device rate.
    void on_capture(const std::int16_t* data, unsigned count) override;
    // buffer holds the block the speaker just played; it is refilled with count samples to play.
    void on_play(std::int16_t* buffer, unsigned count) override;

    // The mix gain after the last mix (the worker's, published for those who watch it).
    int mix_gain() const { return mix_gain_.load(std::memory_order_relaxed); }
    unsigned device_rate() const { return rate_; }
    // Whether the worker (and with it both devices) runs.
    bool worker_running() const { return worker_running_.load(); }
    // The supervisor's finished passes: a pass begun after the clock moved has looked at the new
    // time (what tests wait for before they check that the devices are still open).
    unsigned supervisor_passes() const { return supervisor_passes_.load(); }
    unsigned speaker_id() override { return speaker_id_.load(); }
    unsigned microphone_id() override { return microphone_id_.load(); }

private:
    int select(sndio::device_kind kind, const wchar_t* name, std::atomic<unsigned>& id);
    void supervise();
    void run_worker();
    void stop_worker();

    std::mutex play_lock_;
    std::atomic<if_audio_play_job*> play_[play_places] = {};
    std::mutex capture_lock_;
    std::atomic<if_audio_capture_job*> capture_[capture_places] = {};

    std::shared_ptr<sndio::sound_backend> backend_;
    std::atomic<unsigned> speaker_id_{0};
    std::atomic<unsigned> microphone_id_{0};
    winport::Event wake_{winport::Event::Reset::automatic};
    std::atomic<bool> supervising_{false};
    std::thread supervisor_;
    std::atomic<bool> worker_running_{false};
    std::atomic<unsigned> supervisor_passes_{0};
    std::thread worker_;  // started and joined by the supervisor only

    unsigned rate_ = 32000;
    aec_api* aec_ = nullptr;
    audio_mixer mixer_;
    std::atomic<int> mix_gain_{audio_mixer::unity_gain};
    sample_rate_converter microphone_converter_;
    sample_rate_converter speaker_converter_;
    sample_ring speaker_ring_{speaker_ring_capacity};
};

}  // namespace qelconf
