#include "meeting_engine/image_player.h"

#include <QImage>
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

class ImagePlayer : public ::testing::Test {
protected:
    void SetUp() override {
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
        player_->release();
        set_trace_sink(nullptr, nullptr);
        fs::remove_all(folder_);
    }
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
    png.setPixelColor(99, 49, QColor(200, 100, 50));
    ASSERT_TRUE(player_->load(save(png, "a.png").c_str()));
    ASSERT_EQ(job_->get_frame(&frame), 1);
    EXPECT_EQ(frame.kind, render_kind_rgb32);
    EXPECT_EQ(frame.rgb.size, 0x00640032u);
    EXPECT_EQ(frame.rgb.timestamp, 1u);
    // B, G, R, A; the last of the 20000 bytes is the bottom-right pixel's alpha.
    EXPECT_EQ(frame.rgb.pixels[0], 30);
    EXPECT_EQ(frame.rgb.pixels[2], 10);
    EXPECT_EQ(frame.rgb.pixels[19996], 50);
    EXPECT_EQ(frame.rgb.pixels[19998], 200);
    EXPECT_EQ(frame.rgb.pixels[19999], 255);

    // Another format of another size replaces it; odd widths keep their rows unpadded.
    QImage bmp(33, 17, QImage::Format_RGB32);
    bmp.fill(Qt::white);
    ASSERT_TRUE(player_->load(save(bmp, "b.bmp").c_str()));
    ASSERT_EQ(job_->get_frame(&frame), 1);
    EXPECT_EQ(frame.rgb.size, (33u << 16) | 17u);
    EXPECT_EQ(frame.rgb.pixels[33 * 17 * 4 - 4], 255);
}

TEST_F(ImagePlayer, AFileItCannotReadLeavesNoPictureAndATrace) {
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
        traces_.clear();
        const std::string path = folder_ + "/" + c.name;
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

TEST_F(ImagePlayer, IsDrawnByARenderer) {
    QImage png(64, 48, QImage::Format_RGB32);
    png.fill(QColor(240, 120, 0));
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
    config->set_renderer(nullptr);
    renderer->release();
}

}  // namespace
}  // namespace qelconf
