#pragma once

#include <cstdint>
#include <memory>

#include "meeting_engine/aac_wrappers.h"
#include "meeting_engine/codec_interfaces.h"
#include "meeting_engine/sample_ring.h"

namespace qelconf {

// AAC-LC with ADTS framing at 8, 16, 32 or 48 kHz.
class aac_audio_encoder final : public if_audio_encoder {
public:
    std::uint32_t fourcc() const override { return fourcc_aac; }
    void release() override { delete this; }
    bool open(audio_codec_params* params) override;
    unsigned sample_rates(std::uint32_t* rates, unsigned capacity) const override;
    unsigned push(const std::int16_t* samples, unsigned count) override;
    const audio_encoder_output* encode() override;

    // What the last open chose: bit/s and the VBR mode computed for it.
    int bit_rate() const { return setup_.bit_rate; }
    int vbr_mode() const { return setup_.vbr; }
    unsigned samples_per_frame() const { return samples_per_frame_; }
    // The coder's AudioSpecificConfig (for a raw-transport decoder); its length or a negative code.
    int get_config(std::uint8_t* out, int capacity) {
        return wrapper_ ? wrapper_->get_config(out, capacity) : -1;
    }

private:
    ~aac_audio_encoder() override = default;

    std::unique_ptr<AACEncoder> wrapper_;
    aac_encoder_setup setup_{};
    sample_ring ring_{4003};
    unsigned samples_per_frame_ = 0;
    std::int16_t pcm_[2000];
    std::uint8_t out_[4000];
    audio_encoder_output output_{};
};

// AAC from a raw (MP4) stream whose AudioSpecificConfig comes with open.
class aac_audio_decoder final : public if_audio_decoder {
public:
    static constexpr int output_capacity = 8 * 1024;

    std::uint32_t fourcc() const override { return fourcc_aac; }
    void release() override { delete this; }
    bool open(audio_codec_params* params) override;
    const audio_decoder_output* decode(const std::uint8_t* data, std::int32_t length) override;

private:
    ~aac_audio_decoder() override = default;

    AACDecoder wrapper_;
    bool opened_ = false;
    std::int16_t pcm_[output_capacity];
    audio_decoder_output output_{};
};

}  // namespace qelconf
