/*
 * Cuts incoming audio into 4 ms frames, pairs each capture frame with render samples and runs them
 * through the echo canceller, splitting 32 kHz audio into two bands first. Render samples must be
 * pushed before the capture that needs them, or zeros take their place. Finished frames collect in
 * an output buffer until they are taken. Capture processing also updates the voice level and echo
 * coupling, which feed back into the ducking of later render audio.
 */
#include "meeting_engine/aec_impl.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "meeting_engine/trace.h"

namespace qelconf {

aec_api* create_aec(unsigned rate) {
    // At these rates a 4 ms frame holds 64 or 128 samples, and the latter splits into two bands of
    // 64. Null means an unsupported rate or a failed allocation.
    if (rate != 16000 && rate != 32000) return nullptr;
    return new (std::nothrow) aec_impl(rate);
}

aec_impl::aec_impl(unsigned rate)
    : rate_(rate),
      frame_(rate / 250),
      split_(rate == 32000),
      capture_(ring_capacity),
      render_(ring_capacity),
      capture_dc_(rate),
      render_dc_(rate),
      ducker_(rate),
      capture_level_(rate) {}

void aec_impl::destroy() {
    // Works only for objects made with new, as create_aec does; the pointer must not be used
    // afterwards.
    delete this;
}

void aec_impl::process_render(std::int16_t* block, int n) {
    if (n <= 0) return;
    render_dc_.process(block, static_cast<unsigned>(n));
    ducker_.process(block, static_cast<unsigned>(n), voice_level_, coupling_);
}

void aec_impl::push_render(const std::int16_t* block, unsigned n) {
    render_.write(block, n);
}

void aec_impl::push_capture(const std::int16_t* block, int n) {
    if (n > 0) capture_.write(block, static_cast<unsigned>(n));
    std::int16_t capture[max_frame];
    std::int16_t render[max_frame];
    while (capture_.count() >= frame_) {
        capture_.read(capture, frame_);
        read_render(render, frame_);
        // A frame without output is dropped here, which happens on the first one, while the core
        // fills its buffers.
        if (!process_frame(capture, render)) continue;
        // If nobody collects the output, the oldest frame gives way to the newest.
        if (output_count_ + frame_ > output_capacity) {
            std::copy(output_ + frame_, output_ + output_count_, output_);
            output_count_ -= frame_;
        }
        std::copy(capture, capture + frame_, output_ + output_count_);
        output_count_ += frame_;
    }
}

// Hands out the internal buffer, not a copy: the samples must be used before the next
// push_capture, which writes from the start again.
unsigned aec_impl::take_capture(std::int16_t** out) {
    *out = output_;
    const unsigned count = output_count_;
    output_count_ = 0;
    return count;
}

// Keeps the echo reference no more than about 10 ms ahead of what the frames need: a speaker that
// got ahead of the microphone would otherwise leave the delay outside the estimator's history.
void aec_impl::read_render(std::int16_t* out, unsigned n) {
    const unsigned held = render_.count();
    lowest_render_fill_ = std::min(lowest_render_fill_, held);
    render_read_ += n;
    if (render_read_ - render_read_at_check_ > rate_ / 2) {
        // The lowest fill over half a second is surplus that was never needed, unlike a brief
        // peak. At 16 kHz need is 64 + 160 = 224, so a lowest fill of 400 discards 176 samples.
        const unsigned need = n + rate_ / 100;
        if (lowest_render_fill_ > need) {
            render_.read(nullptr, std::min(held, lowest_render_fill_ - need));
            trace("aec_buffer: discard %u samples\n", lowest_render_fill_ - need);
        }
        lowest_render_fill_ = held;
        render_read_at_check_ = render_read_;
    }
    const unsigned got = render_.read(out, n);
    std::fill(out + got, out + n, std::int16_t{0});
}

void aec_impl::update_clipping(const std::int16_t* capture) {
    int clipped = 0;
    for (unsigned i = 0; i < frame_; ++i) clipped += std::abs(capture[i]) > 32000;
    // Holds the clipping flag for half as many frames as there were clipped samples, up to 5: 6
    // samples flag three frames, this one included, and a lone sample flags none.
    if (clip_hold_ < clipped / 2) {
        clip_hold_ = clipped > 11 ? 5 : clipped / 2;
    } else if (clip_hold_ > 0) {
        --clip_hold_;
    }
}

bool aec_impl::process_bands(std::int16_t* capture, const std::int16_t* render, bool clip) {
    if (!split_) return core_.process(capture, render, clip);
    const unsigned band = frame_ / 2;
    std::int16_t capture_low[max_frame / 2];
    std::int16_t capture_high[max_frame / 2];
    std::int16_t render_low[max_frame / 2];
    std::int16_t render_high[max_frame / 2];
    aec_qmf_analysis(capture, frame_, capture_low, capture_high, capture_analysis_);
    aec_qmf_analysis(render, frame_, render_low, render_high, render_analysis_);
    // The core's output is one block late, so the upper band waits one frame to stay aligned.
    for (unsigned i = 0; i < band; ++i) std::swap(capture_high[i], upper_delay_[i]);
    // The delay swap must come before this return, so that the first upper band is already waiting
    // when the core starts to deliver.
    if (!core_.process(capture_low, render_low, clip)) return false;
    const float h = core_.upper_band_gain();
    if (h <= 0.99f) {
        // The core's gain is a power ratio, hence the root, held with 13 fractional bits: 0.25
        // becomes 4096, which halves the samples.
        const int factor = static_cast<int>(std::sqrt(std::max(h, 0.0f)) * 8192);
        for (unsigned i = 0; i < band; ++i)
            capture_high[i] = static_cast<std::int16_t>((capture_high[i] * factor) >> 13);
    }
    aec_qmf_synthesis(capture_low, capture_high, band, capture, capture_synthesis_);
    return true;
}

bool aec_impl::process_frame(std::int16_t* capture, const std::int16_t* render) {
    capture_dc_.process(capture, frame_);
    update_clipping(capture);
    // The core returns the previous frame, so its output energy has to be compared with the
    // previous input energy.
    previous_frame_energy_ = frame_energy_;
    frame_energy_ = aec_block_energy(capture, frame_);

    if (!process_bands(capture, render, clip_hold_ > 0)) return false;

    const double output_energy = aec_block_energy(capture, frame_);
    smoothed_output_ += 0.1 * (output_energy - smoothed_output_);
    smoothed_input_ += 0.1 * (previous_frame_energy_ - smoothed_input_);
    const double ratio = smoothed_output_ / (smoothed_input_ + 1);

    const float level = aec_block_level(output_energy, frame_);
    voice_level_ = capture_level_.update(level, frame_);

    // Nearly everything was removed: soften what is left so that residual echo does not click.
    if (ratio < 0.003) {
        int y = last_output_;
        for (unsigned i = 0; i < frame_; ++i) {
            y += (capture[i] - y) >> 1;
            capture[i] = static_cast<std::int16_t>(y);
        }
    }
    // Stored for unsoftened frames too, so that the smoothing starts from the last sample sent
    // out, without a jump.
    last_output_ = capture[frame_ - 1];

    if (coupling_ > 1e-7f) coupling_ *= 0.992f;
    const float g = core_.echo_level();
    const float g3 = g * g * g;
    // Coupling jumps up at once and decays by 0.8% per frame, halving in about 0.35 s. An echo
    // level of 1 gives 1 / 2.2 = 0.45, and 2 gives 0.87.
    coupling_ = std::max(coupling_, g3 / (g3 + 1.2f));
    return true;
}

}  // namespace qelconf
