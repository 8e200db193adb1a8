/*
 * Fits the AAC coder classes to the engine's codec interface. The encoder gathers pushed samples
 * in ring_, and encode() takes one frame's worth at a time and gives ADTS output; the decoder
 * takes raw AAC and needs the configuration bytes in open(). Results point into buffers of the
 * object, which the next encode() or decode() overwrites.
 */
#include "meeting_engine/aac_codecs.h"

#include <algorithm>
#include <iterator>

namespace qelconf {
namespace {

constexpr std::uint32_t aac_rates[] = {8000, 16000, 32000, 48000};

}  // namespace

unsigned aac_audio_encoder::sample_rates(std::uint32_t* rates, unsigned capacity) const {
    return copy_sample_rates(aac_rates, std::size(aac_rates), rates, capacity);
}

bool aac_audio_encoder::open(audio_codec_params* params) {
    samples_per_frame_ = 0;
    if (!params) return false;
    if (!wrapper_) wrapper_ = std::make_unique<AACEncoder>();
    ring_.read(nullptr, ring_.count());
    // The kbit/s follow the rate: 16000 gives 17, and 48000 gives 49, held to 36. A caller's own
    // figure is kept between two thirds and one and a half times that, 11 to 25 at 16000, and the
    // result is written back to params.
    const int chosen = std::min(params->sample_rate / 1000 + 1, 36);
    const int kbps =
        params->bit_rate == 0 ? chosen : std::clamp(params->bit_rate, 2 * chosen / 3, 3 * chosen / 2);
    params->bit_rate = kbps;
    setup_ = {params->channels, params->sample_rate, kbps * 1000, 1, aac_transport_adts, aac_object_lc, 0};
    if (wrapper_->open(&setup_) != 0) return false;
    samples_per_frame_ = static_cast<unsigned>(setup_.samples_per_frame);
    return true;
}

unsigned aac_audio_encoder::push(const std::int16_t* samples, unsigned count) {
    return ring_.write(samples, count);
}

const audio_encoder_output* aac_audio_encoder::encode() {
    // A size of 0 marks an encoder that is not open. The size counts the samples of all channels
    // together.
    if (samples_per_frame_ == 0 || ring_.count() < samples_per_frame_) return nullptr;
    const unsigned n = ring_.read(pcm_, std::min<unsigned>(samples_per_frame_, std::size(pcm_)));
    const int bytes = wrapper_->encode(pcm_, static_cast<int>(n), out_, sizeof out_);
    // Null may also mean that the coder has taken the samples but has no packet ready yet.
    if (bytes <= 0) return nullptr;
    output_ = {out_, bytes, static_cast<std::int32_t>(samples_per_frame_)};
    return &output_;
}

bool aac_audio_decoder::open(audio_codec_params* params) {
    opened_ = false;
    if (!params || wrapper_.open(aac_transport_raw) != 0 ||
        wrapper_.config(params->config, params->config_length) != 0) {
        return false;
    }
    aac_stream_info info{};
    if (wrapper_.info(&info) != 0) return false;
    params->channels = static_cast<std::int16_t>(info.channel_config);
    params->sample_rate = info.sample_rate;
    params->samples_per_frame = info.samples_per_frame;
    opened_ = true;
    return true;
}

const audio_decoder_output* aac_audio_decoder::decode(const std::uint8_t* data, std::int32_t length) {
    if (!opened_ || wrapper_.decode(data, length, pcm_, output_capacity) != 1) return nullptr;
    aac_stream_info info{};
    // Asked again after each frame because decoding updates the sample count.
    wrapper_.info(&info);
    output_ = {pcm_, info.samples_per_frame};
    return &output_;
}

}  // namespace qelconf
