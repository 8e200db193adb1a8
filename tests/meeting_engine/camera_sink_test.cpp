/*
 * Feeds camera pictures straight into CSinkPin and checks the I420 pictures that reach its
 * callback. Source bytes are generated for each format and converted twice, by the pin and by
 * libswscale, and the results may differ by at most 1; for MJPG, ffmpeg supplies the reference.
 * Other tests cover row distances, refused formats, short buffers, the picture rate and the life
 * of pooled pictures. A pin must be configured before it receives anything, and the times it gets
 * count in units of 100 ns.
 */
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "meeting_engine/camera_sink.h"
#include "meeting_engine/pixel_converters.h"
#include "peers/run_tool.h"

namespace qelconf {
namespace {

// Keeps every picture it is given (with its own reference).
class KeepingCallback : public if_camera::Callback {
public:
    ~KeepingCallback() {
        // Gives back the reference taken for each picture in on_frame. A test that releases one
        // earlier must also take it out of the list, or it would be released twice here.
        for (if_media_sample* picture : pictures) picture->release();
    }
    void on_frame(if_camera* source, if_media_sample* picture) override {
        sources.push_back(source);
        picture->add_ref();
        pictures.push_back(picture);
    }
    std::vector<if_camera*> sources;
    std::vector<if_media_sample*> pictures;
};

// A smooth picture, so that any sensible chroma filter agrees with a plain average within 1.
std::uint8_t smooth(int x, int y, int channel) {
    // The values stay between 38 and 218, so nothing is cut off by the cast. Each channel has its
    // own wavelengths, so swapped channels show up as differences.
    return static_cast<std::uint8_t>(128 + 90 * std::sin(x / (23.0 + channel * 7)) *
                                               std::cos(y / (19.0 + channel * 5)));
}

struct SwsFormat {
    std::uint32_t subtype;
    AVPixelFormat format;
    const char* name;
};

// The source bytes of one picture, filled the way the format lays them out.
std::vector<std::uint8_t> make_source(std::uint32_t subtype, int width, int height) {
    // The size comes from the code under test, so any padding it counts at the ends of rows is
    // part of the buffer.
    std::vector<std::uint8_t> bytes(source_bytes_needed(subtype, width, height));
    // A general fill at two bytes per pixel: byte 5 is channel 1 of pixel 2. The branches below
    // overwrite what RGB and the planar formats need differently.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Packed and RGB layouts: channel by byte position; planes: position inside the plane.
        const int channel = static_cast<int>(i % 4 == 0 ? 0 : i % 4);
        const std::size_t pixel = i / 2;
        bytes[i] = smooth(static_cast<int>(pixel % static_cast<std::size_t>(width)),
                          static_cast<int>(pixel / static_cast<std::size_t>(width)), channel);
    }
    if (subtype == camera_rgb32 || subtype == camera_rgb24) {
        // Blocks of 2 x 2 equal pixels: our converter takes one pixel's colour, the scaler averages.
        const int step = subtype == camera_rgb32 ? 4 : 3;
        // Dividing the whole size by the height gives the distance between rows including padding,
        // which width x step would miss.
        const std::size_t row = bytes.size() / static_cast<std::size_t>(height);
        for (int y = 0; y < height; ++y) {
            // Clearing the lowest bit gives pixels 2 and 3 of rows 2 and 3 the same colour, so
            // picking one pixel and averaging four lead to the same chroma.
            for (int x = 0; x < width; ++x) {
                for (int c = 0; c < 3; ++c)
                    bytes[row * y + static_cast<std::size_t>(x) * step + c] = smooth(x & ~1, y & ~1, c);
            }
        }
    }
    // Only the luma plane is written again. The chroma planes keep the general fill, which is
    // enough because their samples are already at I420's resolution.
    if (subtype == camera_i420 || subtype == camera_yv12 || subtype == camera_nv12) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) bytes[static_cast<std::size_t>(y) * width + x] = smooth(x, y, 0);
        }
    }
    return bytes;
}

// What libswscale makes of the same bytes (chroma planes width (w + 1) / 2).
std::vector<std::uint8_t> sws_reference(std::uint32_t subtype, AVPixelFormat format,
                                        const std::vector<std::uint8_t>& source, int width, int height) {
    // The scaler rounds chroma sizes up: a width of 641 gives 321 columns here, where our
    // converter makes 320.
    const int cw = (width + 1) / 2, ch = (height + 1) / 2;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height +
                                  2 * static_cast<std::size_t>(cw) * ch);
    const std::uint8_t* in[4] = {source.data(), nullptr, nullptr, nullptr};
    int in_stride[4] = {0, 0, 0, 0};
    const std::size_t luma = static_cast<std::size_t>(width) * height;
    switch (subtype) {
        case camera_i420:
        case camera_yv12:
            in[1] = source.data() + luma;
            in[2] = in[1] + static_cast<std::size_t>(width / 2) * (height / 2);
            // YV12 stores V before U, the scaler expects U first.
            if (subtype == camera_yv12) std::swap(in[1], in[2]);
            in_stride[0] = width;
            in_stride[1] = in_stride[2] = width / 2;
            break;
        case camera_nv12:
            in[1] = source.data() + luma;
            in_stride[0] = width;
            // U and V alternate in one plane, so a row holds two bytes for each pair of pixels.
            in_stride[1] = 2 * ((width + 1) / 2);
            break;
        case camera_rgb32:
        case camera_rgb24: {
            // Bottom-up: start at the last row and walk back.
            const int row = static_cast<int>(source.size() / static_cast<std::size_t>(height));
            in[0] = source.data() + static_cast<std::size_t>(row) * (height - 1);
            // A negative stride makes the scaler read the rows upwards, which turns the picture
            // the right way round.
            in_stride[0] = -row;
            break;
        }
        default:
            // Packed formats store whole pairs of pixels, so a width of 641 is padded to 642
            // pixels, or 1284 bytes.
            in_stride[0] = 2 * ((width + 1) & ~1);
    }
    SwsContext* sws =
        sws_getContext(width, height, format, width, height, AV_PIX_FMT_YUV420P,
                       SWS_AREA | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
    std::uint8_t* planes[4] = {out.data(), out.data() + luma,
                               out.data() + luma + static_cast<std::size_t>(cw) * ch, nullptr};
    const int strides[4] = {width, cw, cw, 0};
    // The return value is the number of rows written, so anything but the full height means a
    // failed conversion.
    EXPECT_EQ(sws_scale(sws, in, in_stride, 0, height, planes, strides), height);
    sws_freeContext(sws);
    return out;
}

// Largest difference between our I420 (chroma stride w / 2) and the reference (stride (w + 1) / 2).
int largest_difference(const std::uint8_t* ours, const std::vector<std::uint8_t>& reference, int width,
                       int height) {
    int worst = 0;
    const std::size_t luma = static_cast<std::size_t>(width) * height;
    for (std::size_t i = 0; i < luma; ++i) worst = std::max(worst, std::abs(ours[i] - reference[i]));
    // The two pictures have different chroma strides when the width is odd. Each is walked with
    // its own, and the reference's extra column is left out because ours has no counterpart.
    const int cw = width / 2, rcw = (width + 1) / 2, rch = (height + 1) / 2;
    for (int plane = 0; plane < 2; ++plane) {
        const std::uint8_t* a = ours + luma + static_cast<std::size_t>(plane) * cw * (height / 2);
        const std::uint8_t* b = reference.data() + luma + static_cast<std::size_t>(plane) * rcw * rch;
        for (int r = 0; r < height / 2; ++r) {
            for (int c = 0; c < cw; ++c) worst = std::max(worst, std::abs(a[r * cw + c] - b[r * rcw + c]));
        }
    }
    return worst;
}

TEST(CameraSink, ConvertsEveryUncompressedFormatAsTheScalerDoes) {
    // Width 641 tests the half pair at the end of a YUY2 row. Width 322 gives RGB24 rows of 966
    // bytes of pixels, which is not a multiple of four.
    const struct {
        SwsFormat format;
        int width, height;
    } cases[] = {
        {{camera_i420, AV_PIX_FMT_YUV420P, "I420"}, 320, 240},
        {{camera_yv12, AV_PIX_FMT_YUV420P, "YV12"}, 320, 240},
        {{camera_nv12, AV_PIX_FMT_NV12, "NV12"}, 640, 360},
        {{camera_yuy2, AV_PIX_FMT_YUYV422, "YUY2"}, 641, 240},
        {{camera_yuy2, AV_PIX_FMT_YUYV422, "YUY2"}, 320, 240},
        {{camera_uyvy, AV_PIX_FMT_UYVY422, "UYVY"}, 320, 240},
        {{camera_yvyu, AV_PIX_FMT_YVYU422, "YVYU"}, 320, 240},
        {{camera_rgb32, AV_PIX_FMT_BGR0, "RGB32"}, 320, 240},
        {{camera_rgb24, AV_PIX_FMT_BGR24, "RGB24"}, 322, 240},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format.name + std::string(" ") + std::to_string(c.width));
        const std::vector<std::uint8_t> source = make_source(c.format.subtype, c.width, c.height);
        KeepingCallback callback;
        CSinkPin pin;
        ASSERT_TRUE(pin.configure(c.format.subtype, c.width, c.height, &callback, nullptr));
        pin.receive(source.data(), source.size(), 0);
        ASSERT_EQ(callback.pictures.size(), 1u);
        const if_media_sample* picture = callback.pictures[0];
        // Chroma is counted as half the luma rows at full width. At 641 x 240 that is 76920 bytes,
        // of which the two planes of 320 x 120 fill 76800.
        ASSERT_EQ(picture->size(), static_cast<unsigned>(c.width * (c.height + c.height / 2)));
        EXPECT_LE(
            largest_difference(picture->data(),
                               sws_reference(c.format.subtype, c.format.format, source, c.width, c.height),
                               c.width, c.height),
            1);
    }
}

TEST(CameraSink, PackedRowsAndNv12ChromaAreReadAtTheFormatsDistances) {
    // Width 641: rows of 1284 bytes, 320 pairs. A row sentinel at byte 1283 of row 0 must not be
    // taken for row 1's first byte.
    std::vector<std::uint8_t> yuy2(source_bytes_needed(camera_yuy2, 641, 2));
    ASSERT_EQ(yuy2.size(), 2u * 1284);
    // Row 0 is all 10 and row 1 all 200, so a value read from the wrong row is easy to tell.
    for (std::size_t i = 0; i < yuy2.size(); ++i) yuy2[i] = static_cast<std::uint8_t>(i < 1284 ? 10 : 200);
    // Two luma rows take 1282 bytes and the two chroma rows 640, so 1922 of these 1923 bytes are
    // used.
    std::vector<std::uint8_t> out(641 * 3);
    const i420_planes planes{out.data(), out.data() + 641 * 2, out.data() + 641 * 2 + 320};
    find_pixel_converter(camera_yuy2)(yuy2.data(), 641, 2, planes);
    EXPECT_EQ(out[640], 10);
    EXPECT_EQ(out[641], 200);
    EXPECT_EQ(planes.u[319], 105);  // (10 + 200 + 1) / 2

    // NV12 of width 640: chroma rows 640 bytes apart.
    std::vector<std::uint8_t> nv12(source_bytes_needed(camera_nv12, 640, 4), 0);
    ASSERT_EQ(nv12.size(), 640u * 4 + 2 * 640);
    nv12[640 * 4 + 640] = 77;      // U of row 1, pair 0
    nv12[640 * 4 + 640 + 1] = 88;  // V of row 1, pair 0
    std::vector<std::uint8_t> nv_out(640 * 6);
    const i420_planes nv_planes{nv_out.data(), nv_out.data() + 640 * 4, nv_out.data() + 640 * 4 + 320 * 2};
    find_pixel_converter(camera_nv12)(nv12.data(), 640, 4, nv_planes);
    // Index 320 is the start of the second chroma row. With a wrong row distance the converter
    // would find the zeros around the two marked bytes.
    EXPECT_EQ(nv_planes.u[320], 77);
    EXPECT_EQ(nv_planes.v[320], 88);
}

TEST(CameraSink, AcceptsOnlyTheConfiguredFormatAndSize) {
    CSinkPin pin;
    KeepingCallback callback;
    // An unknown subtype is refused, and the same pin can still be configured properly afterwards.
    EXPECT_FALSE(pin.configure(0x41424344, 640, 480, &callback, nullptr));
    ASSERT_TRUE(pin.configure(camera_yuy2, 640, 480, &callback, nullptr));
    // Each refused type differs from the configured one in a single property: height, width or
    // subtype.
    const struct {
        camera_media_type type;
        bool accepted;
    } cases[] = {
        {{camera_yuy2, 640, 480}, true},  {{camera_yuy2, 640, 360}, false}, {{camera_yuy2, 1280, 480}, false},
        {{camera_nv12, 640, 480}, false}, {{camera_mjpg, 640, 480}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(pin.check_media_type(&c.type), c.accepted);
    EXPECT_FALSE(pin.check_media_type(nullptr));
}

TEST(CameraSink, ShortBuffersAreDroppedAndCountedNeverRead) {
    struct {
        std::uint32_t subtype;
        const char* name;
    } formats[] = {
        {camera_i420, "I420"}, {camera_nv12, "NV12"}, {camera_yuy2, "YUY2"}, {camera_rgb24, "RGB24"}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.name);
        CSinkPin pin;
        KeepingCallback callback;
        ASSERT_TRUE(pin.configure(f.subtype, 64, 48, &callback, nullptr));
        const std::size_t needed = source_bytes_needed(f.subtype, 64, 48);
        // An allocation of exactly the short size, so AddressSanitizer sees any read past it.
        auto* bytes = static_cast<std::uint8_t*>(std::calloc(needed - 1, 1));
        pin.receive(bytes, needed - 1, 0);
        std::free(bytes);
        EXPECT_TRUE(callback.pictures.empty());
        EXPECT_EQ(pin.short_pictures(), 1u);
    }
}

TEST(CameraSink, PassesAboutThirtyOnePicturesASecondAndResynchronisesAfterAJump) {
    CSinkPin pin;
    KeepingCallback callback;
    if_camera* camera = reinterpret_cast<if_camera*>(&callback);  // only compared
    ASSERT_TRUE(pin.configure(camera_i420, 16, 16, &callback, camera));
    const std::vector<std::uint8_t> picture(source_bytes_needed(camera_i420, 16, 16), 50);
    // 60 a second for 2 s, starting at 10 s.
    const std::int64_t start = 100'000'000;
    // 166667 units are 16.67 ms, so 120 pictures last two seconds. About every second one may
    // pass, which gives the 60 to 64 checked below.
    for (int i = 0; i < 120; ++i) pin.receive(picture.data(), picture.size(), start + i * 166'667);
    EXPECT_GE(callback.pictures.size(), 60u);
    EXPECT_LE(callback.pictures.size(), 64u);
    EXPECT_EQ(callback.sources.front(), camera);
    // The pin turns its 100 ns units into milliseconds: 100000000 / 10000 = 10000.
    EXPECT_EQ(callback.pictures.front()->timestamp(), 10'000u);
    // The source restarts its clock at 0: the first picture after the jump passes.
    const std::size_t before = callback.pictures.size();
    // The last picture came at about 11.98 s. A limiter that only waited for the next due time
    // would block everything for some 12 seconds after the clock went back to 0.
    pin.receive(picture.data(), picture.size(), 0);
    ASSERT_EQ(callback.pictures.size(), before + 1);
    EXPECT_EQ(callback.pictures.back()->timestamp(), 0u);
}

TEST(CameraSink, PicturesComeFromAPoolOfTwoAndOutliveThePin) {
    const std::vector<std::uint8_t> source(source_bytes_needed(camera_i420, 32, 32), 9);
    KeepingCallback keeper;
    {
        CSinkPin pin;
        ASSERT_TRUE(pin.configure(camera_i420, 32, 32, &keeper, nullptr));
        // 400000 units are 40 ms, slow enough for the rate limit to let each picture through. The
        // third must arrive although the callback still holds the first two.
        for (int i = 0; i < 3; ++i) pin.receive(source.data(), source.size(), i * 400'000);
        ASSERT_EQ(keeper.pictures.size(), 3u);
        EXPECT_NE(keeper.pictures[0], keeper.pictures[1]);
        // Two given back are reused; the next ones come from the pool.
        const if_media_sample* first = keeper.pictures[0];
        keeper.pictures[0]->release();
        // Taken out of the list so that the callback does not release the same reference again.
        keeper.pictures.erase(keeper.pictures.begin());
        pin.receive(source.data(), source.size(), 4 * 400'000);
        EXPECT_EQ(keeper.pictures.back(), first);
        video_format format{};
        // The attribute call returns the number of bytes it copied, here the full 16 of a
        // video_format.
        ASSERT_EQ(keeper.pictures.back()->get_attribute(attribute_video_format, &format, sizeof format), 16u);
        EXPECT_EQ(format.fourcc, fourcc_i420);
        EXPECT_EQ(format.width, 32u);
        EXPECT_EQ(format.height, 32u);
    }
    // The pin is gone; the kept pictures still read (AddressSanitizer) and release last.
    EXPECT_EQ(keeper.pictures.back()->data()[0], 9);
}

TEST(CameraSink, DecodesMjpegAsFfmpegDoes) {
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the X
    // characters.
    char pattern[] = "/tmp/qelconf-mjpg-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    ASSERT_TRUE(peers::run_tool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x240",
                                 "-frames:v", "1", "-pix_fmt", "yuvj420p", "-f", "mjpeg", folder + "/p.jpg"},
                                folder + "/log"));
    ASSERT_TRUE(peers::run_tool({"ffmpeg", "-v", "error", "-y", "-i", folder + "/p.jpg", "-pix_fmt",
                                 "yuvj420p", "-f", "rawvideo", folder + "/p.yuv"},
                                folder + "/log"));
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<std::uint8_t>{std::istreambuf_iterator<char>(in), {}};
    };
    const std::vector<std::uint8_t> jpeg = read(folder + "/p.jpg");
    const std::vector<std::uint8_t> raw = read(folder + "/p.yuv");
    // Both files are in memory by now, so the folder goes before a failing check can end the test.
    std::filesystem::remove_all(folder);
    // One byte of luma per pixel and half as much chroma: 320 x 240 x 3 / 2 = 115200. A shorter
    // file would let the comparison run past its end.
    ASSERT_EQ(raw.size(), 320u * 240 * 3 / 2);
    CSinkPin pin;
    KeepingCallback callback;
    ASSERT_TRUE(pin.configure(camera_mjpg, 320, 240, &callback, nullptr));
    pin.receive(jpeg.data(), jpeg.size(), 0);
    ASSERT_EQ(callback.pictures.size(), 1u);
    // With an even width both chroma strides are 160, so the helper written for the scaler's
    // layout fits ffmpeg's output too. A difference of 1 leaves room for rounding in the two
    // decoders.
    EXPECT_LE(largest_difference(callback.pictures[0]->data(), raw, 320, 240), 1);
}

}  // namespace
}  // namespace qelconf
