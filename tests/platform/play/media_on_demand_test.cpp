// The video coders' libraries are mapped by the first call of one of their functions, in a process
// of its own (nothing else of the test maps them), and work as when linked.
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}
#include <wels/codec_api.h>

#include "winport/library_on_demand.h"

namespace {

// Looks the name up in the kernel's list of this process's mappings, read afresh on each call, so
// the answer holds for that moment. The slash in front ties the match to the start of a file name,
// and whatever follows `.so` in the real name does not matter.
bool mapped(const std::string& name_start) {
    std::ifstream maps("/proc/self/maps");
    std::ostringstream text;
    text << maps.rdbuf();
    return text.str().find("/" + name_start) != std::string::npos;
}

TEST(MediaOnDemand, EachLibraryIsMappedByItsFirstCallAndWorks) {
    // These have to hold before anything else is worth checking: with a library already mapped,
    // the later checks would not show which call mapped it.
    ASSERT_FALSE(mapped("libavcodec.so")) << "the test mapped FFmpeg before the first call";
    ASSERT_FALSE(mapped("libavutil.so"));
    ASSERT_FALSE(mapped("libswscale.so"));
    ASSERT_FALSE(mapped("libopenh264.so"));

    const AVCodec* decoder = avcodec_find_decoder(AV_CODEC_ID_H264);
    ASSERT_NE(decoder, nullptr);
    EXPECT_TRUE(mapped("libavcodec.so"));
    AVCodecContext* context = avcodec_alloc_context3(decoder);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(avcodec_open2(context, decoder, nullptr), 0);
    avcodec_free_context(&context);
    // avcodec_free_context takes the pointer's address and clears it.
    EXPECT_EQ(context, nullptr);

    // Decoding must not have brought in the scaler. libavutil is not asked about here, since
    // libavcodec itself depends on it.
    EXPECT_FALSE(mapped("libswscale.so"));
    AVFrame* frame = av_frame_alloc();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(mapped("libavutil.so"));
    // av_frame_get_buffer sizes the planes from these three fields, so they are set before it is
    // called.
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = 64;
    frame->height = 48;
    EXPECT_EQ(av_frame_get_buffer(frame, 0), 0);
    SwsContext* scaler =
        sws_getContext(64, 48, AV_PIX_FMT_YUV420P, 32, 24, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    ASSERT_NE(scaler, nullptr);
    EXPECT_TRUE(mapped("libswscale.so"));
    // 32 x 24 pixels of four BGRA bytes, in rows of 128 bytes without padding. sws_scale returns
    // the number of rows it wrote, hence the 24 below.
    uint8_t picture[32 * 24 * 4];
    uint8_t* const rows[] = {picture};
    const int strides[] = {32 * 4};
    EXPECT_EQ(sws_scale(scaler, frame->data, frame->linesize, 0, 48, rows, strides), 24);
    sws_freeContext(scaler);
    av_frame_free(&frame);

    EXPECT_FALSE(mapped("libopenh264.so"));
    ISVCEncoder* encoder = nullptr;
    EXPECT_EQ(WelsCreateSVCEncoder(&encoder), 0);
    ASSERT_NE(encoder, nullptr);
    EXPECT_TRUE(mapped("libopenh264.so"));
    WelsDestroySVCEncoder(encoder);
}

TEST(LibraryOnDemand, ALibraryThatCannotBeMappedOrANameItLacksGivesNoFunction) {
    winport::library_on_demand missing("libqel_no_such_library.so.0");
    EXPECT_EQ(missing.symbol("anything"), nullptr);
    EXPECT_EQ(missing.symbol("anything"), nullptr) << "asked again, still none";
    // A library that does load, so that a null result for the second name comes from the lookup
    // and not from the loading.
    winport::library_on_demand present("libm.so.6");
    EXPECT_NE(present.symbol("cos"), nullptr);
    EXPECT_EQ(present.symbol("qel_no_such_function"), nullptr);
}

}  // namespace
