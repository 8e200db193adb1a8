/*
 * Encodes, decodes and converts small generated pictures and checks the results against the ffmpeg
 * program's output or hand-computed bytes. FfmpegFixtures makes raw frames, JPEGs and H.264
 * streams in a temporary folder, reusing a file that is already there; AvcConfiguration adds an
 * avcC record and the same stream in Annex-B form. Free helpers measure picture error and list NAL
 * unit types for the tests to compare. The fixture tests need the ffmpeg program, and those of
 * AvcConfiguration need it with libx264.
 */
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "meeting_engine/avc_converter.h"
#include "meeting_engine/avcodec_factory.h"
#include "meeting_engine/ffmpeg_video.h"
#include "meeting_engine/h264_encoder.h"
#include "peers/run_tool.h"

namespace qelconf {
namespace {

namespace fs = std::filesystem;

// A folder of fixtures the ffmpeg program makes at test time.
class FfmpegFixtures : public ::testing::Test {
protected:
    // Runs once per test suite, so AvcConfiguration, which inherits it, works in a new folder and
    // makes its own files.
    static void SetUpTestSuite() {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/qelconf-video-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    static void TearDownTestSuite() { fs::remove_all(folder_); }

    // Returns the bytes of the named file, running ffmpeg first if it does not exist yet. The name
    // alone is the cache key: a second call with other arguments gets the first file back, so
    // whatever changes the content belongs in the name. A file that cannot be opened comes back as
    // an empty vector.
    static std::vector<std::uint8_t> make(const std::string& name, std::vector<std::string> arguments) {
        const std::string path = folder_ + "/" + name;
        if (!fs::exists(path)) {
            // Global options go in front and the output path goes last, so callers pass just the
            // input and encoding options.
            arguments.insert(arguments.begin(), {"ffmpeg", "-v", "error", "-y"});
            arguments.push_back(path);
            EXPECT_TRUE(peers::run_tool(arguments, folder_ + "/ffmpeg.log")) << name;
        }
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Frames of the moving test pattern (planar 4:2:0) in the given pixel format.
    static std::vector<std::uint8_t> pattern(int width, int height, int frames, const std::string& format) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        return make("pattern-" + size + "-" + std::to_string(frames) + "-" + format + ".yuv",
                    {"-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=30", "-frames:v",
                     std::to_string(frames), "-pix_fmt", format, "-f", "rawvideo"});
    }

    static std::string folder_;
};
std::string FfmpegFixtures::folder_;

// Compares one plane: `a` has tightly packed rows, while `b` may have padding after each row. A
// mean squared error of 65.025 gives 10 * log10(65025 / 65.025) = 30 dB. Equal planes return 99,
// as the quotient would otherwise divide by zero.
double psnr(const std::uint8_t* a, const std::uint8_t* b, int width, int height, int b_stride) {
    double error = 0;
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const double d = double(a[r * width + c]) - b[r * b_stride + c];
            error += d * d;
        }
    }
    error /= double(width) * height;
    return error == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / error);
}

double mean_error(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += std::abs(int(a[i]) - int(b[i]));
    return sum / double(n);
}

// Deleter for std::unique_ptr: codecs from the factory are given back through release(), not
// delete, also when an ASSERT leaves the test early.
template <typename T>
struct video_released {
    void operator()(T* codec) const { codec->release(); }
};

TEST(H264Encoder, TargetsABitRateFromTheMacroblockCount) {
    struct Case {
        int width, height, bit_rate;
    };
    // In macroblocks of 16 x 16 these are 40 x 30 = 1200, 22 x 18 = 396 and 12 x 9 = 108.
    for (const Case c : {Case{640, 480, 901000}, Case{352, 288, 357756}, Case{192, 144, 105854}}) {
        EXPECT_EQ(h264_encoder::target_bit_rate(c.width, c.height), c.bit_rate) << c.width;
        std::unique_ptr<if_video_encoder, video_released<if_video_encoder>> encoder(
            avcodec_factory()->new_video_encoder(fourcc_h264));
        video_encoder_params params;
        params.width = c.width;
        params.height = c.height;
        ASSERT_TRUE(encoder->open(&params));
        // open() writes the rate back into the caller's params in thousands, rounded down: 357756
        // becomes 357.
        EXPECT_EQ(params.bit_rate, c.bit_rate / 1000);
        // Sizes travel as one 32-bit number, width in the upper 16 bits and height in the lower.
        EXPECT_EQ(encoder->size(), std::uint32_t(c.width) << 16 | std::uint32_t(c.height));
    }
    // A known code of the wrong kind, here audio codecs, yields null instead of an object.
    EXPECT_EQ(avcodec_factory()->new_video_encoder(fourcc_opus), nullptr);
    EXPECT_EQ(avcodec_factory()->new_video_decoder(fourcc_aac), nullptr);
}

// NAL unit types of an Annex-B frame (4-byte start codes) or of a length-prefixed one.
std::vector<int> nal_types(const std::uint8_t* data, std::size_t length, bool annexb) {
    std::vector<int> types;
    // A unit needs its four leading bytes and at least one more, the header read below; a shorter
    // tail ends the walk.
    for (std::size_t at = 0; at + 4 < length;) {
        std::size_t body = 0;
        if (annexb) {
            EXPECT_EQ(data[at] | data[at + 1] | data[at + 2], 0);
            EXPECT_EQ(data[at + 3], 1);
            std::size_t next = at + 4;
            // Looks for the next 4-byte start code; without one the unit runs to the end of the
            // data. A 3-byte start code is not taken as a boundary, so a unit behind one would be
            // counted into the unit before it.
            while (next + 4 <= length &&
                   !(data[next] == 0 && data[next + 1] == 0 && data[next + 2] == 0 && data[next + 3] == 1))
                ++next;
            body = (next + 4 <= length ? next : length) - at - 4;
        } else {
            body = std::size_t(data[at]) << 24 | std::size_t(data[at + 1]) << 16 |
                   std::size_t(data[at + 2]) << 8 | data[at + 3];
            if (at + 4 + body > length) {
                ADD_FAILURE() << "length past the frame";
                break;
            }
        }
        // The low five bits are the type: 0x67 gives 7 (SPS), 0x68 gives 8 (PPS), 0x65 gives 5
        // (IDR slice) and 0x41 gives 1 (other slice).
        types.push_back(data[at + 4] & 0x1F);
        at += 4 + body;
    }
    return types;
}

TEST_F(FfmpegFixtures, H264RoundTripOfAMovingPatternKeepsItsPicture) {
    constexpr int width = 320, height = 240, frames = 12;
    const std::vector<std::uint8_t> raw = pattern(width, height, frames, "yuv420p");
    // 4:2:0 stores full luma and two quarter-size chroma planes: 76800 + 19200 + 19200 = 115200
    // bytes. U therefore starts at width * height = 76800 and V at 5/4 of that, 96000.
    const std::size_t frame_bytes = width * height * 3 / 2;
    ASSERT_EQ(raw.size(), frame_bytes * frames);
    // Both framings are encoded and their NAL units checked, but just the Annex-B pass is decoded.
    for (int annexb : {1, 0}) {
        SCOPED_TRACE(annexb);
        std::unique_ptr<if_video_encoder, video_released<if_video_encoder>> encoder(
            avcodec_factory()->new_video_encoder(fourcc_h264));
        std::unique_ptr<if_video_decoder, video_released<if_video_decoder>> decoder(
            avcodec_factory()->new_video_decoder(fourcc_h264));
        video_encoder_params params;
        params.width = width;
        params.height = height;
        params.annexb = annexb;
        ASSERT_TRUE(encoder->open(&params));
        ASSERT_TRUE(decoder->open(width, height));
        int pictures = 0;
        for (int f = 0; f < frames; ++f) {
            // Encoding from a copy keeps `raw` intact as the reference for the PSNR below,
            // whatever happens to the input planes.
            std::vector<std::uint8_t> copy(raw.begin() + f * frame_bytes,
                                           raw.begin() + (f + 1) * frame_bytes);
            const i420_planes planes{copy.data(), copy.data() + width * height,
                                     copy.data() + width * height * 5 / 4};
            // Frames are 33 ms apart, and the last argument asks for a key frame on the first one.
            ASSERT_TRUE(encoder->encode(f * 33, &planes, f == 0));
            video_encoder_output out{};
            ASSERT_TRUE(encoder->output(&out));
            EXPECT_FALSE(encoder->output(&out));  // once per frame
            EXPECT_EQ(out.key_frame, f == 0 ? 1 : 0);
            EXPECT_EQ(out.pts, f * 33);
            const std::vector<int> types = nal_types(out.data, std::size_t(out.bytes), annexb == 1);
            ASSERT_FALSE(types.empty());
            // A decoder can start at the key frame because the SPS leads it; the following frames
            // must not repeat the SPS.
            if (f == 0) {
                EXPECT_EQ(types.front(), 7);
                EXPECT_NE(std::find(types.begin(), types.end(), 5), types.end());
            } else {
                EXPECT_EQ(std::find(types.begin(), types.end(), 7), types.end());
            }
            if (annexb == 0) continue;
            ASSERT_TRUE(decoder->decode(out.data, out.bytes, f * 33));
            decoded_picture picture{};
            while (decoder->picture(&picture)) {
                ++pictures;
                EXPECT_EQ(picture.width, width);
                EXPECT_EQ(picture.fourcc, fourcc_h264);
                // A picture may come out later than the frame just fed in, so its source is found
                // by timestamp and not by `f`: 66 / 33 is frame 2.
                const std::size_t index = std::size_t(picture.timestamp / 33);
                EXPECT_GT(psnr(raw.data() + index * frame_bytes, picture.y, width, height, picture.y_stride),
                          30.0);
            }
        }
        if (annexb == 1) {
            // The decoder is not flushed after the last frame, so up to two pictures may still be
            // inside it.
            EXPECT_GE(pictures, frames - 2);
        }
    }
}

// The avcC box's payload inside an MP4 file.
std::vector<std::uint8_t> avcc_box(const std::vector<std::uint8_t>& mp4) {
    const std::string marker = "avcC";
    const auto it = std::search(mp4.begin(), mp4.end(), marker.begin(), marker.end());
    // The box size is in the four bytes before the marker, so a marker nearer to the start than
    // that has none.
    if (it == mp4.end() || it - mp4.begin() < 4) return {};
    const std::size_t at = std::size_t(it - mp4.begin());
    const std::size_t size = std::size_t(mp4[at - 4]) << 24 | std::size_t(mp4[at - 3]) << 16 |
                             std::size_t(mp4[at - 2]) << 8 | mp4[at - 1];
    // The size counts its own four bytes and the marker's four, so a box of 50 bytes has a payload
    // of 42. Below 8 the range returned next would run backwards, and past the file's end it would
    // read beyond the vector; both give an empty result.
    if (size < 8 || at - 4 + size > mp4.size()) return {};
    return {mp4.begin() + std::ptrdiff_t(at + 4), mp4.begin() + std::ptrdiff_t(at - 4 + size)};
}

class AvcConfiguration : public FfmpegFixtures {
protected:
    void SetUp() override {
        make("x264.mp4", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=30", "-frames:v", "5", "-c:v",
                          "libx264", "-pix_fmt", "yuv420p", "-f", "mp4"});
        // The file exists by now, so the empty argument list just reads it back.
        record_ = avcc_box(make("x264.mp4", {}));
        // The tests index bytes 6 and 7 directly, which needs at least eight bytes.
        ASSERT_GT(record_.size(), 7u);
        // ffmpeg copies the stream out of the same MP4 without encoding again, so its parameter
        // sets have to be byte for byte those in the record.
        annexb_ = make("x264.h264", {"-i", folder_ + "/x264.mp4", "-c:v", "copy", "-bsf:v",
                                     "h264_mp4toannexb", "-f", "h264"});
    }
    std::vector<std::uint8_t> record_, annexb_;
};

TEST_F(AvcConfiguration, ParameterSetsEqualTheAnnexBStreamFfmpegWrites) {
    avc_converter converter;
    const std::size_t length = avcc_to_annexb(&converter, record_.data(), record_.size());
    ASSERT_GT(length, 8u);
    EXPECT_EQ(converter.picture_size, 320u << 16 | 240u);
    EXPECT_EQ(converter.nal_length_size, 4);
    const std::vector<std::uint8_t>& block = converter.parameter_sets;
    // The whole block must occur as one run, so start codes and order count as well as the
    // contents.
    EXPECT_NE(std::search(annexb_.begin(), annexb_.end(), block.begin(), block.end()), annexb_.end());
    EXPECT_EQ(std::vector<int>(nal_types(block.data(), block.size(), true)), (std::vector<int>{7, 8}));
}

TEST_F(AvcConfiguration, RefusesRecordsItCannotReadWhole) {
    // Bytes 6 and 7 hold the length of the first SPS, which starts at byte 8; the PPS count
    // follows it at 8 + sps_length. The edits below rely on these offsets.
    const std::size_t sps_length = std::size_t(record_[6]) << 8 | record_[7];
    // Edits a copy, so each case differs from the good record by its own change alone.
    auto changed = [&](auto change) {
        std::vector<std::uint8_t> r = record_;
        change(r);
        return r;
    };
    const std::vector<std::vector<std::uint8_t>> refused = {
        changed([](auto& r) { r[4] &= 0xFC; }),                   // 1-byte NAL lengths
        changed([&](auto& r) { r.resize(8 + sps_length - 1); }),  // SPS cut short
        changed([](auto& r) { r[5] = (r[5] & 0xE0) | 2; }),       // a second SPS that is not there
        changed([&](auto& r) { r[8 + sps_length] = 9; }),         // PPS count past the end
        changed([&](auto& r) { r.resize(8 + sps_length); }),      // no PPS count at all
        changed([&](auto& r) {
            // The SPS shrinks to its NAL header byte, which still says type 7 but leaves no fields
            // to take a picture size from.
            r[7] = 1;
            r[8] = 0x67;
        }),  // SPS without a size
        std::vector<std::uint8_t>(record_.begin(), record_.begin() + 6),
    };
    for (std::size_t i = 0; i < refused.size(); ++i) {
        avc_converter converter;
        EXPECT_EQ(avcc_to_annexb(&converter, refused[i].data(), refused[i].size()), 0u) << i;
        // After a refusal the length size is 0, so the converter does not look configured.
        EXPECT_EQ(converter.nal_length_size, 0) << i;
    }
}

TEST_F(AvcConfiguration, AccessUnitsGetTheParameterSetsOnlyBeforeAnIdr) {
    avc_converter converter;
    const std::uint8_t p_slices[] = {0, 0, 0, 3, 0x41, 0x9A, 0x01, 0, 0, 0, 2, 0x41, 0x9B};
    const std::uint8_t* out = nullptr;
    std::size_t out_length = 0;
    bool key = true;
    // Without a record the converter does not know the length size, so a frame yields 0 bytes.
    EXPECT_EQ(avcc_frame_to_annexb(&converter, p_slices, sizeof p_slices, &out, &out_length, &key), 0u);
    ASSERT_GT(avcc_to_annexb(&converter, record_.data(), record_.size()), 0u);
    const std::vector<std::uint8_t> block = converter.parameter_sets;

    // Each 4-byte length turns into a 4-byte start code, so the size stays the same: 4 + 3 + 4 + 2
    // = 13.
    EXPECT_EQ(avcc_frame_to_annexb(&converter, p_slices, sizeof p_slices, &out, &out_length, &key), 13u);
    EXPECT_FALSE(key);
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + out_length),
              (std::vector<std::uint8_t>{0, 0, 0, 1, 0x41, 0x9A, 0x01, 0, 0, 0, 1, 0x41, 0x9B}));

    // SEI, then the IDR slice: the block goes before both.
    const std::uint8_t idr[] = {0, 0, 0, 2, 0x06, 0x05, 0, 0, 0, 3, 0x65, 0x88, 0x84};
    ASSERT_EQ(avcc_frame_to_annexb(&converter, idr, sizeof idr, &out, &out_length, &key), block.size() + 13);
    EXPECT_TRUE(key);
    std::vector<std::uint8_t> expected = block;
    expected.insert(expected.end(), {0, 0, 0, 1, 0x06, 0x05, 0, 0, 0, 1, 0x65, 0x88, 0x84});
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + out_length), expected);

    // A length past the end stops the walk after what was whole.
    const std::uint8_t cut[] = {0, 0, 0, 1, 0x41, 0, 0, 0, 9, 0x41, 0x9A};
    // The first unit is whole and gives 4 + 1 = 5 bytes; the second claims 9 bytes where 2 are
    // left.
    EXPECT_EQ(avcc_frame_to_annexb(&converter, cut, sizeof cut, &out, &out_length, &key), 5u);

    // A unit whose Annex-B form would pass the cap is refused.
    std::vector<std::uint8_t> huge(avc_converter::max_output + 8, 0);
    // The prefix is truthful, so it is the cap that refuses: the body is max_output + 4 bytes, and
    // a start code brings the output to max_output + 8.
    const std::size_t body = huge.size() - 4;
    huge[0] = std::uint8_t(body >> 24), huge[1] = std::uint8_t(body >> 16), huge[2] = std::uint8_t(body >> 8),
    huge[3] = std::uint8_t(body), huge[4] = 0x41;
    EXPECT_EQ(avcc_frame_to_annexb(&converter, huge.data(), huge.size(), &out, &out_length, &key), 0u);
}

// The bytes of a bit string ("0110..."), ended with the stop bit and zeros.
std::vector<std::uint8_t> from_bits(std::string bits) {
    // "0110" becomes 01101000, one byte of 0x68. A string that already fills whole bytes gets one
    // more byte, 0x80, for the stop bit.
    bits += '1';
    while (bits.size() % 8) bits += '0';
    std::vector<std::uint8_t> bytes;
    for (std::size_t at = 0; at < bits.size(); at += 8)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(bits.substr(at, 8), nullptr, 2)));
    return bytes;
}

// A High-profile SPS of 320 x 240 whose first scaling list starts with a delta of 2^31 - 1 (no
// encoder writes one past -128..127): the list is read with wrapping arithmetic, not past int's
// range, and the picture size behind it still comes out.
TEST(AvcParameterSets, AScalingListDeltaOfAnySizeIsReadWithoutOverflow) {
    // Exp-Golomb: 31 zeros, a one and 31 suffix bits worth 2^31 - 2 make code (2^31 - 1) + (2^31 -
    // 2) = 2^32 - 3. An odd code k stands for +(k + 1) / 2, here 2^31 - 1.
    const std::string huge_delta = std::string(31, '0') + "1" + std::string(30, '1') + "0";  // se 2^31-1
    std::vector<std::uint8_t> sps = {0x67};
    // Behind the large delta, 15 ones are zero deltas for the rest of the 16-entry list, and 7
    // zeros mark the other lists absent. 000010100 is code 19, so 20 macroblocks or 320 pixels
    // across; 0001111 is code 14, so 15 macroblocks or 240 pixels down.
    const std::vector<std::uint8_t> rest =
        from_bits("01100100" + std::string(16, '0') + "1" + "010" + "1" + "1" + "0" + "1" + "1" + huge_delta +
                  std::string(15, '1') + std::string(7, '0') + "1" + "011" + "1" + "0" + "000010100" +
                  "0001111" + "1" + "1" + "0");
    sps.insert(sps.end(), rest.begin(), rest.end());
    EXPECT_EQ(sps_picture_size(sps.data(), sps.size()), 320u << 16 | 240u);
}

TEST_F(FfmpegFixtures, MjpegDecodesToI420WithinASmallErrorAndRefusesAnotherSize) {
    constexpr int width = 320, height = 240;
    struct Case {
        const char* jpeg_format;
        const char* reference_format;
        double max_error;
    };
    // 4:2:0 JPEGs are copied; 4:4:4 ones go through the scaler (full to studio range).
    for (const Case c : {Case{"yuvj420p", "yuvj420p", 3.0}, Case{"yuvj444p", "yuv420p", 4.0}}) {
        SCOPED_TRACE(c.jpeg_format);
        const std::vector<std::uint8_t> jpeg =
            make(std::string("pattern-") + c.jpeg_format + ".jpg",
                 {"-f", "lavfi", "-i", "testsrc=size=320x240", "-frames:v", "1", "-pix_fmt", c.jpeg_format,
                  "-q:v", "2", "-f", "mjpeg"});
        // The reference has to use the range the decoder puts out, or the levels would differ even
        // for a perfect decode.
        const std::vector<std::uint8_t> reference = pattern(width, height, 1, c.reference_format);
        std::unique_ptr<mjpeg_context> context(create_mjpeg_context());
        ASSERT_NE(context, nullptr);
        std::vector<std::uint8_t> out(width * height * 3 / 2);
        const i420_planes planes{out.data(), out.data() + width * height,
                                 out.data() + width * height * 5 / 4};
        // The planes have room for 320 x 240, so a larger requested size has to be refused rather
        // than written.
        EXPECT_FALSE(
            decode_mjpeg_to_i420(context.get(), jpeg.data(), std::int32_t(jpeg.size()), planes, 640, 480));
        for (int round = 0; round < 2; ++round) {  // the second reuses the scaler
            ASSERT_TRUE(decode_mjpeg_to_i420(context.get(), jpeg.data(), std::int32_t(jpeg.size()), planes,
                                             width, height));
            EXPECT_LT(mean_error(out.data(), reference.data(), width * height), c.max_error);
            // U and V lie one behind the other in both buffers, so a single run of width * height
            // / 2 bytes covers both.
            EXPECT_LT(mean_error(out.data() + width * height, reference.data() + width * height,
                                 width * height / 2),
                      c.max_error);
        }
        // The first 100 bytes of the JPEG are not a whole picture, and the call has to report
        // that.
        EXPECT_FALSE(decode_mjpeg_to_i420(context.get(), jpeg.data(), 100, planes, width, height));
    }
}

TEST(RgbToI420, TakesChromaFromTheOddPixelAndFlipsBottomUpImages) {
    // B, G, R(, x). Rows in memory: bottom-up, so memory row 0 is the picture's last row.
    const std::uint8_t white[] = {255, 255, 255}, red[] = {0, 0, 255}, black[] = {0, 0, 0},
                       blue[] = {255, 0, 0};
    auto image = [](int bits, std::initializer_list<const std::uint8_t*> pixels) {
        // Rows are padded to a multiple of 4 bytes. Two 24-bit pixels take 6 bytes and get a pitch
        // of (48 + 31) / 32 * 4 = 8; two 32-bit pixels fill 8 exactly.
        const std::size_t pitch = (std::size_t(bits) * 2 + 31) / 32 * 4;
        // The filler stays in the row padding and in the fourth byte of 32-bit pixels, so a
        // conversion that takes those for colour misses the expected values.
        std::vector<std::uint8_t> data(pitch * 2, 0xEE);
        int i = 0;
        for (const std::uint8_t* p : pixels) {
            std::copy(p, p + 3,
                      data.begin() + std::ptrdiff_t((i / 2) * pitch + (i % 2) * std::size_t(bits / 8)));
            ++i;
        }
        return data;
    };
    for (int bits : {32, 24}) {
        SCOPED_TRACE(bits);
        std::uint8_t y[4] = {}, u = 0, v = 0;
        // White and red come first in memory but belong to the lower output row, hence the order
        // 16, 41 (black, blue), 235, 82 (white, red) below.
        const std::vector<std::uint8_t> bottom_up = image(bits, {white, red, black, blue});
        ASSERT_TRUE(avcodec_factory()->rgb_to_i420(bottom_up.data(), bits, 2u << 16 | 2u, y, &u, &v, true));
        EXPECT_EQ(std::vector<int>(y, y + 4), (std::vector<int>{16, 41, 235, 82}));
        // With the integer BT.601 formulas, U is ((-38 * 255 + 128) >> 8) + 128 = 90 and V is
        // ((112 * 255 + 128) >> 8) + 128 = 240. An average of the four pixels would give other
        // values.
        EXPECT_EQ(u, 90);  // red, output row 1, column 1
        EXPECT_EQ(v, 240);
        // The same picture with its rows stored the other way round; without the flip it must give
        // identical planes.
        const std::vector<std::uint8_t> top_down = image(bits, {black, blue, white, red});
        ASSERT_TRUE(rgb_to_i420(top_down.data(), bits, 2u << 16 | 2u, y, &u, &v, false));
        EXPECT_EQ(std::vector<int>(y, y + 4), (std::vector<int>{16, 41, 235, 82}));
        EXPECT_EQ(u, 90);
        EXPECT_EQ(v, 240);
    }
    std::uint8_t y[4], u, v;
    EXPECT_FALSE(rgb_to_i420(y, 16, 2u << 16 | 2u, y, &u, &v, false));
}

}  // namespace
}  // namespace qelconf
