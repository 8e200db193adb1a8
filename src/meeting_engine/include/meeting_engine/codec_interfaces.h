#pragma once

#include <cstdint>

#include "meeting_engine/media_sample.h"

namespace qelconf {

// FOURCC codes as the engine compares them (the others with the samples).
constexpr std::uint32_t fourcc_opus = 0x4F505553;

struct audio_codec_params {
    std::int16_t channels = 0;
    std::int32_t sample_rate = 0;
    // Encoders: kbit/s, 0 = the codec's default (the AAC encoder writes its choice back).
    std::int32_t bit_rate = 0;
    // AAC decoder: written by open.
    std::int32_t samples_per_frame = 0;
    // AAC decoder: the AudioSpecificConfig.
    const std::uint8_t* config = nullptr;
    std::int32_t config_length = 0;
};

// Points into the encoder; valid until its next encode.
struct audio_encoder_output {
    const std::uint8_t* data;
    std::int32_t bytes;
    std::int32_t samples;
};

// Points into the decoder; valid until its next decode.
struct audio_decoder_output {
    const std::int16_t* pcm;
    std::int32_t samples;
};

class if_audio_encoder {
public:
    virtual std::uint32_t fourcc() const = 0;
    virtual void release() = 0;
    virtual bool open(audio_codec_params* params) = 0;
    // Copies at most capacity supported rates; the number copied (0 for a null array).
    virtual unsigned sample_rates(std::uint32_t* rates, unsigned capacity) const = 0;
    // The number of samples taken into the encoder's ring.
    virtual unsigned push(const std::int16_t* samples, unsigned count) = 0;
    // Null while less than a frame waits or the codec produced nothing.
    virtual const audio_encoder_output* encode() = 0;

protected:
    virtual ~if_audio_encoder() = default;
};

class if_audio_decoder {
public:
    virtual std::uint32_t fourcc() const = 0;
    virtual void release() = 0;
    virtual bool open(audio_codec_params* params) = 0;
    // Null data conceals a lost packet where the codec can.
    virtual const audio_decoder_output* decode(const std::uint8_t* data, std::int32_t length) = 0;

protected:
    virtual ~if_audio_decoder() = default;
};

// Copies the supported rates of a table into the caller's array (at most capacity).
unsigned copy_sample_rates(const std::uint32_t* table, unsigned table_size, std::uint32_t* rates,
                           unsigned capacity);

}  // namespace qelconf
