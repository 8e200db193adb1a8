/*
 * Feeds an image player with picture files made in a temporary folder and checks what comes out,
 * both as raw frames and as colours in a window. load decodes a file or refuses it, get_frame then
 * tells whether a picture is held, and the captured trace text tells why a load failed. A failed
 * load also drops the picture loaded before it. The fixture installs its trace sink before the
 * player exists and removes it after the player is released.
 */
#include "meeting_engine/image_player.h"

#include <QImage>
#include <QImageReader>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "meeting_engine/trace.h"
#include "render_window.h"

namespace qelconf {
namespace {

namespace fs = std::filesystem;

// `job_` is the player's own render config seen through another type: it is not released
// separately and is used only while `player_` lives.
class ImagePlayer : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/qelconf-image-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        set_trace_sink([](void* context,
                          const char* text) { static_cast<ImagePlayer*>(context)->traces_.push_back(text); },
                       this);
        player_ = new_image_player();
        job_ = dynamic_cast<if_video_renderer::JOB*>(player_->render_config());
        ASSERT_NE(job_, nullptr);
    }
    void TearDown() override {
        // The player goes first, so a trace it makes while being released still finds the sink and
        // this fixture.
        player_->release();
        set_trace_sink(nullptr, nullptr);
        fs::remove_all(folder_);
    }
    // Qt picks the file format from the name's extension. The check is an EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    std::wstring save(const QImage& image, const std::string& name) {
        const std::string path = folder_ + "/" + name;
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return fs::path(path).wstring();
    }

    std::string folder_;
    std::vector<std::string> traces_;
    if_image_player* player_ = nullptr;
    if_video_renderer::JOB* job_ = nullptr;
};

TEST_F(ImagePlayer, HandsOutTheLoadedPictureAsThirtyTwoBitPixels) {
    render_frame frame{};
    EXPECT_EQ(job_->get_frame(&frame), 0);

    QImage png(100, 50, QImage::Format_RGB32);
    png.fill(QColor(10, 20, 30));
    // One odd pixel in the last corner shows row order, column order and channel order together.
    png.setPixelColor(99, 49, QColor(200, 100, 50));
    ASSERT_TRUE(player_->load(save(png, "a.png").c_str()));
    ASSERT_EQ(job_->get_frame(&frame), 1);
    EXPECT_EQ(frame.kind, render_kind_rgb32);
    // Width is in the upper 16 bits and height in the lower: 100 is 0x64, 50 is 0x32.
    EXPECT_EQ(frame.rgb.size, 0x00640032u);
    EXPECT_EQ(frame.rgb.timestamp, 1u);
    // B, G, R, A; the last of the 20000 bytes is the bottom-right pixel's alpha.
    EXPECT_EQ(frame.rgb.pixels[0], 30);
    EXPECT_EQ(frame.rgb.pixels[2], 10);
    // Pixel (99, 49) starts at byte (49 * 100 + 99) * 4 = 19996 with its blue, 50; its red, 200,
    // is two bytes on.
    EXPECT_EQ(frame.rgb.pixels[19996], 50);
    EXPECT_EQ(frame.rgb.pixels[19998], 200);
    EXPECT_EQ(frame.rgb.pixels[19999], 255);

    // Another format of another size replaces it; odd widths keep their rows unpadded.
    QImage bmp(33, 17, QImage::Format_RGB32);
    bmp.fill(Qt::white);
    ASSERT_TRUE(player_->load(save(bmp, "b.bmp").c_str()));
    ASSERT_EQ(job_->get_frame(&frame), 1);
    EXPECT_EQ(frame.rgb.size, (33u << 16) | 17u);
    // 33 * 17 * 4 is 2244 bytes, so the last pixel starts at 2240.
    EXPECT_EQ(frame.rgb.pixels[33 * 17 * 4 - 4], 255);
}

TEST_F(ImagePlayer, AFileItCannotReadLeavesNoPictureAndATrace) {
    // The number in the trace separates the causes: 10 for a file that is not there, 13 for one
    // that starts with the PNG signature but does not decode.
    const struct {
        std::string name;
        std::string content;
        const char* trace;
    } cases[] = {
        {"missing.png", "", "bitmap.LockBits() error: 10\n"},
        {"broken.png", "\x89PNG\r\n\x1a\n not really", "bitmap.LockBits() error: 13\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One player serves both rows, so the first row's text would otherwise still be here.
        traces_.clear();
        const std::string path = folder_ + "/" + c.name;
        // Empty content means the file is never created.
        if (!c.content.empty()) {
            FILE* file = std::fopen(path.c_str(), "wb");
            std::fwrite(c.content.data(), 1, c.content.size(), file);
            std::fclose(file);
        }
        EXPECT_FALSE(player_->load(fs::path(path).wstring().c_str()));
        render_frame frame{};
        EXPECT_EQ(job_->get_frame(&frame), 0);
        EXPECT_EQ(traces_, std::vector<std::string>{c.trace});
    }
    EXPECT_FALSE(player_->load(nullptr));
}

// A BMP header announcing a picture of `width` x `height` at 24 bits, with no pixels after it.
std::string bmp_header(int32_t width, int32_t height) {
    // 54 bytes are the 14-byte file header and the 40-byte info header; fields not set below stay
    // zero.
    std::string bytes(54, '\0');
    // Writes the value low byte first, as BMP stores it: 9000 is 0x2328 and becomes 28 23 00 00.
    const auto put = [&](size_t at, uint32_t value, int count) {
        for (int i = 0; i < count; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, 54, 4);     // file size as the header tells it
    put(10, 54, 4);    // pixels start
    put(14, 40, 4);    // info header size
    put(18, static_cast<uint32_t>(width), 4);
    put(22, static_cast<uint32_t>(height), 4);
    put(26, 1, 2);     // planes
    put(28, 24, 2);    // bits per pixel
    return bytes;
}

// The player's bound is its own (256 MiB of pixels): a picture past Qt's process-wide default
// still loads, one past the bound is refused from its header, and the process-wide limit that
// every other image read of the client obeys is never changed.
TEST_F(ImagePlayer, KeepsItsOwnBoundAndLeavesTheProcessWideLimitAlone) {
    const int process_limit = QImageReader::allocationLimit();
    // The limit is in MiB, so the shift turns it into bytes. The picture needs 6000 * 6000 * 4 =
    // 144,000,000; with a higher limit the load would prove nothing.
    ASSERT_LT(int64_t{process_limit} << 20, int64_t{6000} * 6000 * 4) << "the picture below is past it";

    QImage large(6000, 6000, QImage::Format_RGB32);
    large.fill(QColor(0, 128, 255));
    ASSERT_TRUE(player_->load(save(large, "large.png").c_str()));
    // Frees the test's own copy, 144 MB, before going on.
    large = QImage();
    render_frame frame{};
    ASSERT_EQ(job_->get_frame(&frame), 1);
    EXPECT_EQ(frame.rgb.size, (6000u << 16) | 6000u);
    EXPECT_EQ(QImageReader::allocationLimit(), process_limit);

    traces_.clear();
    const std::string past = folder_ + "/past.bmp";
    FILE* file = std::fopen(past.c_str(), "wb");
    // At 4 bytes a pixel this is 288,000,000 bytes, past the bound of 268,435,456. At the file's
    // 24 bits it would be 216,000,000 and fit, so the bound counts the pixels handed out, not
    // those stored.
    const std::string header = bmp_header(9000, 8000);
    std::fwrite(header.data(), 1, header.size(), file);
    std::fclose(file);
    EXPECT_FALSE(player_->load(fs::path(past).wstring().c_str()));
    EXPECT_EQ(job_->get_frame(&frame), 0);
    EXPECT_EQ(traces_, std::vector<std::string>{"bitmap.LockBits() error: 11\n"});
    EXPECT_EQ(QImageReader::allocationLimit(), process_limit);
}

TEST_F(ImagePlayer, IsDrawnByARenderer) {
    QImage png(64, 48, QImage::Format_RGB32);
    png.fill(QColor(240, 120, 0));
    // JPEG is lossy, so the decoded colour may be slightly off the fill.
    ASSERT_TRUE(player_->load(save(png, "c.jpg").c_str()));
    test::RenderWindow window(320, 240);
    if_video_renderer* renderer = nullptr;
    ASSERT_EQ(new_video_renderer(window.GetHWND(), 0, &renderer), 1);
    if_video_render_config* config = player_->render_config();
    const RECT rect{0, 0, 320, 240};
    config->set_rect(&rect);
    config->set_renderer(renderer);
    // Fit mode 0 keeps 4:3 in the whole 4:3 window.
    EXPECT_TRUE(test::grab_shows(window, {10, 10, 310, 230}, QColor(240, 120, 0), 8));
    // The config lets go of the renderer before the test gives up the reference it got from
    // new_video_renderer.
    config->set_renderer(nullptr);
    renderer->release();
}

}  // namespace
}  // namespace qelconf
