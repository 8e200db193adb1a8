#include "sipua/h264_sps.h"

namespace sipua {
namespace {

constexpr size_t max_sps_bytes = 196;

// Reads bits from a copy with the emulation-prevention bytes removed; a read past the end sets
// the failed flag and returns 0, so the caller checks once at the end of each step.
class bit_reader {
public:
    bit_reader(const uint8_t* data, size_t length) : data_(data), bits_(length * 8) {}

    uint32_t bit() {
        if (position_ >= bits_) {
            failed_ = true;
            return 0;
        }
        const uint32_t value = (data_[position_ / 8] >> (7 - position_ % 8)) & 1;
        ++position_;
        return value;
    }
    uint32_t bits(int count) {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i) value = value << 1 | bit();
        return value;
    }
    // Exp-Golomb; signed fields are read the same way since only their length matters here.
    uint32_t golomb() {
        int zeros = 0;
        while (!failed_ && bit() == 0) {
            if (++zeros > 31) failed_ = true;
        }
        if (failed_) return 0;
        return ((1u << zeros) - 1) + bits(zeros);
    }
    bool failed() const { return failed_; }

private:
    const uint8_t* data_;
    size_t bits_;
    size_t position_ = 0;
    bool failed_ = false;
};

bool profile_has_chroma_fields(uint32_t profile) {
    switch (profile) {
        case 44:
        case 83:
        case 86:
        case 100:
        case 110:
        case 118:
        case 122:
        case 128:
        case 134:
        case 138:
        case 139:
        case 244:
            return true;
        default:
            return false;
    }
}

size_t unescape(const uint8_t* from, size_t length, uint8_t* into) {
    size_t used = 0;
    int zeros = 0;
    for (size_t i = 0; i < length && used < max_sps_bytes; ++i) {
        if (zeros >= 2 && from[i] == 3) {
            zeros = 0;
            continue;
        }
        zeros = from[i] == 0 ? zeros + 1 : 0;
        into[used++] = from[i];
    }
    return used;
}

}  // namespace

bool read_sps_size(const uint8_t* nal, size_t length, picture_size& out) {
    if (!nal || length < 2) return false;
    uint8_t copy[max_sps_bytes];
    bit_reader in(copy, unescape(nal + 1, length - 1, copy));

    const uint32_t profile = in.bits(8);
    in.bits(16);  // constraint flags and level
    in.golomb();  // seq_parameter_set_id
    uint32_t chroma_format = 1;
    bool separate_planes = false;
    if (profile_has_chroma_fields(profile)) {
        chroma_format = in.golomb();
        if (chroma_format == 3) separate_planes = in.bit() != 0;
        in.golomb();  // bit depths
        in.golomb();
        in.bit();  // qpprime_y_zero_transform_bypass_flag
        if (in.bit()) {
            const int lists = chroma_format == 3 ? 12 : 8;
            for (int i = 0; i < lists; ++i) {
                if (in.bit()) return false;
            }
        }
    }
    in.golomb();  // log2_max_frame_num_minus4
    const uint32_t poc_type = in.golomb();
    if (poc_type == 0) {
        in.golomb();
    } else if (poc_type == 1) {
        in.bit();
        in.golomb();
        in.golomb();
        const uint32_t cycle = in.golomb();
        for (uint32_t i = 0; i < cycle && !in.failed(); ++i) in.golomb();
    }
    in.golomb();  // max_num_ref_frames
    in.bit();     // gaps_in_frame_num_value_allowed_flag
    const uint32_t width_mbs = in.golomb() + 1;
    const uint32_t height_units = in.golomb() + 1;
    const uint32_t frame_mbs_only = in.bit();
    if (!frame_mbs_only) in.bit();
    in.bit();  // direct_8x8_inference_flag
    uint32_t crop[4] = {0, 0, 0, 0};
    if (in.bit()) {
        for (uint32_t& offset : crop) offset = in.golomb();
    }
    if (in.failed() || chroma_format > 3) return false;

    const uint32_t array_type = separate_planes ? 0 : chroma_format;
    const uint32_t sub_width = (array_type == 1 || array_type == 2) ? 2 : 1;
    const uint32_t sub_height = array_type == 1 ? 2 : 1;
    const int64_t unit_x = array_type == 0 ? 1 : sub_width;
    const int64_t unit_y = (array_type == 0 ? 1 : sub_height) * (2 - frame_mbs_only);
    const int64_t width = int64_t{width_mbs} * 16 - unit_x * (int64_t{crop[0]} + crop[1]);
    const int64_t height =
        int64_t{height_units} * (2 - frame_mbs_only) * 16 - unit_y * (int64_t{crop[2]} + crop[3]);
    if (width <= 15 || width > 16000 || height <= 8 || height > 9000) return false;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    return true;
}

}  // namespace sipua
