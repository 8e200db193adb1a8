#pragma once

#include <cstdint>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace qelconf {

constexpr int aac_transport_raw = 0;
constexpr int aac_transport_adts = 2;
constexpr int aac_object_lc = 2;

struct aac_encoder_setup {
    int channels;
    int sample_rate;
    int bit_rate;  // bit/s; raised to 32000 without VBR (written back)
    int vbr;       // > 0 asks for VBR; the mode chosen from the bit rate is written back
    int transport;
    int object_type;
    int samples_per_frame;  // out: channels x the coder's frame length
};

// Writes the 7-byte ADTS header (MPEG-4, no CRC) of a frame of payload_bytes; false when the
// rate has no ADTS index or the frame is too long for its 13-bit length.
bool write_adts_header(std::uint8_t* out, int object_type, int sample_rate, int channels,
                       std::size_t payload_bytes);

// The AAC encoder on FFmpeg's native AAC coder (constant bit rate, 1024-sample frames).
class AACEncoder {
public:
    AACEncoder() = default;
    AACEncoder(const AACEncoder&) = delete;
    AACEncoder& operator=(const AACEncoder&) = delete;
    virtual ~AACEncoder();

    // 0, or the failing step: -2 channels, -3 coder, -4 object type, -5 rate, -8 transport,
    // -9 coder start.
    virtual int open(aac_encoder_setup* setup);
    virtual void close();
    // Interleaved 16-bit input; the bytes written to out (0 while the coder still fills its
    // delay), -1 not open, -2 coder error or output that does not fit.
    virtual int encode(const std::int16_t* samples, int count, std::uint8_t* out, int capacity);
    // The AudioSpecificConfig's length; -1 not open, -2 when it does not fit.
    virtual int get_config(std::uint8_t* out, int capacity);

private:
    int deliver(std::uint8_t* out, int capacity);

    AVCodecContext* context_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    int transport_ = aac_transport_raw;
    int object_type_ = aac_object_lc;
    std::vector<std::int16_t> pending_;
};

struct aac_stream_info {
    int channel_config;
    int sample_rate;
    int samples_per_frame;
    int profile;
    int bit_rate;
};

// The AAC decoder on FFmpeg's native AAC decoder.
class AACDecoder {
public:
    static constexpr std::size_t max_input = 512000;

    AACDecoder() = default;
    AACDecoder(const AACDecoder&) = delete;
    AACDecoder& operator=(const AACDecoder&) = delete;
    virtual ~AACDecoder();

    // Raw (the configuration follows) or ADTS transport; 0, -1 for another transport.
    virtual int open(int transport);
    virtual void close();
    // 0 when the decoder started with the configuration; a configuration under 2 bytes is refused.
    virtual int config(const std::uint8_t* asc, int length);
    virtual int info(aac_stream_info* out) const;
    // Interleaved 16-bit output; 1 a frame, 0 more data needed, -1 not open, -2 decoding error or
    // a frame larger than capacity, -3 input too long to buffer.
    virtual int decode(const std::uint8_t* data, int length, std::int16_t* out, int capacity);

private:
    AVCodecContext* context_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    bool started_ = false;
    aac_stream_info stream_{};
    std::vector<std::uint8_t> input_;
};

}  // namespace qelconf
