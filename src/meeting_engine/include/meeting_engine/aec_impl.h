#pragma once

#include <cstdint>

#include "meeting_engine/aec_api.h"
#include "meeting_engine/aec_core.h"
#include "meeting_engine/dc_filter.h"
#include "meeting_engine/level_tracker.h"
#include "meeting_engine/aec_qmf.h"
#include "meeting_engine/render_ducker.h"
#include "meeting_engine/sample_ring.h"

namespace qelconf {

// The echo canceller: frames of 4 ms; at 32000 Hz the lower band goes through the core and the
// upper band follows with the core's common gain. It takes no locks: every slot is called from the
// audio manager's worker thread.
class aec_impl final : public aec_api {
public:
    static constexpr unsigned ring_capacity = 5003;
    static constexpr unsigned output_capacity = 5000;
    static constexpr unsigned max_frame = 128;

    // rate is 16000 or 32000 (create_aec checks it).
    explicit aec_impl(unsigned rate);

    void destroy() override;
    void process_render(std::int16_t* block, int n) override;
    void push_render(const std::int16_t* block, unsigned n) override;
    void push_capture(const std::int16_t* block, int n) override;
    unsigned take_capture(std::int16_t** out) override;
    float get_level() override { return voice_level_; }
    void set_min_render_gain(float gain) override { ducker_.set_min_gain(gain); }

    bool clipping() const { return clip_hold_ > 0; }
    unsigned render_backlog() const { return render_.count(); }
    float echo_coupling() const { return coupling_; }
    const aec_core& core() const { return core_; }

private:
    void read_render(std::int16_t* out, unsigned n);
    bool process_frame(std::int16_t* capture, const std::int16_t* render);
    bool process_bands(std::int16_t* capture, const std::int16_t* render, bool clip);
    void update_clipping(const std::int16_t* capture);

    unsigned rate_;
    unsigned frame_;
    bool split_;
    sample_ring capture_;
    sample_ring render_;
    unsigned lowest_render_fill_ = ring_capacity;
    std::uint64_t render_read_ = 0;
    std::uint64_t render_read_at_check_ = 0;
    dc_filter capture_dc_;
    dc_filter render_dc_;
    aec_qmf_state capture_analysis_;
    aec_qmf_state render_analysis_;
    aec_qmf_state capture_synthesis_;
    std::int16_t upper_delay_[max_frame / 2] = {};
    aec_core core_;
    render_ducker ducker_;
    level_tracker capture_level_;
    double frame_energy_ = 0;
    double previous_frame_energy_ = 0;
    double smoothed_output_ = 0;
    double smoothed_input_ = 0;
    int clip_hold_ = 0;
    std::int16_t last_output_ = 0;
    float coupling_ = 0;
    float voice_level_ = 0;
    std::int16_t output_[output_capacity];
    unsigned output_count_ = 0;
};

}  // namespace qelconf
