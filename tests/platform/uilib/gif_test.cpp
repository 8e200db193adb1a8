#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <string>
#include <uitest/ui_driver.h>
#include <vector>

#include "skin_window.h"

using namespace UiLib;

namespace {

// Writes an animated GIF of solid 4 x 4 frames: frame i in palette colour `colours[i]` (0-3 of
// red, green, blue, white) staying `delays[i]` hundredths of a second.
bool write_gif(const QString& path, const std::vector<int>& colours, const std::vector<int>& delays) {
    QByteArray gif("GIF89a");
    gif.append("\x04\x00\x04\x00\x81\x00\x00", 7);  // 4 x 4, global table of 4 colours
    gif.append("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12);
    for (size_t i = 0; i < colours.size(); ++i) {
        const char control[] = {'\x21', '\xF9', '\x04', '\x00', static_cast<char>(delays[i]),
                                '\x00', '\x00', '\x00'};
        gif.append(control, sizeof control);
        gif.append("\x2C\x00\x00\x00\x00\x04\x00\x04\x00\x00", 10);
        // Minimum code size 2 (clear 4, end 5); a clear before every two pixels keeps codes 3 bits.
        std::vector<int> codes;
        for (int p = 0; p < 16; p += 2) {
            codes.insert(codes.end(), {4, colours[i], colours[i]});
        }
        codes.push_back(5);
        QByteArray data;
        unsigned bits = 0;
        int count = 0;
        for (int code : codes) {
            bits |= static_cast<unsigned>(code) << count;
            count += 3;
            while (count >= 8) {
                data.append(static_cast<char>(bits & 0xFF));
                bits >>= 8;
                count -= 8;
            }
        }
        if (count > 0) {
            data.append(static_cast<char>(bits & 0xFF));
        }
        gif.append('\x02');
        gif.append(static_cast<char>(data.size()));
        gif.append(data);
        gif.append('\x00');
    }
    gif.append('\x3B');
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(gif) == gif.size();
}

}  // namespace

using GifTest = UiTest;

TEST_F(GifTest, FramesAreDecodedOnceWithTheirDelaysAndSteppedPerHolder) {
    QTemporaryDir dir;
    const QString path = dir.filePath("spin.gif");
    ASSERT_TRUE(write_gif(path, {0, 1, 2}, {10, 20, 0}));
    CGifFrames first;
    CGifFrames second;
    ASSERT_TRUE(first.Load(path.toStdWString().c_str()));
    ASSERT_TRUE(second.Load(path.toStdWString().c_str()));
    ASSERT_EQ(first.GetFrameCount(), 3);
    EXPECT_EQ(first.GetImageSize(), (SIZE{4, 4}));
    EXPECT_EQ(first.GetFrameDelay(0), 100u);
    EXPECT_EQ(first.GetFrameDelay(1), 200u);
    EXPECT_EQ(first.GetFrameDelay(2), 100u) << "a delay of 0 counts as 100 ms";
    EXPECT_EQ(first.GetFrameDelay(3), 0u);
    EXPECT_EQ(first.NextFrame(), 1);
    EXPECT_EQ(first.NextFrame(), 2);
    EXPECT_EQ(first.NextFrame(), 0) << "after the last frame comes the first";
    EXPECT_EQ(second.GetCurrentFrame(), 0) << "each holder steps its own frame";

    EXPECT_FALSE(first.Load(dir.filePath("missing.gif").toStdWString().c_str()));
    EXPECT_EQ(first.GetFrameCount(), 3) << "a failed load keeps what the holder had";
    QFile junk(dir.filePath("junk.gif"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("GIF89a not really");
    junk.close();
    EXPECT_FALSE(first.Load(dir.filePath("junk.gif").toStdWString().c_str()));
}

TEST_F(GifTest, AnAnimationControlStepsItsFramesAtTheirDelays) {
    QTemporaryDir dir;
    ASSERT_TRUE(write_gif(dir.filePath("spin.gif"), {0, 1, 2}, {10, 20, 30}));
    ResourcePathScope scope(dir.path().toStdWString());
    uitest::TimerScale fast(0.001);
    SkinWindow window(
        L"<Window size=\"40,40\"><VerticalLayout><GifAnim name=\"anim\" bkimage=\"spin.gif\" "
        L"width=\"20\" height=\"20\"/><ButtonGif name=\"button\" bkimage=\"spin.gif\" width=\"20\" "
        L"height=\"20\"/></VerticalLayout></Window>");
    window.open();
    window.ShowWindow();
    auto* anim = window.find<CGifAnimUI>(L"anim");
    ASSERT_NE(anim, nullptr);
    ASSERT_TRUE(anim->IsPlaying());
    const QRgb colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    EXPECT_EQ(uitest::grab(window).pixel(10, 10), colours[0]);

    // Under the timer scale the frames follow each other by themselves.
    ASSERT_TRUE(uitest::pump_until([&] { return anim->GetFrames().GetCurrentFrame() == 2; }, 2000));
    ASSERT_TRUE(uitest::pump_until([&] { return anim->GetFrames().GetCurrentFrame() == 0; }, 2000));
    auto* button = window.find<CButtonGifUI>(L"button");
    ASSERT_TRUE(uitest::pump_until([&] { return button->GetFrames().GetCurrentFrame() == 1; }, 2000));

    anim->PauseGif();
    const int paused = anim->GetFrames().GetCurrentFrame();
    ASSERT_TRUE(uitest::pump_past_timer(50));
    EXPECT_EQ(anim->GetFrames().GetCurrentFrame(), paused);
    anim->StopGif();
    EXPECT_EQ(uitest::grab(window).pixel(10, 10), colours[0]);
    anim->PlayGif();
    ASSERT_TRUE(uitest::pump_until([&] { return anim->GetFrames().GetCurrentFrame() == 1; }, 2000));
    anim->PauseGif();
    EXPECT_EQ(uitest::grab(window).pixel(10, 10), colours[anim->GetFrames().GetCurrentFrame()]);
}

TEST_F(GifTest, AButtonAnimatesAnImageSetThroughTheControlBase) {
    QTemporaryDir dir;
    ASSERT_TRUE(write_gif(dir.filePath("spin.gif"), {0, 1, 2}, {10, 20, 30}));
    ResourcePathScope scope(dir.path().toStdWString());
    uitest::TimerScale fast(0.001);
    SkinWindow window(
        L"<Window size=\"40,40\"><VerticalLayout><ButtonGif name=\"button\" width=\"20\" height=\"20\"/>"
        L"</VerticalLayout></Window>");
    window.open();
    window.ShowWindow();
    auto* button = window.find<CButtonGifUI>(L"button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetFrames().GetFrameCount(), 0);

    CControlUI* base = button;
    base->SetBkImage(L"spin.gif");
    EXPECT_EQ(button->GetFrames().GetFrameCount(), 3);
    EXPECT_EQ(button->GetBkImage(), L"spin.gif");
    ASSERT_TRUE(uitest::pump_until([&] { return button->GetFrames().GetCurrentFrame() == 2; }, 2000));
}
