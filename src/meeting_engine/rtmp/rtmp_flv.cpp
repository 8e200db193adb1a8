#include "meeting_engine/rtmp_flv.h"

namespace qelconf {
namespace {

constexpr int kCodecAvc = 7;
constexpr int kSoundAac = 10;

std::int32_t signed24(const std::uint8_t* p) {
    std::int32_t value = p[0] << 16 | p[1] << 8 | p[2];
    return value & 0x800000 ? value - 0x1000000 : value;
}

}  // namespace

bool flv_demux(int type, std::uint32_t timestamp, const std::uint8_t* body, std::size_t size,
               const std::function<void(const flv_sample&)>& on_sample) {
    if (type == 9) {
        if (size < 1) return false;
        if ((body[0] & 0x0F) != kCodecAvc) return true;
        if (size < 5) return false;
        const bool key = (body[0] >> 4) == 1;
        const std::uint32_t pts = timestamp + static_cast<std::uint32_t>(signed24(body + 2));
        if (body[1] == 0) on_sample({flv_avc_config, body + 5, size - 5, timestamp, pts, key});
        if (body[1] == 1) on_sample({flv_h264_frame, body + 5, size - 5, timestamp, pts, key});
        return true;
    }
    if (type == 8) {
        if (size < 1) return false;
        if ((body[0] >> 4) != kSoundAac) return true;
        if (size < 2) return false;
        if (body[1] == 0) on_sample({flv_aac_config, body + 2, size - 2, timestamp, timestamp, false});
        if (body[1] == 1) on_sample({flv_aac_frame, body + 2, size - 2, timestamp, timestamp, false});
        return true;
    }
    return true;
}

std::vector<std::pair<const std::uint8_t*, std::size_t>> split_annexb(const std::uint8_t* data,
                                                                      std::size_t size) {
    std::vector<std::pair<const std::uint8_t*, std::size_t>> nals;
    std::size_t i = 0, start = SIZE_MAX;
    while (i + 3 <= size) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
            if (start != SIZE_MAX) {
                std::size_t end = i;
                if (end > start && data[end - 1] == 0) --end;  // a 4-byte start code's leading zero
                nals.emplace_back(data + start, end - start);
            }
            i += 3;
            start = i;
        } else {
            ++i;
        }
    }
    if (start != SIZE_MAX && start < size) nals.emplace_back(data + start, size - start);
    return nals;
}

bool flv_packer::video(const std::vector<std::pair<const std::uint8_t*, std::size_t>>& nals,
                       std::uint32_t pts, std::uint32_t dts) {
    std::vector<std::uint8_t> frame = {0x27, 0x01, 0, 0, 0};
    for (const auto& [nal, size] : nals) {
        if (size == 0) continue;
        const int type = nal[0] & 0x1F;
        if (type == 7) sps_.assign(nal, nal + size);
        if (type == 8) pps_.assign(nal, nal + size);
        if (type == 7 || type == 8 || type == 9) continue;  // parameter sets go in the header
        if (type == 5) frame[0] = 0x17;
        for (int shift = 24; shift >= 0; shift -= 8)
            frame.push_back(static_cast<std::uint8_t>(size >> shift));
        frame.insert(frame.end(), nal, nal + size);
    }
    if (!video_config_sent_ && sps_.size() >= 4 && !pps_.empty()) {
        std::vector<std::uint8_t> header = {0x17,
                                            0x00,
                                            0,
                                            0,
                                            0,
                                            1,
                                            sps_[1],
                                            sps_[2],
                                            sps_[3],
                                            0xFF,
                                            0xE1,
                                            static_cast<std::uint8_t>(sps_.size() >> 8),
                                            static_cast<std::uint8_t>(sps_.size())};
        header.insert(header.end(), sps_.begin(), sps_.end());
        header.insert(header.end(), {1, static_cast<std::uint8_t>(pps_.size() >> 8),
                                     static_cast<std::uint8_t>(pps_.size())});
        header.insert(header.end(), pps_.begin(), pps_.end());
        if (!out_(9, dts, header)) return false;
        video_config_sent_ = true;
    }
    if (frame.size() == 5 || !video_config_sent_) return true;  // nothing to show before the header
    const std::uint32_t offset = pts - dts;
    frame[2] = static_cast<std::uint8_t>(offset >> 16);
    frame[3] = static_cast<std::uint8_t>(offset >> 8);
    frame[4] = static_cast<std::uint8_t>(offset);
    return out_(9, dts, frame);
}

bool flv_packer::audio_adts(const std::uint8_t* frame, std::size_t size, std::uint32_t timestamp) {
    if (size < 7 || frame[0] != 0xFF || (frame[1] & 0xF0) != 0xF0) return false;
    const std::size_t header = (frame[1] & 0x01) ? 7 : 9;  // protection absent: no CRC
    const std::size_t length =
        static_cast<std::size_t>((frame[3] & 0x03) << 11 | frame[4] << 3 | frame[5] >> 5);
    if (length < header || length > size) return false;
    if (!audio_config_sent_) {
        const int object = (frame[2] >> 6) + 1;
        const int rate_index = (frame[2] >> 2) & 0x0F;
        const int channels = (frame[2] & 0x01) << 2 | frame[3] >> 6;
        const std::vector<std::uint8_t> config = {
            0xAF, 0x00, static_cast<std::uint8_t>(object << 3 | rate_index >> 1),
            static_cast<std::uint8_t>((rate_index & 1) << 7 | channels << 3)};
        if (!out_(8, timestamp, config)) return false;
        audio_config_sent_ = true;
    }
    std::vector<std::uint8_t> body = {0xAF, 0x01};
    body.insert(body.end(), frame + header, frame + length);
    return out_(8, timestamp, body);
}

}  // namespace qelconf
