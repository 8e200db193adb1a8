/*
 * Checks the audio codecs at three levels: through the factory's interfaces, on the concrete
 * encoder classes, and on the AAC wrappers beneath them. Tables of cases pin the bit rates, frame
 * sizes and refusals that open() settles on. The sound tests send a generated tone through
 * round_trip, which pushes PCM, drains packets and decodes each one, and then measure pitch and
 * level. Raw libopus calls supply packets and reference PCM where the wrappers cannot act as their
 * own yardstick, and ffprobe does the same for the AAC stream.
 */
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <opus/opus.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "meeting_engine/aac_codecs.h"
#include "meeting_engine/avcodec_factory.h"
#include "meeting_engine/opus_codecs.h"
#include "peers/run_tool.h"
#include "tone.h"

namespace qelconf {
namespace {

// Codecs are handed back through release() and not deleted. unique_ptr skips its deleter for a
// null pointer, so a fourcc the factory refuses needs no special handling.
template <typename T>
struct released {
    void operator()(T* codec) const { codec->release(); }
};
using encoder_ptr = std::unique_ptr<if_audio_encoder, released<if_audio_encoder>>;
using decoder_ptr = std::unique_ptr<if_audio_decoder, released<if_audio_decoder>>;

TEST(AvcodecFactory, ChoosesAudioCodecsByFourcc) {
    struct Case {
        std::uint32_t fourcc;
        bool made;
    };
    // Both halves of a codec must agree: a fourcc yields an encoder and a decoder, or neither.
    // Video formats and 0 give null.
    for (const Case c : {Case{fourcc_opus, true}, Case{fourcc_aac, true}, Case{fourcc_h264, false},
                         Case{fourcc_i420, false}, Case{0, false}}) {
        SCOPED_TRACE(c.fourcc);
        encoder_ptr encoder(avcodec_factory()->new_audio_encoder(c.fourcc));
        decoder_ptr decoder(avcodec_factory()->new_audio_decoder(c.fourcc));
        EXPECT_EQ(encoder != nullptr, c.made);
        EXPECT_EQ(decoder != nullptr, c.made);
        if (encoder) {
            EXPECT_EQ(encoder->fourcc(), c.fourcc);
        }
        if (decoder) {
            EXPECT_EQ(decoder->fourcc(), c.fourcc);
        }
    }
    // The factory is one shared object: two calls return the same pointer.
    EXPECT_EQ(avcodec_factory(), avcodec_factory());
}

TEST(AudioEncoders, CopyTheirRatesUpToTheCapacity) {
    encoder_ptr opus(avcodec_factory()->new_audio_encoder(fourcc_opus));
    encoder_ptr aac(avcodec_factory()->new_audio_encoder(fourcc_aac));
    std::uint32_t rates[8] = {};
    // The return value is the number of rates copied, not the number available: Opus has five, but
    // a capacity of 3 gives 3. A null destination or a capacity of 0 gives 0.
    EXPECT_EQ(opus->sample_rates(rates, 3), 3u);
    EXPECT_EQ(std::vector<std::uint32_t>(rates, rates + 3), (std::vector<std::uint32_t>{8000, 12000, 16000}));
    EXPECT_EQ(opus->sample_rates(rates, 8), 5u);
    EXPECT_EQ(rates[4], 48000u);
    EXPECT_EQ(aac->sample_rates(rates, 8), 4u);
    // Only the first four entries are compared, because rates[4] still holds the 48000 that the
    // Opus call left there.
    EXPECT_EQ(std::vector<std::uint32_t>(rates, rates + 4),
              (std::vector<std::uint32_t>{8000, 16000, 32000, 48000}));
    EXPECT_EQ(opus->sample_rates(nullptr, 3), 0u);
    EXPECT_EQ(aac->sample_rates(rates, 0), 0u);
}

TEST(OpusEncoder, OpensWithTheRateTablesBitRateAndFrame) {
    struct Case {
        std::int16_t channels;
        int rate, kbps;
        bool opened;
        int bit_rate;
        unsigned frame;
    };
    // The request is in kbit/s and the result in bit/s. At 48000 Hz, 0 selects the default of
    // 39000, 100 is cut to 55000 and 10 is raised to 32000. The frame also depends on the rate:
    // 960 samples at 48000 Hz last 20 ms, while 320 at 8000 Hz last 40 ms. Mono at 12000 Hz is
    // refused although sample_rates lists that rate, so a listed rate is no promise that open()
    // accepts it.
    const Case cases[] = {
        {1, 48000, 0, true, 39000, 960},  {1, 48000, 100, true, 55000, 960}, {1, 48000, 10, true, 32000, 960},
        {1, 8000, 0, true, 12000, 320},   {1, 8000, 5, true, 7000, 320},     {1, 16000, 0, true, 22000, 640},
        {1, 24000, 30, true, 30000, 480}, {2, 48000, 0, false, 0, 0},        {1, 44100, 0, false, 0, 0},
        {1, 12000, 0, false, 0, 0},       {1, 32000, 0, false, 0, 0},        {1, 4000, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " x " << c.rate << " at " << c.kbps);
        // Owned by hand, so release() at the end of each pass has to be reached. The checks in
        // between are EXPECTs, which carry on after a failure, where an ASSERT would leave the
        // loop early.
        auto* encoder = new opus_audio_encoder;
        audio_codec_params params;
        params.channels = c.channels;
        params.sample_rate = c.rate;
        params.bit_rate = c.kbps;
        EXPECT_EQ(encoder->open(&params), c.opened);
        if (c.opened) {
            EXPECT_EQ(encoder->bit_rate(), c.bit_rate);
            EXPECT_EQ(encoder->frame_samples(), c.frame);
        } else {
            // 2000 samples are more than twice the largest frame in the table, so a null packet
            // here comes from the refused open and not from too little input.
            const std::vector<std::int16_t> pcm(2000);
            encoder->push(pcm.data(), 2000);
            EXPECT_EQ(encoder->encode(), nullptr);
        }
        encoder->release();
    }
}

// Encodes a tone in 20-ms pushes and decodes what comes out.
std::vector<short> round_trip(
    if_audio_encoder& encoder, const std::vector<short>& tone, unsigned chunk,
    const std::function<const audio_decoder_output*(const audio_encoder_output&)>& decode) {
    std::vector<short> decoded;
    // A tail shorter than one chunk is dropped. The callers use whole multiples: two seconds at
    // 16000 Hz are 32000 samples, or 100 pushes of 320.
    for (std::size_t at = 0; at + chunk <= tone.size(); at += chunk) {
        EXPECT_EQ(encoder.push(tone.data() + at, chunk), chunk);
        // Push size and codec frame need not match, so one push can give no packet or several.
        // With 320-sample pushes and a 640-sample frame, every second push completes a packet.
        // Draining until null keeps input from piling up.
        while (const audio_encoder_output* packet = encoder.encode()) {
            // A packet that the decoder refuses adds nothing, so losses show up as a short result,
            // which the callers catch with their minimum size.
            if (const audio_decoder_output* pcm = decode(*packet)) {
                decoded.insert(decoded.end(), pcm->pcm, pcm->pcm + pcm->samples);
            }
        }
    }
    return decoded;
}

TEST(OpusCodecs, ATonesRoundTripKeepsItsPitchAndLevel) {
    for (int rate : {16000, 48000}) {
        SCOPED_TRACE(rate);
        encoder_ptr encoder(avcodec_factory()->new_audio_encoder(fourcc_opus));
        decoder_ptr decoder(avcodec_factory()->new_audio_decoder(fourcc_opus));
        audio_codec_params params;
        params.channels = 1;
        params.sample_rate = rate;
        ASSERT_TRUE(encoder->open(&params));
        ASSERT_TRUE(decoder->open(&params));
        const std::vector<short> tone = testing_tone::sine(1000, rate, rate * 2);
        const std::vector<short> decoded =
            round_trip(*encoder, tone, rate / 50,
                       [&](const audio_encoder_output& p) { return decoder->decode(p.data, p.bytes); });
        // round_trip never flushes the encoder, so samples waiting for a full frame do not come
        // back. Nine tenths leaves room for that: at least 28800 of 32000 samples at 16000 Hz.
        ASSERT_GE(decoded.size(), tone.size() * 9 / 10);
        EXPECT_NEAR(testing_tone::level_db(decoded, decoded.size() / 4, tone), 0.0, 1.0);
        EXPECT_NEAR(testing_tone::frequency(decoded, decoded.size() / 4, rate), 1000, 10);
    }
}

TEST(OpusDecoder, RefusesFramesOutsideItsAreaAndConcealsALostOne) {
    decoder_ptr decoder(avcodec_factory()->new_audio_decoder(fourcc_opus));
    const std::uint8_t silence[] = {0xF8, 0xFF, 0xFE};
    EXPECT_EQ(decoder->decode(silence, sizeof silence), nullptr);  // not opened
    audio_codec_params params;
    params.channels = 1;
    params.sample_rate = 48000;
    ASSERT_TRUE(decoder->open(&params));
    EXPECT_EQ(decoder->decode(nullptr, 0), nullptr);  // nothing to conceal yet

    int error = 0;
    // Using the library directly lets the test pick frame lengths that the encoder wrapper does
    // not choose by itself.
    OpusEncoder* raw = opus_encoder_create(48000, 1, OPUS_APPLICATION_VOIP, &error);
    ASSERT_EQ(error, OPUS_OK);
    // Captures the encoder by reference, so all packets must be made before opus_encoder_destroy.
    // The buffer starts at 4000 bytes and shrinks to the length opus_encode returns.
    auto packet_of = [&](int frame) {
        const std::vector<short> pcm = testing_tone::sine(1000, 48000, static_cast<std::size_t>(frame));
        std::vector<std::uint8_t> packet(4000);
        packet.resize(static_cast<std::size_t>(opus_encode(raw, pcm.data(), frame, packet.data(), 4000)));
        return packet;
    };
    const auto short_packet = packet_of(120);   // 2.5 ms
    const auto normal_packet = packet_of(960);  // 20 ms
    // 60 ms: 2880 samples at 48 kHz, more than the decoder's area holds.
    const auto long_packet = packet_of(2880);
    opus_encoder_destroy(raw);

    EXPECT_EQ(decoder->decode(short_packet.data(), static_cast<std::int32_t>(short_packet.size())), nullptr);
    EXPECT_EQ(decoder->decode(long_packet.data(), static_cast<std::int32_t>(long_packet.size())), nullptr);
    // A zero length with a real pointer is refused. Only a null pointer with length 0 asks for
    // concealment, as the call further down does.
    EXPECT_EQ(decoder->decode(normal_packet.data(), 0), nullptr);
    const audio_decoder_output* out =
        decoder->decode(normal_packet.data(), static_cast<std::int32_t>(normal_packet.size()));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->samples, 960);
    // Concealment works now because a frame has been decoded since open(). The filler is as long
    // as that frame, 960 samples, where the same call returned null before.
    out = decoder->decode(nullptr, 0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->samples, 960);

    // A refused re-open does not leave the earlier state usable: the packet that decoded a moment
    // ago now gives null.
    params.sample_rate = 44100;
    EXPECT_FALSE(decoder->open(&params));
    EXPECT_EQ(decoder->decode(normal_packet.data(), static_cast<std::int32_t>(normal_packet.size())),
              nullptr);
}

// Every opened decoder starts from a fresh state: the same PCM as a state the library just made,
// whether it is the first decoder at a rate, one opened after another decoded, or one re-opened
// at another rate.
TEST(OpusDecoder, EveryOpenStartsFromAFreshState) {
    for (const int rate : {16000, 48000}) {
        SCOPED_TRACE(rate);
        int error = 0;
        OpusEncoder* raw_encoder = opus_encoder_create(rate, 1, OPUS_APPLICATION_VOIP, &error);
        ASSERT_EQ(error, OPUS_OK);
        const int frame = rate / 50;
        const std::vector<short> tone = testing_tone::sine(440, rate, static_cast<std::size_t>(frame) * 10);
        std::vector<std::vector<std::uint8_t>> packets;
        // Ten consecutive frames, since Opus carries state from one packet to the next. State left
        // over from earlier decoding would change the PCM, which an exact comparison can detect.
        for (int at = 0; at < 10; ++at) {
            std::vector<std::uint8_t> packet(4000);
            packet.resize(static_cast<std::size_t>(
                opus_encode(raw_encoder, tone.data() + at * frame, frame, packet.data(), 4000)));
            packets.push_back(packet);
        }
        opus_encoder_destroy(raw_encoder);

        // The reference PCM comes from a decoder the library has just created, given the same
        // packets in the same order.
        OpusDecoder* raw_decoder = opus_decoder_create(rate, 1, &error);
        ASSERT_EQ(error, OPUS_OK);
        std::vector<short> expected;
        for (const auto& packet : packets) {
            std::vector<short> pcm(static_cast<std::size_t>(frame));
            ASSERT_EQ(opus_decode(raw_decoder, packet.data(), static_cast<opus_int32>(packet.size()), pcm.data(),
                                  frame, 0),
                      frame);
            expected.insert(expected.end(), pcm.begin(), pcm.end());
        }
        opus_decoder_destroy(raw_decoder);

        auto decoded_by = [&](if_audio_decoder& decoder) {
            std::vector<short> out;
            for (const auto& packet : packets) {
                const audio_decoder_output* pcm =
                    decoder.decode(packet.data(), static_cast<std::int32_t>(packet.size()));
                // Stops at the first refusal and returns what was decoded so far, so the
                // comparison fails on length and no null pointer is read.
                if (pcm == nullptr) return out;
                out.insert(out.end(), pcm->pcm, pcm->pcm + pcm->samples);
            }
            return out;
        };
        audio_codec_params params;
        params.channels = 1;
        params.sample_rate = rate;
        decoder_ptr first(avcodec_factory()->new_audio_decoder(fourcc_opus));
        ASSERT_TRUE(first->open(&params));
        EXPECT_EQ(decoded_by(*first), expected);
        // The first decoder is still alive and has already decoded, so this shows that a second
        // one takes nothing over from it.
        decoder_ptr second(avcodec_factory()->new_audio_decoder(fourcc_opus));
        ASSERT_TRUE(second->open(&params));
        EXPECT_EQ(decoded_by(*second), expected);
        // Goes to the other rate and back, so that first is re-opened twice after use. For 16000
        // the sequence is 16000, 48000, 16000, and the output must again match the reference.
        params.sample_rate = rate == 48000 ? 16000 : 48000;
        ASSERT_TRUE(first->open(&params));
        params.sample_rate = rate;
        ASSERT_TRUE(first->open(&params));
        EXPECT_EQ(decoded_by(*first), expected);
    }
}

TEST(AacEncoder, ChoosesItsBitRateAndVbrModeFromTheRate) {
    struct Case {
        int rate, kbps_asked;
        bool opened;
        int kbps_chosen, vbr_mode;
        unsigned frame;
    };
    // A request of 0 takes the default for the rate, and other requests are held within limits for
    // that rate: at 16000 Hz, 100 becomes 25 and 1 becomes 11. The VBR mode follows the rate too,
    // and at 48000 Hz it rises from 2 to 4 when the bit rate goes from 36 to 54.
    const Case cases[] = {
        {48000, 0, true, 36, 2, 1024}, {16000, 0, true, 17, 1, 1024},  {16000, 100, true, 25, 1, 1024},
        {16000, 1, true, 11, 1, 1024}, {32000, 40, true, 40, 2, 1024}, {48000, 60, true, 54, 4, 1024},
        {8000, 0, true, 9, 1, 1024},   {44000, 0, false, 36, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " at " << c.kbps_asked);
        auto* encoder = new aac_audio_encoder;
        audio_codec_params params;
        params.channels = 1;
        params.sample_rate = c.rate;
        params.bit_rate = c.kbps_asked;
        EXPECT_EQ(encoder->open(&params), c.opened);
        // open() writes the chosen kbit/s back into the caller's params, even when it refuses: the
        // 44000 Hz row still reads 36. The encoder itself reports bit/s, hence the factor of 1000
        // below.
        EXPECT_EQ(params.bit_rate, c.kbps_chosen);
        if (c.opened) {
            EXPECT_EQ(encoder->bit_rate(), c.kbps_chosen * 1000);
            EXPECT_EQ(encoder->vbr_mode(), c.vbr_mode);
        }
        EXPECT_EQ(encoder->samples_per_frame(), c.frame);
        encoder->release();
    }
}

TEST(AacWrappers, RefuseWhatTheyCannotHonour) {
    AACEncoder encoder;
    std::uint8_t out[16];
    // Both calls come before any open() and must return -1.
    EXPECT_EQ(encoder.encode(nullptr, 0, out, sizeof out), -1);
    EXPECT_EQ(encoder.get_config(out, sizeof out), -1);
    struct Case {
        int channels, rate, transport, object_type, code;
    };
    // Each refused row breaks one setting and has its own code: -2 for channels, -4 for the object
    // type, -5 for the rate and -8 for the transport. The same encoder is used throughout, so the
    // last row also shows that failed opens do not block a later good one.
    for (const Case c : {Case{0, 48000, 2, 2, -2}, Case{7, 48000, 2, 2, -2}, Case{1, 48000, 2, 39, -4},
                         Case{1, 47000, 2, 2, -5}, Case{1, 48000, 1, 2, -8}, Case{2, 48000, 0, 2, 0}}) {
        aac_encoder_setup setup{c.channels, c.rate, 20000, 0, c.transport, c.object_type, 0};
        EXPECT_EQ(encoder.open(&setup), c.code) << c.channels << " " << c.rate << " " << c.object_type;
        if (c.code == 0) {
            EXPECT_EQ(setup.bit_rate, 32000);  // raised without VBR
            // The count covers both channels: 1024 samples each for two channels make 2048.
            EXPECT_EQ(setup.samples_per_frame, 2048);
        }
    }

    AACDecoder decoder;
    std::int16_t pcm[16];
    EXPECT_EQ(decoder.decode(out, 4, pcm, 16), -1);
    ASSERT_EQ(decoder.open(aac_transport_raw), 0);
    const std::uint8_t one_byte[] = {0x11};
    EXPECT_NE(decoder.config(one_byte, 1), 0);
    const std::uint8_t explicit_rate_cut_off[] = {0x17, 0x80};  // rate index 15: 24 bits follow
    EXPECT_NE(decoder.config(explicit_rate_cut_off, 2), 0);
    aac_stream_info info{};
    // The two rejected configurations leave the decoder without a stream to describe, so info()
    // still fails.
    EXPECT_EQ(decoder.info(&info), -1);
    // One byte over the limit. A valid configuration is set first, so that -3 can only stem from
    // the input size.
    const std::vector<std::uint8_t> huge(AACDecoder::max_input + 1);
    const std::uint8_t asc[] = {0x11, 0x88};  // AAC-LC, 48000 Hz, mono
    ASSERT_EQ(decoder.config(asc, 2), 0);
    EXPECT_EQ(decoder.decode(huge.data(), static_cast<int>(huge.size()), pcm, 16), -3);
}

// Keeps the encoder, the source tone, the decoded sound and the ADTS bytes as members, so that
// each test can examine a different result of the same encode_tone run.
class AacRoundTrip : public ::testing::Test {
protected:
    // Encodes two seconds of a 1 kHz tone; returns the ADTS frames and, when a decoder is
    // given the encoder's configuration, the decoded sound.
    void encode_tone(int rate) {
        encoder_.reset(new aac_audio_encoder);
        audio_codec_params params;
        params.channels = 1;
        params.sample_rate = rate;
        // ASSERT macros leave the enclosing function without a value, which is why this helper
        // returns void and hands over its results through members.
        ASSERT_TRUE(encoder_->open(&params));
        std::uint8_t asc[64];
        const int asc_length = encoder_->get_config(asc, sizeof asc);
        ASSERT_GE(asc_length, 2);
        decoder_ptr decoder(avcodec_factory()->new_audio_decoder(fourcc_aac));
        audio_codec_params decoding;
        // Points at the local asc array, which is declared before the decoder and so outlives it.
        decoding.config = asc;
        decoding.config_length = asc_length;
        ASSERT_TRUE(decoder->open(&decoding));
        // Only the configuration was filled in above. open() reads channels, rate and frame size
        // out of it and writes them back.
        EXPECT_EQ(decoding.channels, 1);
        EXPECT_EQ(decoding.sample_rate, rate);
        EXPECT_EQ(decoding.samples_per_frame, 1024);
        tone_ = testing_tone::sine(1000, static_cast<unsigned>(rate), static_cast<std::size_t>(rate) * 2);
        decoded_ = round_trip(
            *encoder_, tone_, static_cast<unsigned>(rate / 50), [&](const audio_encoder_output& p) {
                // Frames are appended and never cleared here, so a test that encodes more than
                // once has to empty adts_ between runs.
                adts_.insert(adts_.end(), p.data, p.data + p.bytes);
                EXPECT_EQ(p.samples, 1024);
                EXPECT_EQ(p.data[0], 0xFF);
                // The ADTS frame length has 13 bits and includes the header: the low 2 bits of
                // byte 3, all of byte 4 and the top 3 bits of byte 5. With 0, 0x20 and 0x1F there,
                // the length is 0x20 << 3 = 256.
                EXPECT_EQ(p.bytes, (p.data[3] & 3) << 11 | p.data[4] << 3 | p.data[5] >> 5);
                return decoder->decode(p.data + 7, p.bytes - 7);  // the raw frame behind the ADTS header
            });
    }

    struct encoder_release {
        void operator()(aac_audio_encoder* e) const { e->release(); }
    };
    std::unique_ptr<aac_audio_encoder, encoder_release> encoder_;
    std::vector<short> tone_, decoded_;
    std::vector<std::uint8_t> adts_;
};

TEST_F(AacRoundTrip, KeepsTheTonesPitchAndLevel) {
    for (int rate : {16000, 48000}) {
        SCOPED_TRACE(rate);
        adts_.clear();
        encode_tone(rate);
        // For 16000 Hz this asks for 25600 of 32000 samples, a little looser than the Opus test.
        ASSERT_GE(decoded_.size(), tone_.size() * 8 / 10);
        // FFmpeg's coder at 36 kbit/s raises a loud pure tone by about 1.4 dB (its own command
        // line does the same).
        EXPECT_NEAR(testing_tone::level_db(decoded_, decoded_.size() / 4, tone_), 0.0, 2.0);
        EXPECT_NEAR(testing_tone::frequency(decoded_, decoded_.size() / 4, static_cast<unsigned>(rate)), 1000,
                    10);
    }
}

TEST_F(AacRoundTrip, FfprobeReadsTheAdtsFramesAsAacWithTheirRateAndChannels) {
    encode_tone(16000);
    // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/qelconf-aac-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string stream = std::string(folder) + "/tone.aac";
    const std::string report = std::string(folder) + "/probe.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before ffprobe opens it.
    std::ofstream(stream, std::ios::binary)
        .write(reinterpret_cast<const char*>(adts_.data()), static_cast<std::streamsize>(adts_.size()));
    ASSERT_TRUE(
        peers::run_tool({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name,sample_rate,channels",
                         "-of", "default=noprint_wrappers=1", stream},
                        report));
    std::stringstream text;
    text << std::ifstream(report).rdbuf();
    EXPECT_EQ(text.str(), "codec_name=aac\nsample_rate=16000\nchannels=1\n");
    // rmdir only removes an empty folder, so both files go first.
    std::remove(stream.c_str());
    std::remove(report.c_str());
    rmdir(folder);
}

}  // namespace
}  // namespace qelconf
