/*
 * Wraps the libavcodec AAC coders in two classes that work on interleaved 16-bit samples.
 * AACEncoder collects samples in pending_, sends whole frames to the coder and writes out the
 * packets, with ADTS headers if asked for. AACDecoder takes raw AAC, which needs config() after
 * open(), or ADTS, which is ready after open(). Errors come back as negative numbers, and open()
 * first closes what was open before.
 */
#include "meeting_engine/aac_wrappers.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qelconf {
namespace {

// The position is the rate index that ADTS headers and AudioSpecificConfigs carry, so the order is
// fixed.
constexpr int adts_rates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                              22050, 16000, 12000, 11025, 8000,  7350};
constexpr int adts_header_bytes = 7;

int adts_rate_index(int rate) {
    const auto it = std::find(std::begin(adts_rates), std::end(adts_rates), rate);
    return it == std::end(adts_rates) ? -1 : static_cast<int>(it - std::begin(adts_rates));
}

// 36000 is above 32000 but within 40000, so it gives mode 2.
int vbr_mode_for(int bit_rate) {
    constexpr int upper[] = {32000, 40000, 48000, 64000, 96000};
    for (int mode = 0; mode < 5; ++mode) {
        if (bit_rate <= upper[mode]) return mode + 1;
    }
    return 6;
}

// Reads the head of an AudioSpecificConfig: object type, rate, channel configuration and frame
// length; false when the bytes end before it does or the rate index is reserved.
bool read_audio_specific_config(const std::uint8_t* asc, int length, aac_stream_info* info,
                                int* frame_length) {
    std::size_t bit = 0;
    const std::size_t bits = static_cast<std::size_t>(length) * 8;
    bool ok = true;
    // Reads n bits, highest first. Past the end it clears ok and gives 0, so the fields can be
    // read in a row and ok tested once at the end.
    auto read = [&](int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i, ++bit) {
            if (bit >= bits) {
                ok = false;
                return 0u;
            }
            v = v << 1 | ((asc[bit / 8] >> (7 - bit % 8)) & 1);
        }
        return v;
    };
    // The hex bytes 12 10 split into 00010 0100 0010 0: object type 2, index 4 for 44100 Hz, 2
    // channels and frames of 1024 samples.
    int object_type = static_cast<int>(read(5));
    // 31 is an escape: the type then comes from 6 more bits and starts at 32.
    if (object_type == 31) object_type = 32 + static_cast<int>(read(6));
    const std::uint32_t index = read(4);
    // Index 15 means that the rate itself follows in 24 bits; 13 and 14 are reserved and give 0,
    // which fails below.
    const int rate = index == 15 ? static_cast<int>(read(24)) : index < 13 ? adts_rates[index] : 0;
    info->channel_config = static_cast<int>(read(4));
    *frame_length = read(1) ? 960 : 1024;
    info->sample_rate = rate;
    info->profile = object_type - 1;
    info->bit_rate = 0;
    return ok && rate > 0;
}

// On false some of the three may still be set; the callers then use close() to free them.
bool allocate_coder(const AVCodec* codec, AVCodecContext*& context, AVFrame*& frame, AVPacket*& packet) {
    context = codec ? avcodec_alloc_context3(codec) : nullptr;
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    return context && frame && packet;
}

// These calls accept null and leave the pointers null, so this may run on a half-built or already
// closed coder.
void free_coder(AVCodecContext*& context, AVFrame*& frame, AVPacket*& packet) {
    avcodec_free_context(&context);
    av_frame_free(&frame);
    av_packet_free(&packet);
}

}  // namespace

// Writes nothing and returns false when a value does not fit its field. The length field has 13
// bits and includes the header, so the payload may have at most 8184 bytes.
bool write_adts_header(std::uint8_t* out, int object_type, int sample_rate, int channels,
                       std::size_t payload_bytes) {
    const int index = adts_rate_index(sample_rate);
    const std::size_t length = payload_bytes + adts_header_bytes;
    if (index < 0 || length > 0x1FFF || object_type < 1 || object_type > 4 || channels < 1 || channels > 7) {
        return false;
    }
    out[0] = 0xFF;
    out[1] = 0xF1;  // MPEG-4, layer 0, no CRC
    // Channels and length straddle byte borders. Object type 2, 48000 Hz (index 3), 2 channels and
    // 200 payload bytes give a length of 207 and 4C 80 19 FF for bytes 2 to 5.
    out[2] = static_cast<std::uint8_t>(((object_type - 1) << 6) | (index << 2) | (channels >> 2));
    out[3] = static_cast<std::uint8_t>(((channels & 3) << 6) | (length >> 11));
    out[4] = static_cast<std::uint8_t>(length >> 3);
    out[5] = static_cast<std::uint8_t>(((length & 7) << 5) | 0x1F);  // buffer fullness 0x7FF: variable
    out[6] = 0xFC;
    return true;
}

AACEncoder::~AACEncoder() {
    close();
}

// Clearing pending_ keeps samples of one run out of the next.
void AACEncoder::close() {
    free_coder(context_, frame_, packet_);
    pending_.clear();
}

// A failure leaves the coder closed, so encode() then returns -1. setup is also an output:
// bit_rate or vbr may be changed, and samples_per_frame is filled in on success.
int AACEncoder::open(aac_encoder_setup* setup) {
    close();
    if (setup->channels < 1 || setup->channels > 6) return -2;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!allocate_coder(codec, context_, frame_, packet_)) {
        close();
        return -3;
    }
    // The native coder offers AAC-LC only.
    if (setup->object_type != aac_object_lc) {
        close();
        return -4;
    }
    context_->profile = FF_PROFILE_AAC_LOW;
    if (adts_rate_index(setup->sample_rate) < 0) {
        close();
        return -5;
    }
    context_->sample_rate = setup->sample_rate;
    av_channel_layout_default(&context_->ch_layout, setup->channels);
    context_->sample_fmt = AV_SAMPLE_FMT_FLTP;
    // No VBR modes in this coder: the mode is still chosen and reported, the rate stays constant.
    if (setup->vbr <= 0) {
        setup->bit_rate = std::max(setup->bit_rate, 32000);
    } else {
        // The caller's vbr acts as a switch and is replaced by the mode for the bit rate: 1 at
        // 36000 becomes 2. The floor of 32000 is not applied here.
        setup->vbr = vbr_mode_for(setup->bit_rate);
    }
    context_->bit_rate = setup->bit_rate;
    if (setup->transport != aac_transport_raw && setup->transport != aac_transport_adts) {
        close();
        return -8;
    }
    transport_ = setup->transport;
    object_type_ = setup->object_type;
    context_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;  // the AudioSpecificConfig as extradata
    if (avcodec_open2(context_, codec, nullptr) < 0) {
        close();
        return -9;
    }
    // frame_size is known once the coder is open. The count covers all channels: 2 * 1024 = 2048
    // for stereo.
    setup->samples_per_frame = setup->channels * context_->frame_size;
    return 0;
}

// Returns the bytes written, or 0 when no packet is ready. Samples short of a frame wait for the
// next call: of 1500 mono samples, 1024 are sent and 476 stay in pending_. One call may write
// several frames back to back.
int AACEncoder::encode(const std::int16_t* samples, int count, std::uint8_t* out, int capacity) {
    if (!context_) return -1;
    if (count > 0) pending_.insert(pending_.end(), samples, samples + count);
    const int channels = context_->ch_layout.nb_channels;
    const std::size_t frame_samples = static_cast<std::size_t>(context_->frame_size) * channels;
    int written = 0;
    std::size_t used = 0;
    for (; pending_.size() - used >= frame_samples; used += frame_samples) {
        // Set anew in each round because av_frame_unref below clears these fields along with the
        // buffers.
        frame_->nb_samples = context_->frame_size;
        frame_->format = context_->sample_fmt;
        frame_->sample_rate = context_->sample_rate;
        if (av_channel_layout_copy(&frame_->ch_layout, &context_->ch_layout) < 0 ||
            av_frame_get_buffer(frame_, 0) < 0) {
            return -2;
        }
        for (int c = 0; c < channels; ++c) {
            float* plane = reinterpret_cast<float*>(frame_->data[c]);
            for (int i = 0; i < context_->frame_size; ++i) {
                // Splits the channels and scales to -1.0 up to 1.0: in stereo, sample 3 of channel
                // 1 is read at used + 7, and -32768 becomes -1.0.
                plane[i] = static_cast<float>(pending_[used + static_cast<std::size_t>(i) * channels + c]) /
                           32768.0f;
            }
        }
        const int sent = avcodec_send_frame(context_, frame_);
        av_frame_unref(frame_);
        if (sent < 0) return -2;
        // Drained after each frame, so the coder has room for the next one.
        const int delivered = deliver(out + written, capacity - written);
        if (delivered < 0) return -2;
        written += delivered;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
    return written;
}

// Copies the packets the coder has ready (each with its ADTS header when asked for).
int AACEncoder::deliver(std::uint8_t* out, int capacity) {
    int written = 0;
    for (;;) {
        const int got = avcodec_receive_packet(context_, packet_);
        // Not an error: the coder wants more input first, so the result may be 0 bytes.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return written;
        if (got < 0) return -2;
        const int header = transport_ == aac_transport_adts ? adts_header_bytes : 0;
        // The room must hold header and packet together. If it does not, nothing is copied and the
        // packet is still released before the error is returned.
        const bool fits = packet_->size + header <= capacity - written;
        if (fits && header > 0) {
            if (!write_adts_header(out + written, object_type_, context_->sample_rate,
                                   context_->ch_layout.nb_channels,
                                   static_cast<std::size_t>(packet_->size))) {
                av_packet_unref(packet_);
                return -2;
            }
        }
        if (fits) std::memcpy(out + written + header, packet_->data, static_cast<std::size_t>(packet_->size));
        // Kept because av_packet_unref resets the packet's size.
        const int size = packet_->size;
        av_packet_unref(packet_);
        if (!fits) return -2;
        written += header + size;
    }
}

int AACEncoder::get_config(std::uint8_t* out, int capacity) {
    if (!context_) return -1;
    if (!out || context_->extradata_size > capacity) return -2;
    std::memcpy(out, context_->extradata, static_cast<std::size_t>(context_->extradata_size));
    return context_->extradata_size;
}

AACDecoder::~AACDecoder() {
    close();
}

void AACDecoder::close() {
    free_coder(context_, frame_, packet_);
    started_ = false;
    stream_ = {};
}

// For raw input the coder is allocated here but opened in config(), as it needs the configuration
// first; until then decode() returns -1.
int AACDecoder::open(int transport) {
    close();
    if (transport != aac_transport_raw && transport != aac_transport_adts) return -1;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_AAC);
    if (!allocate_coder(codec, context_, frame_, packet_)) {
        close();
        return -1;
    }
    context_->request_sample_fmt = AV_SAMPLE_FMT_S16;
    // ADTS streams carry their configuration in every frame header.
    if (transport == aac_transport_adts) {
        if (avcodec_open2(context_, codec, nullptr) < 0) {
            close();
            return -1;
        }
        started_ = true;
    }
    return 0;
}

int AACDecoder::config(const std::uint8_t* asc, int length) {
    int frame_length = 1024;
    // Takes one configuration per open(): it is refused once the decoder has started, which for
    // ADTS is from the outset.
    if (!context_ || started_ || !asc || length < 2 ||
        !read_audio_specific_config(asc, length, &stream_, &frame_length)) {
        return -1;
    }
    // The context frees extradata with libavutil's own allocator, so it has to come from there.
    // The zeroed padding is needed because the bit reader may run past the end.
    context_->extradata = static_cast<std::uint8_t*>(
        av_mallocz(static_cast<std::size_t>(length) + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!context_->extradata) return -1;
    std::memcpy(context_->extradata, asc, static_cast<std::size_t>(length));
    context_->extradata_size = length;
    if (avcodec_open2(context_, context_->codec, nullptr) < 0) return -1;
    // Counted over all channels. A channel configuration of 0 counts as one until decode() puts in
    // the real number.
    stream_.samples_per_frame = frame_length * std::max(stream_.channel_config, 1);
    started_ = true;
    return 0;
}

int AACDecoder::info(aac_stream_info* out) const {
    if (!started_) return -1;
    *out = stream_;
    return 0;
}

// Returns 1 with one frame in out, 0 when the coder needs more input, or a negative number on
// error. capacity counts samples, not bytes.
int AACDecoder::decode(const std::uint8_t* data, int length, std::int16_t* out, int capacity) {
    if (!started_) return -1;
    if (!data || length <= 0) return -1;
    const auto bytes = static_cast<std::size_t>(length);
    if (bytes > max_input) return -3;
    // Grown in whole pages with room to spare, so steady streams stop reallocating at once.
    if (input_.size() < bytes + AV_INPUT_BUFFER_PADDING_SIZE)
        input_.resize(((bytes + 5000) / 4096 + 1) * 4096);
    // The input is copied so that zeroed padding can follow it. For 300 bytes the buffer grows to
    // (5300 / 4096 + 1) * 4096 = 8192.
    std::memcpy(input_.data(), data, static_cast<std::size_t>(length));
    std::memset(input_.data() + length, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    packet_->data = input_.data();
    packet_->size = length;
    const int sent = avcodec_send_packet(context_, packet_);
    // packet_ just borrowed input_, so the pointer is cleared before a later resize can move that
    // memory.
    packet_->data = nullptr;
    packet_->size = 0;
    if (sent < 0 && sent != AVERROR(EAGAIN)) return -2;
    const int got = avcodec_receive_frame(context_, frame_);
    if (got == AVERROR(EAGAIN)) return 0;
    if (got < 0) return -2;
    const int channels = frame_->ch_layout.nb_channels;
    const int total = frame_->nb_samples * channels;
    int result = 1;
    // Errors from here on go through result so that the frame is still unreferenced at the end.
    // The S16 request in open() is a wish the coder may not follow, hence the two formats.
    if (total > capacity || (frame_->format != AV_SAMPLE_FMT_FLTP && frame_->format != AV_SAMPLE_FMT_S16)) {
        result = -2;
    } else if (frame_->format == AV_SAMPLE_FMT_S16) {
        std::memcpy(out, frame_->data[0], static_cast<std::size_t>(total) * sizeof(std::int16_t));
    } else {
        for (int c = 0; c < channels; ++c) {
            const float* plane = reinterpret_cast<const float*>(frame_->data[c]);
            for (int i = 0; i < frame_->nb_samples; ++i) {
                // A full-scale 1.0 becomes 32768, one more than fits, so it is held to 32767
                // before the conversion.
                const float v = std::clamp(plane[i] * 32768.0f, -32768.0f, 32767.0f);
                out[i * channels + c] = static_cast<std::int16_t>(std::lrint(v));
            }
        }
    }
    if (result == 1) {
        // The decoded frame has the last word over the configuration, and info() reports these
        // values from now on.
        stream_.samples_per_frame = total;
        stream_.sample_rate = frame_->sample_rate;
        stream_.channel_config = channels;
    }
    av_frame_unref(frame_);
    return result;
}

}  // namespace qelconf
