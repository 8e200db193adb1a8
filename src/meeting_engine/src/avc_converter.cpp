/*
 * Rewrites H.264 from length-prefixed units into the Annex B form with start codes. avcc_to_annexb
 * has to succeed first: it reads the configuration record, stores the parameter sets ready for
 * output and works out the picture size. avcc_frame_to_annexb then converts one access unit per
 * call and puts the parameter sets in front of a key frame. The result stays in the converter's
 * own buffer, so it is valid until the next frame is converted.
 */
#include "meeting_engine/avc_converter.h"

#include <cstring>

#include "meeting_engine/trace.h"

namespace qelconf {
namespace {

constexpr std::uint8_t start_code[4] = {0, 0, 0, 1};

// Reads an RBSP (emulation-prevention bytes removed) bit by bit; past the end every read fails.
class bit_reader {
public:
    bit_reader(const std::uint8_t* data, std::size_t length) {
        rbsp_.reserve(length);
        int zeros = 0;
        for (std::size_t i = 0; i < length; ++i) {
            // The zero count restarts after a dropped byte: 0 0 3 0 0 3 1 becomes 0 0 0 0 1.
            if (zeros >= 2 && data[i] == 3) {
                zeros = 0;
                continue;
            }
            zeros = data[i] == 0 ? zeros + 1 : 0;
            rbsp_.push_back(data[i]);
        }
    }
    bool ok() const { return ok_; }
    std::uint32_t bits(int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = v << 1 | bit();
        return v;
    }
    // Exp-Golomb number: n zeros, a one, then n more bits. The bits 00101 give n = 2 and (4 - 1) +
    // 1 = 4. More than 31 zeros fail the reader, which keeps the shift below 32.
    std::uint32_t ue() {
        int zeros = 0;
        while (ok_ && bit() == 0) {
            if (++zeros > 31) ok_ = false;
        }
        if (!ok_) return 0;
        return ((1u << zeros) - 1) + bits(zeros);
    }
    // Maps 1, 2, 3, 4 to 1, -1, 2, -2.
    std::int32_t se() {
        const std::uint32_t v = ue();
        return v & 1 ? static_cast<std::int32_t>((v + 1) / 2) : -static_cast<std::int32_t>(v / 2);
    }

private:
    std::uint32_t bit() {
        if (position_ >= rbsp_.size() * 8) {
            ok_ = false;
            return 0;
        }
        const std::uint32_t b = (rbsp_[position_ / 8] >> (7 - position_ % 8)) & 1;
        ++position_;
        return b;
    }
    std::vector<std::uint8_t> rbsp_;
    std::size_t position_ = 0;
    bool ok_ = true;
};

void skip_scaling_list(bit_reader& r, int size) {
    // A delta is -128..127 in a stream an encoder writes, but any 32-bit value can come: the sum is
    // taken in 64 bits and wrapped into 0..255.
    std::int64_t last = 8, next = 8;
    for (int j = 0; j < size && r.ok(); ++j) {
        // Once next becomes 0 no more deltas are read, and the rest of the list takes no bits.
        // From last = 8, a delta of -10 gives -2, which wraps to 254.
        if (next != 0) next = ((last + r.se()) % 256 + 256) % 256;
        last = next == 0 ? last : next;
    }
}

bool read_u16(const std::uint8_t* p, std::size_t end, std::size_t at, std::size_t* value) {
    if (at + 2 > end) return false;
    *value = static_cast<std::size_t>(p[at]) << 8 | p[at + 1];
    return true;
}

// Appends start code + NAL unit; false when the output would pass the cap.
bool append_nal(avc_converter* c, const std::uint8_t* nal, std::size_t length) {
    const std::size_t need = c->length + sizeof start_code + length;
    if (need > avc_converter::max_output) return false;
    // Grows in steps of 4096, so a need of 5000 gives 8192. The buffer is not shrunk, and
    // c->length, not its size, tells how much is in use.
    if (c->output.size() < need) c->output.resize((need + 4095) / 4096 * 4096);
    std::memcpy(c->output.data() + c->length, start_code, sizeof start_code);
    std::memcpy(c->output.data() + c->length + sizeof start_code, nal, length);
    c->length = need;
    return true;
}

}  // namespace

// Returns the width in the high 16 bits and the height in the low 16, or 0 on failure. Most fields
// are read just to reach the next, so none can be left out. Example: 120 by 68 macroblocks with a
// bottom crop of 4 in 4:2:0 frames is 1920 by 1088 - 2 x 4 = 1080.
std::uint32_t sps_picture_size(const std::uint8_t* sps, std::size_t length) {
    if (length < 2) return 0;
    bit_reader r(sps + 1, length - 1);
    const std::uint32_t profile = r.bits(8);
    r.bits(16);  // constraint flags, level
    r.ue();      // seq_parameter_set_id
    std::uint32_t chroma_format = 1;
    bool separate_planes = false;
    // Streams of these profiles alone carry the chroma and scaling fields; reading them for others
    // would shift everything that follows.
    switch (profile) {
        case 100:
        case 110:
        case 122:
        case 244:
        case 44:
        case 83:
        case 86:
        case 118:
        case 128:
        case 138:
        case 139:
        case 134:
        case 135:
            chroma_format = r.ue();
            if (chroma_format == 3) separate_planes = r.bits(1);
            r.ue();
            r.ue();     // bit depths
            r.bits(1);  // qpprime_y_zero_transform_bypass
            if (r.bits(1)) {
                for (int i = 0; i < (chroma_format != 3 ? 8 : 12) && r.ok(); ++i) {
                    if (r.bits(1)) skip_scaling_list(r, i < 6 ? 16 : 64);
                }
            }
            break;
        default:
            break;
    }
    r.ue();  // log2_max_frame_num
    const std::uint32_t poc_type = r.ue();
    if (poc_type == 0) {
        r.ue();
    } else if (poc_type == 1) {
        r.bits(1);
        r.se();
        r.se();
        const std::uint32_t cycle = r.ue();
        // The count comes from the stream and can be in the billions; the ok test ends the loop
        // when the data runs out.
        for (std::uint32_t i = 0; i < cycle && r.ok(); ++i) r.se();
    }
    r.ue();     // max_num_ref_frames
    r.bits(1);  // gaps_in_frame_num_allowed
    const std::uint32_t width_mbs = r.ue() + 1;
    const std::uint32_t height_units = r.ue() + 1;
    const std::uint32_t frame_mbs_only = r.bits(1);
    if (!frame_mbs_only) r.bits(1);
    r.bits(1);  // direct_8x8_inference
    std::uint32_t crop[4] = {0, 0, 0, 0};
    if (r.bits(1)) {
        for (auto& c : crop) c = r.ue();
    }
    // One check is enough for all reads above, because a failed reader stays failed.
    if (!r.ok() || chroma_format > 3) return 0;
    const std::uint32_t array_type = separate_planes ? 0 : chroma_format;
    const std::uint32_t crop_x = array_type == 1 || array_type == 2 ? 2 : 1;
    const std::uint32_t crop_y = (array_type == 1 ? 2 : 1) * (2 - frame_mbs_only);
    const std::uint64_t width = std::uint64_t{width_mbs} * 16;
    // Without frame_mbs_only the height is counted in field units, so it is doubled, as is the
    // vertical crop step.
    const std::uint64_t height = std::uint64_t{height_units} * 16 * (2 - frame_mbs_only);
    const std::uint64_t cut_x = std::uint64_t{crop_x} * (std::uint64_t{crop[0]} + crop[1]);
    const std::uint64_t cut_y = std::uint64_t{crop_y} * (std::uint64_t{crop[2]} + crop[3]);
    // Both sizes must be nonzero and fit 16 bits, so a result of 0 always means failure. The sums
    // are 64-bit because a count near 2^32 times 16 would overflow.
    if (cut_x >= width || cut_y >= height || width - cut_x > 0xFFFF || height - cut_y > 0xFFFF) return 0;
    return static_cast<std::uint32_t>(width - cut_x) << 16 | static_cast<std::uint32_t>(height - cut_y);
}

std::size_t avcc_to_annexb(avc_converter* converter, const std::uint8_t* record, std::size_t length) {
    if (!converter || !record || length < 7) return 0;
    const int nal_length_size = (record[4] & 3) + 1;
    if (nal_length_size == 1) return 0;
    // Everything is collected here first, so a bad record leaves the converter as it was.
    avc_converter scratch;
    std::size_t at = 6;
    std::uint32_t picture_size = 0;
    // The first round reads the sequence parameter sets, the second the picture parameter sets,
    // whose count stands in a byte right after the first group.
    for (int sets = 0; sets < 2; ++sets) {
        std::size_t count = 0;
        if (sets == 0) {
            count = record[5] & 0x1F;
        } else {
            if (at >= length) return 0;
            count = record[at++];
        }
        for (std::size_t i = 0; i < count; ++i) {
            std::size_t nal_length = 0;
            if (!read_u16(record, length, at, &nal_length) || nal_length == 0 || at + 2 + nal_length > length)
                return 0;
            if (!append_nal(&scratch, record + at + 2, nal_length)) return 0;
            if (sets == 0 && i == 0) picture_size = sps_picture_size(record + at + 2, nal_length);
            at += 2 + nal_length;
        }
        // At least one sequence parameter set with a readable size is required.
        if (sets == 0 && picture_size == 0) return 0;
    }
    converter->nal_length_size = nal_length_size;
    converter->parameter_sets.assign(scratch.output.begin(),
                                     scratch.output.begin() + static_cast<std::ptrdiff_t>(scratch.length));
    converter->inserted = false;
    converter->picture_size = picture_size;
    return converter->parameter_sets.size();
}

std::size_t avcc_frame_to_annexb(avc_converter* converter, const std::uint8_t* unit, std::size_t length,
                                 const std::uint8_t** annexb, std::size_t* annexb_length, bool* key_frame) {
    if (!converter || converter->nal_length_size == 0 || !unit) return 0;
    converter->length = 0;
    converter->inserted = false;
    bool key = false;
    const auto size = static_cast<std::size_t>(converter->nal_length_size);
    for (std::size_t at = 0; at + size <= length;) {
        std::size_t nal_length = 0;
        // The length is big-endian: 00 00 01 0A gives 266.
        for (std::size_t i = 0; i < size; ++i) nal_length = nal_length << 8 | unit[at + i];
        at += size;
        // A unit that claims more bytes than remain ends the conversion, and those before it are
        // kept. at cannot exceed length here, so the subtraction does not wrap.
        if (nal_length > length - at) break;
        const int type = nal_length > 0 ? unit[at] & 0x1F : 0;
        // Types 5, 7 and 8 are an IDR slice and the two kinds of parameter set. The flag allows
        // one block per access unit, even when several such units follow each other.
        if (!converter->inserted && (type == 5 || type == 7 || type == 8)) {
            // The parameter block goes in front of what was converted so far.
            const std::size_t block = converter->parameter_sets.size();
            const std::size_t need = converter->length + block;
            if (need > avc_converter::max_output) {
                trace("avcc_frame_to_annexb: access unit of %zu bytes refused", length);
                return 0;
            }
            if (converter->output.size() < need) converter->output.resize((need + 4095) / 4096 * 4096);
            // The ranges can overlap, hence memmove. It must come after the resize, which may move
            // the storage.
            std::memmove(converter->output.data() + block, converter->output.data(), converter->length);
            std::memcpy(converter->output.data(), converter->parameter_sets.data(), block);
            converter->length = need;
            converter->inserted = true;
            key = true;
        }
        if (!append_nal(converter, unit + at, nal_length)) {
            trace("avcc_frame_to_annexb: access unit of %zu bytes refused", length);
            return 0;
        }
        at += nal_length;
    }
    // The output arguments are optional, and are left untouched when the unit is refused.
    if (annexb) *annexb = converter->output.data();
    if (annexb_length) *annexb_length = converter->length;
    if (key_frame) *key_frame = key;
    return converter->length;
}

}  // namespace qelconf
