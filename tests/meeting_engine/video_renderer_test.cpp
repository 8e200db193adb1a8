/*
 * Draws still two-colour pictures into real windows and checks the pixels grabbed from them, along
 * with the renderer's places, resizing and release. PatternProducer hands the renderer its frames
 * and lets a render_placement keep its rectangle, layer and fit mode. Drawing happens on the
 * renderer's own thread, so tests poll until a region shows the expected colour, or count passes
 * through PassCountingClock when nothing should appear. Producers and renderer point at each
 * other, which makes the order of their ending matter.
 */
#include "meeting_engine/video_renderer.h"

#include <atomic>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

#include "meeting_engine/render_placement.h"
#include "render_window.h"
#include "winport/clock.h"

namespace qelconf {
namespace {

using test::grab_shows;
using test::RenderWindow;
using UiLib::RECT;

// A producer of one still test picture: top half one colour, bottom half another, as 32-bit
// pixels or I420 planes.
class PatternProducer : public if_video_renderer::JOB, public if_video_render_config {
public:
    PatternProducer(std::uint32_t kind, int width, int height, QColor top, QColor bottom)
        : kind_(kind), width_(width), height_(height) {
        if (kind == render_kind_rgb32) {
            pixels_.resize(static_cast<std::size_t>(width) * height * 4);
            for (int y = 0; y < height; ++y) {
                const QColor c = y < height / 2 ? top : bottom;
                for (int x = 0; x < width; ++x) {
                    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width + x) * 4];
                    p[0] = static_cast<std::uint8_t>(c.blue());
                    p[1] = static_cast<std::uint8_t>(c.green());
                    p[2] = static_cast<std::uint8_t>(c.red());
                    p[3] = 0;
                }
            }
        } else {
            const std::size_t luma = static_cast<std::size_t>(width) * height;
            pixels_.resize(luma * 3 / 2);
            for (int y = 0; y < height; ++y) {
                const QColor c = y < height / 2 ? top : bottom;
                const int r = c.red(), g = c.green(), b = c.blue();
                // Integer BT.601 in studio range: black gives luma 16 and white 235.
                std::fill_n(&pixels_[static_cast<std::size_t>(y) * width], width,
                            static_cast<std::uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16));
                // One chroma row serves two picture rows and takes the colour of the even one. The
                // halves stay sharp in chroma if height / 2 is even, as with 64 rows, where the
                // colour changes at row 32.
                if (y % 2 == 0) {
                    const std::size_t at = static_cast<std::size_t>(y / 2) * (width / 2);
                    std::fill_n(&pixels_[luma + at], width / 2,
                                static_cast<std::uint8_t>(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128));
                    std::fill_n(&pixels_[luma + luma / 4 + at], width / 2,
                                static_cast<std::uint8_t>(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128));
                }
            }
        }
    }
    // The body runs before the members are destroyed, so the placement is left while pixels_, to
    // which get_frame() hands out pointers, still exists.
    ~PatternProducer() { placement.leave(this); }

    int get_frame(render_frame* out) override {
        const std::uint32_t size =
            static_cast<std::uint32_t>(width_) << 16 | static_cast<std::uint32_t>(height_);
        out->kind = kind_;
        if (kind_ == render_kind_rgb32) {
            // The frame points into pixels_ without copying; the constructor fills that vector and
            // nothing changes it later.
            out->rgb = {pixels_.data(), size, 1};
        } else {
            const std::size_t luma = static_cast<std::size_t>(width_) * height_;
            const auto half = static_cast<std::uint32_t>(width_ / 2);
            out->i420 = {pixels_.data(),
                         pixels_.data() + luma,
                         pixels_.data() + luma + luma / 4,
                         static_cast<std::uint32_t>(width_),
                         half,
                         half,
                         size,
                         1};
        }
        return 1;
    }
    void get_rect(RECT* out) override { placement.get_rect(out); }
    int get_layer() override { return placement.layer(); }
    int get_fit_mode() override { return placement.fit_mode(); }
    void on_renderer_gone(if_video_renderer* renderer) override {
        ++gone;
        placement.renderer_gone(renderer);
    }
    void set_renderer(if_video_renderer* renderer) override { placement.set_renderer(renderer, this); }
    void set_rect(const RECT* rect) override { placement.set_rect(rect); }
    void set_layer(int layer) override { placement.set_layer(layer); }
    void set_fit_mode(int mode) override { placement.set_fit_mode(mode); }

    render_placement placement;
    std::atomic<int> gone{0};

private:
    std::uint32_t kind_;
    int width_, height_;
    std::vector<std::uint8_t> pixels_;
};

// The system's time, counting the reads of threads other than the test's: the render thread reads
// it once a pass, so those reads count its passes.
class PassCountingClock : public winport::Clock {
public:
    wall_time wall_now() const override { return std::chrono::system_clock::now(); }
    steady_time steady_now() const override {
        // The test thread's own reads, for example while it waits, must not pass for render
        // passes.
        if (std::this_thread::get_id() != test_thread_) ++reads_;
        return std::chrono::steady_clock::now();
    }
    // Runs until `passes` whole passes began and ended after the call.
    bool wait_passes(int passes) const {
        const int from = reads_;
        // A pass may be under way when `from` is read, so one extra read is needed. For two passes
        // the wait ends at read from + 3: reads from + 1 and from + 2 began whole passes, and the
        // third shows that the second has ended.
        return uitest::pump_until([&] { return reads_ > from + passes; }, 5000);
    }

private:
    // Set by the thread that constructs the clock, so the object has to be made on the test's
    // thread.
    const std::thread::id test_thread_ = std::this_thread::get_id();
    mutable std::atomic<int> reads_{0};
};

// Owns a renderer for one test. Declared after the window and before the producers, it is released
// once the producers have ended and while the window still exists.
struct Renderer {
    explicit Renderer(RenderWindow& window) {
        EXPECT_EQ(new_video_renderer(window.GetHWND(), 0, &renderer), 1);
    }
    ~Renderer() {
        if (renderer) renderer->release();
    }
    if_video_renderer* renderer = nullptr;
};

// Attaches last, so rectangle, layer and fit mode are set before the renderer can ask for them.
void place(PatternProducer& producer, if_video_renderer* renderer, RECT rect, int layer, int fit) {
    producer.set_rect(&rect);
    producer.set_layer(layer);
    producer.set_fit_mode(fit);
    producer.set_renderer(renderer);
}

const QColor kRed(220, 30, 30), kBlue(30, 40, 220), kGreen(40, 200, 60), kYellow(230, 220, 40);

TEST(VideoRenderer, DrawsEachProducerInItsRectangleUpperLayerOnTop) {
    RenderWindow window(640, 360);
    Renderer r(window);
    r.renderer->set_back_color(0x000000);
    PatternProducer rgb(render_kind_rgb32, 64, 64, kRed, kBlue);
    PatternProducer yuv(render_kind_i420, 96, 64, kGreen, kYellow);
    // This picture changes colour at y = 120 and the next one at y = 230. They overlap in x 240 to
    // 320, y 120 to 220, where the lower half of this one (blue) meets the upper half of the other
    // (green). The probes keep some pixels away from these edges.
    place(rgb, r.renderer, {20, 20, 320, 220}, 2, 1);
    place(yuv, r.renderer, {240, 120, 600, 340}, 1, 1);
    // Each half of each picture lands in its half of the rectangle; the overlap shows the upper.
    EXPECT_TRUE(grab_shows(window, {30, 30, 310, 110}, kRed));
    EXPECT_TRUE(grab_shows(window, {30, 130, 230, 210}, kBlue));
    EXPECT_TRUE(grab_shows(window, {330, 125, 590, 220}, kGreen, 10));
    EXPECT_TRUE(grab_shows(window, {330, 240, 590, 330}, kYellow, 10));
    EXPECT_TRUE(grab_shows(window, {250, 130, 310, 210}, kBlue));
    EXPECT_TRUE(grab_shows(window, {0, 0, 640, 15}, Qt::black, 0));

    // Layers exchanged: the I420 picture now covers the overlap.
    rgb.set_layer(0);
    EXPECT_TRUE(grab_shows(window, {250, 130, 310, 210}, kGreen, 10));
    // A negative fit mode is never drawn but keeps its place.
    yuv.set_fit_mode(-1);
    EXPECT_TRUE(grab_shows(window, {330, 240, 590, 330}, Qt::black, 0));
    EXPECT_TRUE(grab_shows(window, {250, 130, 310, 210}, kBlue));
}

TEST(VideoRenderer, FitsPicturesByTheirAspectRatio) {
    // Fit 0 keeps the aspect ratio and centres, fit 1 fills the rectangle. 1280 x 720 in 400 x 400
    // gets a height of 400 * 720 / 1280 = 225 and a top of (400 - 225) / 2 = 87, so it ends at
    // 312. The rectangle reaching down to 900 is first cut to 80 rows, which gives a width of 142
    // and a left edge of 129. After clipping, a side of 16 pixels is still drawn and one of 15 is
    // not.
    const struct {
        RECT rect;
        std::uint32_t size;
        int fit;
        bool drawn;
        RECT where;
    } cases[] = {
        {{0, 0, 400, 400}, 1280u << 16 | 720, 0, true, {0, 87, 400, 312}},
        {{0, 0, 400, 400}, 1280u << 16 | 720, 1, true, {0, 0, 400, 400}},
        {{0, 0, 400, 400}, 720u << 16 | 1280, 0, true, {87, 0, 312, 400}},
        {{0, 0, 400, 400}, 1280u << 16 | 720, -1, false, {}},
        {{-50, -10, 300, 200}, 1u << 16 | 1, 0, true, {0, 0, 300, 200}},  // too small to fit: stretched
        {{0, 400, 400, 900}, 1280u << 16 | 720, 0, true, {129, 400, 271, 480}},  // clipped, then fitted
        {{600, 0, 700, 100}, 640u << 16 | 480, 1, true, {600, 0, 640, 100}},
        {{630, 0, 700, 100}, 640u << 16 | 480, 1, false, {}},  // 10 pixels left once clipped
        {{0, 0, 16, 16}, 640u << 16 | 480, 1, true, {0, 0, 16, 16}},
        {{0, 0, 15, 100}, 640u << 16 | 480, 1, false, {}},
    };
    for (const auto& c : cases) {
        RECT where{};
        EXPECT_EQ(fit_picture(c.rect, c.size, c.fit, 640, 480, &where), c.drawn)
            << c.rect.left << "," << c.fit;
        if (c.drawn) {
            EXPECT_EQ(where, c.where) << c.rect.left << "," << c.fit;
        }
    }
}

TEST(VideoRenderer, DrawsNothingIntoAClientFifteenPixelsWideAndFollowsAResize) {
    PassCountingClock counting;
    // Installed before the renderer exists and, by declaration order, removed after it is
    // released, so the render thread reads this clock throughout.
    winport::ScopedClock installed(counting);
    RenderWindow narrow(15, 200);
    Renderer r(narrow);
    PatternProducer rgb(render_kind_rgb32, 32, 32, kRed, kRed);
    place(rgb, r.renderer, {0, 0, 15, 200}, 0, 1);
    // Polling for a colour cannot prove that nothing is drawn; two whole passes give the renderer
    // its chance first.
    ASSERT_TRUE(counting.wait_passes(2));
    EXPECT_FALSE(test::region_is(uitest::grab(narrow), {0, 0, 15, 200}, kRed));

    // The window grows: buffer and surfaces are made again and drawing goes on at the new size.
    narrow.ResizeClient(320, 180);
    const RECT whole{0, 0, 320, 180};
    rgb.set_rect(&whole);
    EXPECT_TRUE(grab_shows(narrow, {0, 0, 320, 180}, kRed));
    narrow.ResizeClient(200, 100);
    const RECT half{0, 0, 100, 100};
    rgb.set_rect(&half);
    EXPECT_TRUE(grab_shows(narrow, {0, 0, 100, 100}, kRed));
    // The strip was red at the previous size, so black here shows that the old picture does not
    // linger.
    EXPECT_TRUE(grab_shows(narrow, {100, 0, 200, 100}, Qt::black, 0));
}

TEST(VideoRenderer, KeepsFiftyPlacesOnePerProducer) {
    RenderWindow window(100, 100);
    Renderer r(window);
    std::vector<std::unique_ptr<PatternProducer>> producers;
    for (int i = 0; i < 51; ++i)
        producers.push_back(std::make_unique<PatternProducer>(render_kind_rgb32, 16, 16, kRed, kRed));
    EXPECT_EQ(r.renderer->attach(nullptr), 0);
    EXPECT_EQ(r.renderer->attach(producers[0].get()), 1);
    EXPECT_EQ(r.renderer->attach(producers[0].get()), 1);  // the same place again
    // With producer 0 attached once despite its two calls, these 49 fill the 50 places, and the
    // next producer is refused.
    for (int i = 1; i < 50; ++i) EXPECT_EQ(r.renderer->attach(producers[i].get()), 1) << i;
    EXPECT_EQ(r.renderer->attach(producers[50].get()), 0);
    // A detached producer's place is freed on the next cycle and taken by the refused one.
    r.renderer->detach(producers[7].get());
    EXPECT_TRUE(uitest::pump_until([&] { return r.renderer->attach(producers[50].get()) == 1; }));
    // These were attached on the renderer directly, so their placements were not told of it; they
    // are detached by hand before the vector destroys them.
    for (auto& producer : producers) r.renderer->detach(producer.get());
}

TEST(VideoRenderer, ReleaseTellsEachPlacedProducerOnceAfterTheThreadEnded) {
    RenderWindow window(200, 200);
    PatternProducer first(render_kind_rgb32, 16, 16, kRed, kRed);
    PatternProducer second(render_kind_i420, 16, 16, kBlue, kBlue);
    PatternProducer detached(render_kind_rgb32, 16, 16, kRed, kRed);
    // A plain pointer instead of Renderer, because the test releases it itself and the struct's
    // destructor would release it a second time.
    if_video_renderer* renderer = nullptr;
    ASSERT_EQ(new_video_renderer(window.GetHWND(), 0, &renderer), 1);
    place(first, renderer, {0, 0, 100, 100}, 0, 0);
    place(second, renderer, {100, 0, 200, 100}, 0, 0);
    place(detached, renderer, {0, 100, 100, 200}, 0, 0);
    // Having left before the release, this producer must not be told, so its count stays 0.
    detached.set_renderer(nullptr);
    // Waits until a picture is on screen, so the release meets a thread that is really drawing.
    EXPECT_TRUE(grab_shows(window, {10, 40, 90, 60}, kRed));
    renderer->release();
    EXPECT_EQ(first.gone, 1);
    EXPECT_EQ(second.gone, 1);
    EXPECT_EQ(detached.gone, 0);
    // They forgot it: their own ending detaches from nothing.
}

TEST(VideoRenderer, RefusesAWindowThatIsGone) {
    if_video_renderer* renderer = nullptr;
    EXPECT_EQ(new_video_renderer(nullptr, 0, &renderer), 0);
    auto window = std::make_unique<RenderWindow>(100, 100);
    // The handle value outlives the window, so the last call passes a handle that once was valid.
    // The call before it has a live window but nowhere to store the renderer.
    const UiLib::HWND hwnd = window->GetHWND();
    EXPECT_EQ(new_video_renderer(hwnd, 0, nullptr), 0);
    window.reset();
    EXPECT_EQ(new_video_renderer(hwnd, 0, &renderer), 0);
}

}  // namespace
}  // namespace qelconf
