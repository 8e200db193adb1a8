// Opens a 12,000 x 9,000 PNG in the image viewer, from open_chat_image to the first paint of the
// fitted picture, and decodes the same file with QImageReader alone; checks that both hold the
// whole picture, prints both times, the viewer's peak memory against one decoded copy, and, last,
// the ratio of the two times.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <uilib/uilib.h>

#include "picview/image_ctrl.h"
#include "picview/window_picview.h"
#include "offscreen_toolkit.h"

namespace {

constexpr int kWidth = 12000;
constexpr int kHeight = 9000;

// A photograph-like picture: smooth colour gradients with a grid of darker lines, so that the PNG
// neither collapses to nothing nor takes minutes to write.
bool write_picture(const QString& path) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const bool line = x % 400 < 3 || y % 400 < 3;
            row[x] = line ? qRgb(30, 30, 30) : qRgb(x * 255 / kWidth, y * 255 / kHeight, (x + y) % 256);
        }
    }
    QImageWriter writer(path, "png");
    writer.setQuality(90);  // light compression: written in seconds
    return writer.write(image);
}

// A field of /proc/self/status in KiB.
long status_kib(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == field) {
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

// Forgets the process's peak so far (Linux: "5" to clear_refs resets VmHWM).
void reset_peak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace

int main() {
    bench::use_offscreen_toolkit();
    QTemporaryDir dir;
    const QString path = dir.filePath("large.png");
    if (!write_picture(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    const double decoded_mib = double(kWidth) * kHeight * 4 / (1 << 20);

    // The viewer: open, wait for the decoded picture, paint it fitted.
    reset_peak();
    const long before_kib = status_kib("VmRSS:");
    auto& viewer = qel::picview::window_picview::instance();
    QElapsedTimer timer;
    timer.start();
    if (!viewer.open_chat_image(path.toStdWString().c_str(), {}, L"1", L"m1", 1, 0, 0)) {
        std::fprintf(stderr, "the viewer refused the picture\n");
        return 1;
    }
    auto* control = viewer.image_ctrl();
    // The UI thread idles as its loop would (a busy wait would take a core from the decoding worker).
    UiLib::Dispatcher::ServeUntil([&] {
        if (control->is_loaded()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return false;
    });
    const qint64 loaded_ms = timer.elapsed();
    viewer.GetWidget()->repaint();
    const qint64 viewer_ms = timer.elapsed();
    const long peak_kib = status_kib("VmHWM:") - before_kib;
    const UiLib::SIZE shown = control->image_size();
    viewer.Close(1);
    QCoreApplication::processEvents();

    // The reader alone.
    timer.restart();
    QImageReader::setAllocationLimit(0);
    const QImage alone = QImageReader(path).read();
    const qint64 reader_ms = timer.elapsed();

    if (shown.cx != kWidth || shown.cy != kHeight || alone.width() != kWidth || alone.height() != kHeight) {
        std::fprintf(stderr, "the two sides did not decode the same picture\n");
        return 1;
    }
    std::printf("viewer, open to first fitted paint: %lld ms (picture taken after %lld ms)\n",
                static_cast<long long>(viewer_ms), static_cast<long long>(loaded_ms));
    std::printf("QImageReader alone: %lld ms\n", static_cast<long long>(reader_ms));
    std::printf("viewer peak memory: %.0f MiB (one decoded copy: %.0f MiB, %.2f copies)\n", peak_kib / 1024.0,
                decoded_mib, peak_kib / 1024.0 / decoded_mib);
    std::printf("ratio picview_open_large: %.3f\n",
                double(viewer_ms) / double(std::max<qint64>(reader_ms, 1)));
    qel::picview::window_picview::destroy_instance();
    UiLib::CPaintManagerUI::Term();
    return 0;
}
