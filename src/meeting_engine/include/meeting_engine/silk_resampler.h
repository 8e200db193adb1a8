#pragma once

#include <cstdint>

namespace qelconf {

// The fixed-point resampler of the SILK speech codec's family for one rate pair (rates multiples of
// 100 from 8000 to 48000), converting one 10-ms batch per call.
class silk_resampler {
public:
    static constexpr unsigned max_batch = 480;
    static constexpr std::int32_t initialised_marker = 123456789;

    enum class kind { none, copy, up2, iir_fir, down_fir };

    // Sets the state up for the pair; false (and an uninitialised state) when it is unsupported.
    bool init(unsigned in_rate, unsigned out_rate);
    // Converts one batch of in_rate / 100 samples into out_rate / 100; nothing without the marker.
    void process_batch(const std::int16_t* in, std::int16_t* out);

    kind resampler_kind() const { return kind_; }
    bool low_quality_up2() const { return up2_low_quality_; }
    int fir_phases() const { return fir_phases_; }
    bool down2_first() const { return down2_; }
    std::int32_t step_q16() const { return step_q16_; }

private:
    void iir_fir(const std::int16_t* in, std::int16_t* out);
    void down_fir(const std::int16_t* in, std::int16_t* out);

    kind kind_ = kind::none;
    bool up2_low_quality_ = false;
    bool down2_ = false;
    int fir_phases_ = 0;
    const std::int16_t* coefs_ = nullptr;
    unsigned batch_in_ = 0;
    unsigned batch_out_ = 0;
    std::int32_t step_q16_ = 0;
    std::int32_t up2_state_[6] = {};
    std::int32_t down2_state_[2] = {};
    std::int32_t ar2_state_[2] = {};
    std::int16_t fir_history_[6] = {};
    std::int32_t down_history_[12] = {};
    std::int32_t marker_ = 0;
};

}  // namespace qelconf
