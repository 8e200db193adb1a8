/*
 * Plays the audio of a session through the shared engine and passes its video to the video part.
 * run attaches the player as a source, and the engine then calls mix for each block to pop,
 * decode, buffer and add the samples. mix does not take control_, so run and stop detach the
 * player before they change what mix uses.
 */
#include "playlib/stream_player_impl.h"

#include <algorithm>
#include <cstdlib>

namespace playlib {

void stream_player_impl::release() {
    stop();
    delete this;
}

bool stream_player_impl::run(sipua::if_rtp_session* session) {
    if (!session) return false;
    // A video call's pictures go to its render; a voice call has none set.
    const bool video = video_.has_render() && video_.run(session->video_reader());
    sipua::if_rtp_reader* reader = session->audio_reader();
    if (!reader) return video;
    std::lock_guard control(control_);
    if (running_) engine_->remove_source(this);
    running_ = false;
    reader_ = reader;
    buffered_.clear();
    priming_ = true;
    // Refused when the engine has its maximum of calls or no speaker opens.
    running_ = engine_->add_source(this, true);
    return running_ || video;
}

void stream_player_impl::stop() {
    video_.stop();
    std::lock_guard control(control_);
    // mix dereferences reader_, so the source is removed before the pointer is cleared.
    if (running_) engine_->remove_source(this);
    running_ = false;
    reader_ = nullptr;
    level_ = 0;
}

void* stream_player_impl::query(uint32_t id) {
    if (id != sipua::player_statistics_id) return nullptr;
    const sipua::stream_stats_player video = video_.stats();
    stats_ = video.resolution != 0 ? video : sipua::stream_stats_player{frame_rate_.load(), 0};
    // Points to a member that the next query overwrites.
    return &stats_;
}

bool stream_player_impl::mix(int32_t* mix, size_t count) {
    while (sipua::if_media_sample* sample = reader_->pop()) {
        decoded_.clear();
        if (decoder_.decode(sample->codec_id(), sample->data(), sample->size(), decoded_)) {
            ++frames_;
            buffered_.insert(buffered_.end(), decoded_.begin(), decoded_.end());
        }
        sample->release();
    }
    // When too much has piled up the oldest samples go, which bounds the delay.
    if (buffered_.size() > max_buffered)
        buffered_.erase(buffered_.begin(),
                        buffered_.begin() + std::ptrdiff_t(buffered_.size() - max_buffered));
    if (++blocks_ == blocks_per_second) {
        frame_rate_ = frames_;
        blocks_ = 0;
        frames_ = 0;
    }

    // Waits for two blocks before playing. With blocks of 160 it starts at 320 samples; if later
    // only 100 are left, those are played and the wait begins again. It returns true while silent,
    // since false would end the source.
    if (priming_ && buffered_.size() < 2 * count) {
        level_ = 0;
        return true;
    }
    const size_t take = std::min(count, buffered_.size());
    priming_ = take < count;
    int peak = 0;
    for (size_t i = 0; i < take; ++i) {
        mix[i] += buffered_[i];
        peak = std::max(peak, std::abs(int(buffered_[i])));
    }
    buffered_.erase(buffered_.begin(), buffered_.begin() + std::ptrdiff_t(take));
    played_.fetch_add(take, std::memory_order_relaxed);
    // A percentage: a peak of 16384 gives 50.
    level_ = peak * 100 / 32767;
    return true;
}

}  // namespace playlib
