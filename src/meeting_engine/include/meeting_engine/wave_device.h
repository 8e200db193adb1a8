#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace sndio {
class sound_backend;
class sound_stream;
}  // namespace sndio

namespace qelconf {

// The worker's view of the audio manager.
class wave_device_callback {
public:
    // Device ids index the sound layer's device list of that kind; wave_mapper is its default.
    virtual unsigned speaker_id() = 0;
    virtual unsigned microphone_id() = 0;
    virtual void on_open(unsigned rate) = 0;
    virtual void on_capture(const std::int16_t* data, unsigned count) = 0;
    virtual void on_play(std::int16_t* buffer, unsigned count) = 0;

protected:
    ~wave_device_callback() = default;
};

constexpr unsigned wave_mapper = 0xFFFFFFFFu;
constexpr unsigned wave_rate = 32000;
constexpr unsigned wave_block = 320;  // 10 ms at wave_rate

// A ring of 10-ms buffers handed between a sound stream's thread and the worker, as wave
// buffers are: the device fills (capture) or plays (playback) the queued ones in ring order and
// marks them done; the worker takes a done buffer and queues it again. A buffer's samples belong
// to whoever holds it, so only the hand-over takes the lock.
class wave_buffers {
public:
    explicit wave_buffers(unsigned count);

    // Device side. Capture: the block goes into the oldest queued buffer (none queued: dropped).
    void device_fill(const std::int16_t* samples, std::size_t count);
    // Playback: the oldest queued buffer is copied out and done (none queued: silence).
    void device_play(std::int16_t* out, std::size_t count);

    // Worker side.
    bool done(unsigned index);
    std::int16_t* data(unsigned index) { return &samples_[std::size_t(index) * wave_block]; }
    void queue(unsigned index);
    // Every buffer queued, silent, the device back at buffer 0.
    void queue_all_silent();
    unsigned count() const { return count_; }

private:
    const unsigned count_;
    std::vector<std::int16_t> samples_;
    std::mutex lock_;
    std::vector<bool> queued_;
    unsigned device_at_ = 0;
};

// The microphone: 21 buffers, reopened 9 s after a failure, silence while closed or lost.
class CWaveRecord {
public:
    static constexpr unsigned buffer_count = 21;

    CWaveRecord(sndio::sound_backend& backend, wave_device_callback& callback);
    ~CWaveRecord();
    CWaveRecord(const CWaveRecord&) = delete;
    CWaveRecord& operator=(const CWaveRecord&) = delete;

    // One recorder pass at now (ms of the engine clock).
    void process(std::int64_t now);
    void close();
    int state() const { return state_; }

private:
    void open(std::int64_t now);
    void fill_silence(std::int64_t now);

    sndio::sound_backend& backend_;
    wave_device_callback& callback_;
    wave_buffers buffers_{buffer_count};
    std::unique_ptr<sndio::sound_stream> stream_;
    int state_ = 0;  // 0 closed, 1 open, 2 failed
    unsigned opened_id_ = 0;
    bool attempted_ = false;
    std::int64_t attempt_at_ = 0;
    unsigned index_ = 0;
    bool has_block_time_ = false;
    std::int64_t block_at_ = 0;
    std::int16_t silence_[wave_block] = {};
};

// The speaker: 7 buffers, each refilled by on_play once the device played it.
class CWavePlay {
public:
    static constexpr unsigned buffer_count = 7;

    CWavePlay(sndio::sound_backend& backend, wave_device_callback& callback);
    ~CWavePlay();
    CWavePlay(const CWavePlay&) = delete;
    CWavePlay& operator=(const CWavePlay&) = delete;

    void process(std::int64_t now);
    void close();
    int state() const { return state_; }

private:
    void open(std::int64_t now);

    sndio::sound_backend& backend_;
    wave_device_callback& callback_;
    wave_buffers buffers_{buffer_count};
    std::unique_ptr<sndio::sound_stream> stream_;
    int state_ = 0;
    unsigned opened_id_ = 0;
    bool attempted_ = false;
    std::int64_t attempt_at_ = 0;
    unsigned index_ = 0;
};

}  // namespace qelconf
