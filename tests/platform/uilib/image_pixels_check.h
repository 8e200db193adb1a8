#pragma once

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <string>
#include <uitest/ui_driver.h>
#include <vector>

#include "skin_window.h"

namespace {

// One control of the table: its image description and what the painter is asked to draw.
struct drawn_case {
    const wchar_t* image;
    QRect source;  // empty: the whole file
    bool smooth;
    double opacity;
    int width, height;
};

// Images whose file has straight (not premultiplied) alpha of every level, drawn by controls
// the way skins use them (stretched, smooth, a part, faded, a nine-grid at its own size, a face
// taller than the bands a small image is drawn in): each control's pixels equal
// QPainter::drawImage's of the file as read, at the scale the process paints at, on the first
// paint and on a repaint.
void expect_images_drawn_as_the_painter_draws_their_files() {
    using namespace UiLib;
    constexpr QRgb kBackground = 0xFF3366CC;
    QTemporaryDir folder;
    ResourcePathScope scope(folder.path().toStdWString() + L"/");
    // Every alpha level with colours that premultiply to uneven values.
    QImage file(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) file.setPixel(x, y, qRgba(37 + x * 13, 250 - y * 11, (x * y * 7) % 256, y * 16 + x));
    ASSERT_TRUE(file.save(folder.filePath("ramp.png"), "PNG"));
    const QImage read(folder.filePath("ramp.png"));
    ASSERT_EQ(read.format(), QImage::Format_ARGB32);
    const std::vector<drawn_case> cases = {
        {L"ramp.png", QRect(), false, 1.0, 16, 16},
        {L"ramp.png", QRect(), false, 1.0, 53, 29},
        {L"file='ramp.png' zoomalg='smooth'", QRect(), true, 1.0, 53, 29},
        {L"file='ramp.png' zoomalg='smooth'", QRect(), true, 1.0, 7, 5},
        {L"file='ramp.png' zoomalg='smooth'", QRect(), true, 1.0, 20, 31},
        {L"file='ramp.png' source='2,1,15,12' zoomalg='smooth'", QRect(2, 1, 13, 11), true, 1.0, 9, 6},
        {L"file='ramp.png' source='3,2,11,15'", QRect(3, 2, 8, 13), false, 1.0, 40, 20},
        {L"file='ramp.png' fade='90'", QRect(), false, 90 / 255.0, 30, 30},
        {L"file='ramp.png' corner='4,5,6,3'", QRect(), false, 1.0, 16, 16},
        {L"file='ramp.png' zoomalg='smooth'", QRect(), true, 1.0, 24, 150},
    };
    std::wstring skin = L"<Window size=\"120,460\"><VerticalLayout bkcolor=\"#FF3366CC\">";
    for (size_t i = 0; i < cases.size(); ++i) {
        skin += L"<Control name=\"c" + std::to_wstring(i) + L"\" width=\"" + std::to_wstring(cases[i].width) +
                L"\" height=\"" + std::to_wstring(cases[i].height) + L"\" bkimage=\"" + cases[i].image + L"\"/>";
    }
    skin += L"</VerticalLayout></Window>";
    SkinWindow window(skin);
    window.open();
    window.ShowWindow();
    for (const char* step : {"first paint", "repaint"}) {
        SCOPED_TRACE(step);
        const QImage grabbed = uitest::grab(window).convertToFormat(QImage::Format_ARGB32);
        const int scale = qRound(grabbed.devicePixelRatio());
        QImage expected(grabbed.size(), QImage::Format_ARGB32_Premultiplied);
        expected.setDevicePixelRatio(grabbed.devicePixelRatio());
        expected.fill(kBackground);
        QPainter painter(&expected);
        std::vector<RECT> places;
        for (size_t i = 0; i < cases.size(); ++i) {
            const RECT pos = window.find<CControlUI>((L"c" + std::to_wstring(i)).c_str())->GetPos();
            places.push_back(pos);
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform, cases[i].smooth);
            painter.setOpacity(cases[i].opacity);
            const QRect target(pos.left, pos.top, pos.right - pos.left, pos.bottom - pos.top);
            painter.drawImage(target, read, cases[i].source.isEmpty() ? read.rect() : cases[i].source);
            painter.restore();
        }
        painter.end();
        const QImage wanted = expected.convertToFormat(QImage::Format_ARGB32);
        for (size_t i = 0; i < cases.size(); ++i) {
            int differing = 0;
            for (int y = places[i].top * scale; y < places[i].bottom * scale; ++y)
                for (int x = places[i].left * scale; x < places[i].right * scale; ++x)
                    differing += grabbed.pixel(x, y) != wanted.pixel(x, y);
            EXPECT_EQ(differing, 0) << "control " << i << " ("
                                    << QString::fromWCharArray(cases[i].image).toStdString() << ")";
        }
    }
}

}  // namespace
