/*
 * Converts between 48 kHz device samples and codec frames, one object per direction. Decoding
 * picks the codec frame by frame and appends to the caller's buffer, while encoding keeps to the
 * format last accepted by set_format. Both carry state between calls, so an object belongs to one
 * stream and takes its frames in order.
 */
#include "playlib/audio_codec.h"

#include "play/g711.h"
#include "play/opus_coder.h"
#include "playlib/pcm_convert.h"

namespace playlib {

namespace {
// The longest frame a call sends: 120 ms at 48 kHz (Opus' largest).
constexpr int max_frame_samples = 5760;
}  // namespace

audio_decoder::audio_decoder() : opus_(std::make_unique<play::opus_coder>()) {}
// Defined here, where opus_coder is complete, because the header only forward-declares it and
// unique_ptr must be able to delete it.
audio_decoder::~audio_decoder() = default;

bool audio_decoder::decode(uint32_t codec_id, const uint8_t* frame, size_t length,
                           std::vector<int16_t>& out) {
    if (codec_id == pcmu_codec_id || codec_id == pcma_codec_id) {
        // G.711 has one byte per sample: 160 bytes become 160 samples, then 960 at factor 6.
        scratch_.resize(length);
        if (codec_id == pcmu_codec_id)
            play::decode_ulaw(frame, length, scratch_.data());
        else
            play::decode_alaw(frame, length, scratch_.data());
        upsample(scratch_.data(), scratch_.size(), rate_factor(8000), previous_, out);
        return true;
    }
    if (codec_id == opus_codec_id) {
        // Opened at the first Opus frame; a failed open is tried again at the next one.
        if (!opus_open_) opus_open_ = opus_->open(int(device_rate));
        if (!opus_open_) return false;
        scratch_.resize(max_frame_samples);
        const int samples = opus_->decode(frame, length, scratch_.data(), max_frame_samples);
        if (samples <= 0) return false;
        out.insert(out.end(), scratch_.begin(), scratch_.begin() + samples);
        // Lets a following G.711 frame interpolate from the last Opus sample.
        if (samples > 0) previous_ = scratch_[size_t(samples) - 1];
        return true;
    }
    return false;
}

audio_encoder::audio_encoder() = default;
audio_encoder::~audio_encoder() = default;

bool audio_encoder::set_format(const sipua::media_format& format) {
    // Cleared first, so each refusal below leaves factor_ at 0 and encode returns false.
    format_ = {};
    factor_ = 0;
    opus_.reset();
    const int factor = rate_factor(format.rate_or_width);
    if (factor == 0) return false;
    if (format.codec_id == opus_codec_id) {
        opus_ = std::make_unique<play::opus_coder>();
        if (!opus_->open(int(format.rate_or_width))) {
            opus_.reset();
            return false;
        }
    } else if ((format.codec_id != pcmu_codec_id && format.codec_id != pcma_codec_id) ||
               format.rate_or_width != 8000) {
        return false;
    }
    format_ = format;
    factor_ = factor;
    return true;
}

bool audio_encoder::encode(const int16_t* block, size_t count, std::vector<uint8_t>& frame) {
    frame.clear();
    if (factor_ == 0) return false;
    downsample(block, count, factor_, scratch_);
    if (opus_) {
        frame.resize(play::opus_coder::max_packet_bytes);
        const int length = opus_->encode(scratch_.data(), int(scratch_.size()), frame.data(), frame.size());
        // Trims the buffer to the packet, or empties it on failure.
        frame.resize(length > 0 ? size_t(length) : 0);
        return length > 0;
    }
    frame.resize(scratch_.size());
    if (format_.codec_id == pcmu_codec_id)
        play::encode_ulaw(scratch_.data(), scratch_.size(), frame.data());
    else
        play::encode_alaw(scratch_.data(), scratch_.size(), frame.data());
    return true;
}

uint32_t audio_encoder::timestamp_step(size_t count) const {
    // For PCMU, 960 samples / 6 gives 160 units.
    return factor_ == 0 ? 0 : uint32_t(count / size_t(factor_));
}

}  // namespace playlib
