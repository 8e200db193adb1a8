#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace qelconf {

// What the demultiplexer finds in FLV tag bodies.
inline constexpr int flv_avc_config = 512;  // AVCDecoderConfigurationRecord
inline constexpr int flv_aac_config = 256;  // AudioSpecificConfig
inline constexpr int flv_h264_frame = 7;    // length-prefixed NAL units of one access unit
inline constexpr int flv_aac_frame = 160;   // one raw AAC frame

struct flv_sample {
    int kind;
    const std::uint8_t* data;
    std::size_t size;
    std::uint32_t dts;
    std::uint32_t pts;
    bool key_frame;
};

// Splits audio (8) and video (9) tag bodies into samples; false for a body too short for its
// header (the stream ends). Other codecs are passed over.
bool flv_demux(int type, std::uint32_t timestamp, const std::uint8_t* body, std::size_t size,
               const std::function<void(const flv_sample&)>& on_sample);

// Builds the FLV tag bodies a publisher sends: the AVC sequence header once from the first SPS and
// PPS, access units as length-prefixed NAL units, the AAC configuration once from the first ADTS
// header and raw frames without their ADTS headers.
class flv_packer {
public:
    // A tag body of type 8, 9 or 18 with its timestamp; false stops the packing (send failed).
    using output =
        std::function<bool(int type, std::uint32_t timestamp, const std::vector<std::uint8_t>& body)>;
    explicit flv_packer(output out) : out_(std::move(out)) {}

    // One access unit of NAL units (without start codes or lengths); false on a send failure.
    bool video(const std::vector<std::pair<const std::uint8_t*, std::size_t>>& nals, std::uint32_t pts,
               std::uint32_t dts);
    // One ADTS frame; false for a bad header or a send failure.
    bool audio_adts(const std::uint8_t* frame, std::size_t size, std::uint32_t timestamp);
    bool script(const std::vector<std::uint8_t>& body) { return out_(18, 0, body); }

private:
    output out_;
    std::vector<std::uint8_t> sps_, pps_;
    bool video_config_sent_ = false;
    bool audio_config_sent_ = false;
};

// The NAL units of an Annex-B access unit (start codes of 3 or 4 bytes).
std::vector<std::pair<const std::uint8_t*, std::size_t>> split_annexb(const std::uint8_t* data,
                                                                      std::size_t size);

}  // namespace qelconf
