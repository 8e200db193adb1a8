/*
 * Plays the callback's sound on the speaker it names, driven by repeated calls of process() with
 * the current time. While the stream is open, a call refills and requeues at most one played
 * buffer, in ring order; while it is closed, a call may try to open it. The device side drains the
 * same buffers through the function given to open_wave_playback().
 */
#include <sndio/sound_backend.h>

#include "meeting_engine/trace.h"
#include "meeting_engine/wave_device.h"
#include "wave_open.h"

namespace qelconf {
namespace {

constexpr std::int64_t reopen_after_ms = 9001;
constexpr std::int64_t switch_after_ms = 1200;
constexpr int bad_device_id = 2;

}  // namespace

CWavePlay::CWavePlay(sndio::sound_backend& backend, wave_device_callback& callback)
    : backend_(backend), callback_(callback) {}

CWavePlay::~CWavePlay() { close(); }

void CWavePlay::process(std::int64_t now) {
    if (state_ == 1) {
        // A new speaker id is acted on only when more than 1200 ms have passed since the last
        // open. Clearing attempted_ lets the next call reopen without the 9001 ms wait.
        if (callback_.speaker_id() != opened_id_ && now - attempt_at_ > switch_after_ms) {
            attempted_ = false;
            close();
        } else if (buffers_.done(index_)) {
            callback_.on_play(buffers_.data(index_), wave_block);
            buffers_.queue(index_);
            index_ = (index_ + 1) % buffer_count;
        }
        return;
    }
    if (state_ == 0) {
        if (!attempted_ || now - attempt_at_ >= reopen_after_ms) open(now);
    } else {
        close();
    }
}

void CWavePlay::open(std::int64_t now) {
    attempted_ = true;
    attempt_at_ = now;
    const unsigned id = callback_.speaker_id();
    // All buffers go out as silence first.
    buffers_.queue_all_silent();
    index_ = 0;
    stream_ = open_wave_playback(backend_, id, [this](std::int16_t* samples, std::size_t count) {
        buffers_.device_play(samples, count);
    });
    if (!stream_) {
        trace("waveOutOpen() error code: %d\n", bad_device_id);
        return;
    }
    opened_id_ = id;
    state_ = 1;
    trace("CWavePlay.open()\n");
}

void CWavePlay::close() {
    stream_.reset();
    state_ = 0;
}

}  // namespace qelconf
