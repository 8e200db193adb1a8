#include "meeting_engine/opus_codecs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <opus/opus.h>

namespace qelconf {
namespace {

constexpr std::uint32_t opus_rates[] = {8000, 12000, 16000, 24000, 48000};

std::size_t rate_index(int rate) {
    return static_cast<std::size_t>(std::find(std::begin(opus_rates), std::end(opus_rates), rate) -
                                    std::begin(opus_rates));
}

bool opus_rate(int rate) {
    return rate_index(rate) < std::size(opus_rates);
}

struct opus_frame_row {
    int rate, frame, default_rate, lowest, highest;
};
// 12000 Hz has a state but no row: opening at it fails.
constexpr opus_frame_row frame_rows[] = {
    {8000, 320, 12000, 7000, 55000},
    {16000, 640, 22000, 12000, 55000},
    {24000, 480, 32000, 22000, 55000},
    {48000, 960, 39000, 32000, 55000},
};

// Initialising a decoder state, and even asking its size, probes the CPU several times (about
// 65 us in a virtual machine), and a session opens four decoders each time it enters a room. A
// state is position independent and a byte copy of it is a decoder of its own (opus.h), so one
// freshly initialised mono state per rate is made on first need, never changed after, and copied.
struct fresh_decoder {
    const OpusDecoder* state = nullptr;  // kept until this library is unloaded
    std::size_t size = 0;
};

fresh_decoder fresh_decoder_state(int rate) {
    // Freed with the library: the decoders copied from a state own their copies.
    struct made_once {
        std::once_flag made;
        fresh_decoder fresh;
        ~made_once() { std::free(const_cast<OpusDecoder*>(fresh.state)); }
    };
    static made_once states[std::size(opus_rates)];
    made_once& slot = states[rate_index(rate)];
    std::call_once(slot.made, [&] {
        const auto size = static_cast<std::size_t>(opus_decoder_get_size(1));
        auto* state = static_cast<OpusDecoder*>(std::malloc(size));
        if (state && opus_decoder_init(state, rate, 1) != OPUS_OK) {
            std::free(state);
            state = nullptr;
        }
        if (state) slot.fresh = {state, size};
    });
    return slot.fresh;
}

}  // namespace

unsigned copy_sample_rates(const std::uint32_t* table, unsigned table_size, std::uint32_t* rates,
                           unsigned capacity) {
    if (!rates) return 0;
    const unsigned n = std::min(table_size, capacity);
    std::copy_n(table, n, rates);
    return n;
}

void opus_audio_encoder::free_state::operator()(OpusEncoder* state) const {
    std::free(state);
}
void opus_audio_decoder::free_state::operator()(OpusDecoder* state) const {
    std::free(state);
}

opus_audio_encoder::opus_audio_encoder() = default;
opus_audio_encoder::~opus_audio_encoder() = default;
opus_audio_decoder::~opus_audio_decoder() = default;

unsigned opus_audio_encoder::sample_rates(std::uint32_t* rates, unsigned capacity) const {
    return copy_sample_rates(opus_rates, std::size(opus_rates), rates, capacity);
}

bool opus_audio_encoder::open(audio_codec_params* params) {
    opened_ = false;
    if (!params || params->channels != 1 || params->sample_rate < 8000 || params->sample_rate % 8000 != 0) {
        return false;
    }
    const int rate = params->sample_rate;
    if (!opus_rate(rate)) return false;
    if (!state_) state_.reset(static_cast<OpusEncoder*>(std::malloc(opus_encoder_get_size(1))));
    if (!state_ || opus_encoder_init(state_.get(), rate, 1, OPUS_APPLICATION_VOIP) != OPUS_OK) return false;
    const auto row = std::find_if(std::begin(frame_rows), std::end(frame_rows),
                                  [rate](const opus_frame_row& r) { return r.rate == rate; });
    if (row == std::end(frame_rows)) return false;
    const int requested = params->bit_rate * 1000;
    bit_rate_ = requested == 0 ? row->default_rate : std::clamp(requested, row->lowest, row->highest);
    frame_ = static_cast<unsigned>(row->frame);
    OpusEncoder* st = state_.get();
    opus_encoder_ctl(st, OPUS_SET_BANDWIDTH(OPUS_BANDWIDTH_SUPERWIDEBAND));
    opus_encoder_ctl(st, OPUS_SET_BITRATE(bit_rate_));
    opus_encoder_ctl(st, OPUS_SET_VBR(1));
    opus_encoder_ctl(st, OPUS_SET_INBAND_FEC(0));
    opus_encoder_ctl(st, OPUS_SET_DTX(0));
    opus_encoder_ctl(st, OPUS_SET_LSB_DEPTH(16));
    ring_.read(nullptr, ring_.count());
    opened_ = true;
    return true;
}

unsigned opus_audio_encoder::push(const std::int16_t* samples, unsigned count) {
    return ring_.write(samples, count);
}

const audio_encoder_output* opus_audio_encoder::encode() {
    if (!opened_ || ring_.count() < frame_) return nullptr;
    ring_.read(pcm_, frame_);
    const int bytes = opus_encode(state_.get(), pcm_, static_cast<int>(frame_), packet_, sizeof packet_);
    if (bytes <= 0) return nullptr;
    output_ = {packet_, bytes, static_cast<std::int32_t>(frame_)};
    return &output_;
}

bool opus_audio_decoder::open(audio_codec_params* params) {
    if (!params || params->channels != 1 || params->sample_rate < 8000) return false;
    const int rate = params->sample_rate;
    if (state_ && rate == rate_) return true;
    last_frame_ = 0;
    rate_ = 0;
    if (!opus_rate(rate)) return false;
    const fresh_decoder fresh = fresh_decoder_state(rate);
    if (!fresh.state) return false;
    // Every fresh state has the one mono size.
    if (!state_) state_.reset(static_cast<OpusDecoder*>(std::malloc(fresh.size)));
    if (!state_) return false;
    std::memcpy(state_.get(), fresh.state, fresh.size);
    rate_ = rate;
    return true;
}

const audio_decoder_output* opus_audio_decoder::decode(const std::uint8_t* data, std::int32_t length) {
    if (!state_ || rate_ == 0) return nullptr;
    int n = last_frame_;
    if (data) {
        if (length <= 0) return nullptr;
        n = opus_packet_get_nb_samples(data, length, rate_);
        // The frame must fit the output area whatever the packet announces.
        if (n < min_frame || n > max_frame) return nullptr;
        if (opus_decode(state_.get(), data, length, pcm_, n, 0) != n) return nullptr;
        last_frame_ = n;
    } else {
        if (n == 0 || opus_decode(state_.get(), nullptr, 0, pcm_, n, 0) != n) return nullptr;
    }
    output_ = {pcm_, n};
    return &output_;
}

}  // namespace qelconf
