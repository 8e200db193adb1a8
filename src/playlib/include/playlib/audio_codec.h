#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sipua/media_sample.h"

namespace play {
class opus_coder;
}

namespace playlib {

// Codec ids of the enumerator ('PCMU', 'PCMA', 'OPUS').
constexpr uint32_t pcmu_codec_id = 0x50434D55;
constexpr uint32_t pcma_codec_id = 0x50434D41;
constexpr uint32_t opus_codec_id = 0x4F505553;

// One received call's frames to 48 kHz samples, whatever codec each frame carries.
class audio_decoder {
public:
    audio_decoder();
    ~audio_decoder();

    // Appends the frame's samples at 48 kHz; false for an unknown codec or a frame the codec
    // refuses (nothing appended).
    bool decode(uint32_t codec_id, const uint8_t* frame, size_t length, std::vector<int16_t>& out);

private:
    std::unique_ptr<play::opus_coder> opus_;
    bool opus_open_ = false;
    int16_t previous_ = 0;
    std::vector<int16_t> scratch_;
};

// 20-ms blocks of 48 kHz samples to frames of the call's send format.
class audio_encoder {
public:
    audio_encoder();
    ~audio_encoder();

    // Takes the format the RTP session asks for; false (and no format) when it is not one of
    // ours.
    bool set_format(const sipua::media_format& format);
    const sipua::media_format& format() const { return format_; }
    // The frame of one block, empty when there is no format or the coder failed.
    bool encode(const int16_t* block, size_t count, std::vector<uint8_t>& frame);
    // RTP timestamp units of one block at the format's clock.
    uint32_t timestamp_step(size_t count) const;

private:
    sipua::media_format format_{};
    int factor_ = 0;
    std::unique_ptr<play::opus_coder> opus_;
    std::vector<int16_t> scratch_;
};

}  // namespace playlib
