/*
 * Wraps the Opus encoder and decoder states in the engine's audio codec interfaces. The encoder
 * takes samples through push and hands out packets from encode, while the decoder turns one packet
 * per call into samples. Both need open first and end with release.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "meeting_engine/codec_interfaces.h"
#include "meeting_engine/sample_ring.h"

// Declared at global scope to name the Opus library's own types; inside the namespace they would
// be different ones.
struct OpusEncoder;
struct OpusDecoder;

namespace qelconf {

// Mono Opus (VoIP application) at 8, 16, 24 or 48 kHz, one frame per encode.
class opus_audio_encoder final : public if_audio_encoder {
public:
    opus_audio_encoder();

    std::uint32_t fourcc() const override { return fourcc_opus; }
    // Must be the last call on an object made with new; the private destructor rules out stack
    // objects and a plain delete by callers.
    void release() override { delete this; }
    bool open(audio_codec_params* params) override;
    unsigned sample_rates(std::uint32_t* rates, unsigned capacity) const override;
    unsigned push(const std::int16_t* samples, unsigned count) override;
    const audio_encoder_output* encode() override;

    int bit_rate() const { return bit_rate_; }
    unsigned frame_samples() const { return frame_; }

private:
    ~opus_audio_encoder() override;

    // The state type is incomplete here, so the default deleter would not do.
    struct free_state {
        void operator()(OpusEncoder* state) const;
    };
    std::unique_ptr<OpusEncoder, free_state> state_;
    sample_ring ring_{5003};
    bool opened_ = false;
    unsigned frame_ = 0;
    int bit_rate_ = 0;
    // Room for 20 ms at 48 kHz, or 60 ms at 16 kHz.
    std::int16_t pcm_[960];
    std::uint8_t packet_[4000];
    audio_encoder_output output_{};
};

class opus_audio_decoder final : public if_audio_decoder {
public:
    // The largest frame decoded (100 ms at 16 kHz); longer packets are refused.
    static constexpr int max_frame = 1600;
    // 10 ms at 16 kHz.
    static constexpr int min_frame = 160;

    std::uint32_t fourcc() const override { return fourcc_opus; }
    void release() override { delete this; }
    bool open(audio_codec_params* params) override;
    const audio_decoder_output* decode(const std::uint8_t* data, std::int32_t length) override;

private:
    ~opus_audio_decoder() override;

    struct free_state {
        void operator()(OpusDecoder* state) const;
    };
    std::unique_ptr<OpusDecoder, free_state> state_;
    int rate_ = 0;
    int last_frame_ = 0;
    std::int16_t pcm_[max_frame];
    audio_decoder_output output_{};
};

}  // namespace qelconf
