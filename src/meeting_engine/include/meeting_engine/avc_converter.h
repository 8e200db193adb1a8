#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qelconf {

// Turns an MP4-style (length-prefixed) H.264 stream into Annex-B: the parameter sets of the
// AVCDecoderConfigurationRecord go in front of every access unit with an IDR, SPS or PPS.
struct avc_converter {
    // An access unit converts to at most this much; larger ones are refused.
    static constexpr std::size_t max_output = 4u << 20;

    std::vector<std::uint8_t> output;  // capacity grows in 4096-byte steps and is reused
    std::size_t length = 0;
    int nal_length_size = 0;  // 2..4 once configured
    std::vector<std::uint8_t> parameter_sets;
    bool inserted = false;
    std::uint32_t picture_size = 0;  // width << 16 | height from the first SPS
};

// The length of the Annex-B parameter block; 0 for a record that is cut short, has 1-byte NAL
// lengths or an SPS without a picture size (the converter then keeps its previous setup).
std::size_t avcc_to_annexb(avc_converter* converter, const std::uint8_t* record, std::size_t length);

// The Annex-B length of one access unit (in converter->output); 0 before a configuration, for an
// empty unit or one whose output would pass max_output.
std::size_t avcc_frame_to_annexb(avc_converter* converter, const std::uint8_t* unit, std::size_t length,
                                 const std::uint8_t** annexb, std::size_t* annexb_length, bool* key_frame);

// The picture size (width << 16 | height) an SPS NAL unit (header byte included) describes; 0 when
// it cannot be read.
std::uint32_t sps_picture_size(const std::uint8_t* sps, std::size_t length);

}  // namespace qelconf
