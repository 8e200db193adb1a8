/*
 * Captures microphone blocks for the callback and puts silence in their place while no device
 * delivers. A call of process() that finds a finished buffer passes it on and returns; one that
 * finds the stream closed, lost or due for a switch goes on to close or reopen it and then to
 * fill_silence(). Real and silent blocks share the time mark block_at_, so silence starts from the
 * last real block.
 */
#include <sndio/sound_backend.h>

#include "meeting_engine/trace.h"
#include "meeting_engine/wave_device.h"
#include "wave_open.h"

namespace qelconf {
namespace {

constexpr std::int64_t reopen_after_ms = 9001;
constexpr std::int64_t switch_after_ms = 1200;
constexpr std::int64_t lost_after_ms = 500;
constexpr std::int64_t block_ms = 10;
// What waveInOpen reports for a device that is not there.
constexpr unsigned bad_device_id = 2;

}  // namespace

CWaveRecord::CWaveRecord(sndio::sound_backend& backend, wave_device_callback& callback)
    : backend_(backend), callback_(callback) {}

CWaveRecord::~CWaveRecord() { close(); }

void CWaveRecord::process(std::int64_t now) {
    if (state_ == 1) {
        if (callback_.microphone_id() != opened_id_ && now - attempt_at_ > switch_after_ms) {
            close();
            attempted_ = false;  // reopens at once on the new device
        } else if (buffers_.done(index_)) {
            block_at_ = now;
            has_block_time_ = true;
            const unsigned i = index_;
            index_ = (index_ + 1) % buffer_count;
            callback_.on_capture(buffers_.data(i), wave_block);
            buffers_.queue(i);
            return;
        } else if (has_block_time_ && now - block_at_ >= lost_after_ms) {
            trace("CWaveRecord.process(): stream lost!\n");
            // State 2 is closed further down in this same call. attempted_ stays set, so the
            // reopening waits until 9001 ms after the last attempt.
            state_ = 2;
        } else {
            return;
        }
    }
    if (state_ == 0) {
        if (!attempted_ || now - attempt_at_ >= reopen_after_ms) open(now);
    } else if (state_ == 2) {
        close();
    }
    fill_silence(now);
}

void CWaveRecord::fill_silence(std::int64_t now) {
    if (!has_block_time_) {
        has_block_time_ = true;
        block_at_ = now;
        return;
    }
    if (now - block_at_ <= block_ms) return;
    // One block goes out however late the call is: with block_at_ 100 and now 125 the mark becomes
    // 125 - 5 + 1 = 121, and the next silent block is due from 132.
    block_at_ = now - ((now - block_at_) % block_ms) + 1;
    callback_.on_capture(silence_, wave_block);
}

void CWaveRecord::open(std::int64_t now) {
    attempted_ = true;
    attempt_at_ = now;
    const unsigned id = callback_.microphone_id();
    buffers_.queue_all_silent();
    index_ = 0;
    stream_ = open_wave_capture(backend_, id, [this](const std::int16_t* samples, std::size_t count) {
        buffers_.device_fill(samples, count);
    });
    if (!stream_) {
        trace("waveInOpen() error code: %u\n", bad_device_id);
        return;
    }
    opened_id_ = id;
    state_ = 1;
}

void CWaveRecord::close() {
    // Destroying the stream stops its thread: no buffer is touched by the device afterwards.
    stream_.reset();
    state_ = 0;
}

}  // namespace qelconf
