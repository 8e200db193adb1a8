// Opens a 12,000 x 9,000 PNG in the image viewer, from open_chat_image to the first paint of the
// fitted picture, and decodes the same file with QImageReader alone, five rounds; checks that both
// hold the whole picture, prints the medians of both times, the viewer's peak memory against one
// decoded copy, and, last, the ratio of the two times.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <bench_median.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <uilib/uilib.h>
#include <vector>

#include "picview/image_ctrl.h"
#include "picview/window_picview.h"
#include "offscreen_toolkit.h"

namespace {

constexpr int kWidth = 12000;
constexpr int kHeight = 9000;
constexpr int kRounds = 5;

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

// One viewer run: open, wait for the decoded picture, paint it fitted; its times, its peak memory
// above what the process held before and the size it shows.
struct viewer_run {
    qint64 loaded_ms = 0, painted_ms = 0;
    long peak_kib = 0;
    UiLib::SIZE shown{};
};

bool open_in_viewer(const QString& path, viewer_run& run) {
    reset_peak();
    const long before_kib = status_kib("VmRSS:");
    auto& viewer = qel::picview::window_picview::instance();
    QElapsedTimer timer;
    timer.start();
    if (!viewer.open_chat_image(path.toStdWString().c_str(), {}, L"1", L"m1", 1, 0, 0)) {
        std::fprintf(stderr, "the viewer refused the picture\n");
        return false;
    }
    auto* control = viewer.image_ctrl();
    // The UI thread idles as its loop would (a busy wait would take a core from the decoding worker).
    UiLib::Dispatcher::ServeUntil([&] {
        if (control->is_loaded()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return false;
    });
    run.loaded_ms = timer.elapsed();
    viewer.GetWidget()->repaint();
    run.painted_ms = timer.elapsed();
    run.peak_kib = status_kib("VmHWM:") - before_kib;
    run.shown = control->image_size();
    viewer.Close(1);
    QCoreApplication::processEvents();
    // The next round starts without this picture: its peak is then one round's own.
    qel::picview::window_picview::destroy_instance();
    return true;
}

// The reader alone: its time and the size it decoded.
qint64 read_alone(const QString& path, QSize& decoded) {
    QElapsedTimer timer;
    timer.start();
    const QImage alone = QImageReader(path).read();
    const qint64 reader_ms = timer.elapsed();
    decoded = alone.size();
    return reader_ms;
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
    QImageReader::setAllocationLimit(0);

    // One sample of each side a round; the sides take turns at going first, so neither always
    // finds the file and the allocator as the other left them.
    std::vector<double> viewer_ms, loaded_ms, reader_ms, peak_kib;
    for (int round = 0; round < kRounds; ++round) {
        viewer_run run;
        QSize decoded;
        qint64 alone_ms = 0;
        if (round % 2 == 1) alone_ms = read_alone(path, decoded);
        if (!open_in_viewer(path, run)) return 1;
        if (round % 2 == 0) alone_ms = read_alone(path, decoded);
        if (run.shown.cx != kWidth || run.shown.cy != kHeight || decoded != QSize(kWidth, kHeight)) {
            std::fprintf(stderr, "the two sides did not decode the same picture\n");
            return 1;
        }
        viewer_ms.push_back(static_cast<double>(run.painted_ms));
        loaded_ms.push_back(static_cast<double>(run.loaded_ms));
        reader_ms.push_back(static_cast<double>(alone_ms));
        peak_kib.push_back(static_cast<double>(run.peak_kib));
    }
    const double viewer = bench::median(viewer_ms), reader = bench::median(reader_ms);
    const double peak = bench::median(peak_kib);
    std::printf("rounds: %d, the sides alternating at going first; medians\n", kRounds);
    std::printf("viewer, open to first fitted paint: %.0f ms (picture taken after %.0f ms)\n", viewer,
                bench::median(loaded_ms));
    std::printf("QImageReader alone: %.0f ms\n", reader);
    std::printf("viewer peak memory: %.0f MiB (one decoded copy: %.0f MiB, %.2f copies)\n", peak / 1024.0,
                decoded_mib, peak / 1024.0 / decoded_mib);
    std::printf("ratio picview_open_large: %.3f\n", viewer / std::max(reader, 1.0));
    UiLib::CPaintManagerUI::Term();
    return 0;
}
