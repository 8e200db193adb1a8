// Draws our busy animation as a GIF: a ring of eight dots whose brightest dot turns one step per
// frame; or, with "picture", one still frame of a grey picture sign (the stand-in of a picture
// that cannot be shown). Qt reads GIF files but cannot write them, so the frames are encoded here
// (GIF89a, one 16-colour palette of the drawing's colour over white, index 0 transparent, LZW as
// the format gives it).
//
//   loading_gif <out.gif> <size> [picture]
#include <QGuiApplication>
#include "private_runtime_folder.h"
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 8;
constexpr int kDelayHundredths = 10;
constexpr int kLevels = 16;  // palette indices: 0 transparent, 1..15 the dot at rising strength
constexpr QRgb kDot = qRgb(0x2F, 0x80, 0xED);
constexpr QRgb kPictureSign = qRgb(0xA0, 0xA6, 0xAE);

QImage draw_frame(int size, int frame) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double centre = size / 2.0;
    const double radius = size * 0.36;
    const double dot = size * 0.11;
    for (int i = 0; i < kFrames; ++i) {
        const int age = (frame - i + kFrames) % kFrames;  // 0: the brightest dot
        const double angle = 2 * M_PI * i / kFrames;
        painter.setBrush(QColor(0, 0, 0, 255 - age * 28));
        painter.drawEllipse(QPointF(centre + radius * std::sin(angle), centre - radius * std::cos(angle)),
                            dot, dot);
    }
    return image;
}

// A framed landscape: a sun over two hills, in one colour.
QImage draw_picture(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double pen = std::max(1.0, size / 16.0);
    const QRectF frame(size * 0.12, size * 0.2, size * 0.76, size * 0.6);
    painter.setPen(QPen(QColor(0, 0, 0), pen));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, pen, pen);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0));
    painter.drawEllipse(QPointF(frame.left() + frame.width() * 0.72, frame.top() + frame.height() * 0.3),
                        size * 0.07, size * 0.07);
    QPolygonF hills;
    hills << QPointF(frame.left() + pen, frame.bottom() - pen)
          << QPointF(frame.left() + frame.width() * 0.35, frame.top() + frame.height() * 0.4)
          << QPointF(frame.left() + frame.width() * 0.55, frame.top() + frame.height() * 0.65)
          << QPointF(frame.left() + frame.width() * 0.7, frame.top() + frame.height() * 0.52)
          << QPointF(frame.right() - pen, frame.bottom() - pen);
    painter.drawPolygon(hills);
    return image;
}

// The palette index of a pixel: its coverage in steps of the palette.
std::vector<uint8_t> indices_of(const QImage& image) {
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(image.width()) * static_cast<size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            out.push_back(static_cast<uint8_t>(alpha < 16 ? 0 : std::max(1, alpha * (kLevels - 1) / 255)));
        }
    return out;
}

// Writes codes of growing width, least significant bit first, in sub-blocks of up to 255 bytes.
class code_writer {
public:
    void put(int code, int width) {
        bits_ |= static_cast<uint32_t>(code) << count_;
        count_ += width;
        while (count_ >= 8) {
            bytes_.push_back(static_cast<uint8_t>(bits_ & 0xFF));
            bits_ >>= 8;
            count_ -= 8;
        }
    }
    std::string finish() {
        if (count_ > 0) bytes_.push_back(static_cast<uint8_t>(bits_ & 0xFF));
        std::string blocks;
        for (size_t at = 0; at < bytes_.size(); at += 255) {
            const size_t n = std::min<size_t>(255, bytes_.size() - at);
            blocks.push_back(static_cast<char>(n));
            blocks.append(reinterpret_cast<const char*>(bytes_.data() + at), n);
        }
        blocks.push_back('\0');
        return blocks;
    }

private:
    std::vector<uint8_t> bytes_;
    uint32_t bits_ = 0;
    int count_ = 0;
};

// LZW of the GIF format with a minimum code size of 4; the table starts again when full.
std::string lzw(const std::vector<uint8_t>& pixels) {
    constexpr int min_size = 4;
    constexpr int clear = 1 << min_size;
    constexpr int end = clear + 1;
    code_writer out;
    std::vector<std::vector<int>> next;  // next[code][pixel]: the code of that string plus the pixel
    auto reset = [&] { next.assign(end + 1, std::vector<int>(kLevels, -1)); };
    reset();
    int width = min_size + 1;
    out.put(clear, width);
    int current = pixels.empty() ? -1 : pixels[0];
    for (size_t i = 1; i < pixels.size(); ++i) {
        const int pixel = pixels[i];
        if (next[static_cast<size_t>(current)][static_cast<size_t>(pixel)] >= 0) {
            current = next[static_cast<size_t>(current)][static_cast<size_t>(pixel)];
            continue;
        }
        out.put(current, width);
        const int made = static_cast<int>(next.size());
        if (made < 4096) {
            next[static_cast<size_t>(current)][static_cast<size_t>(pixel)] = made;
            next.emplace_back(kLevels, -1);
            if (made == (1 << width) && width < 12) ++width;
        } else {
            out.put(clear, width);
            reset();
            width = min_size + 1;
        }
        current = pixel;
    }
    if (current >= 0) out.put(current, width);
    out.put(end, width);
    return static_cast<char>(min_size) + out.finish();
}

void put16(std::string& out, int value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

std::string gif(int size, const std::vector<QImage>& frames, QRgb colour) {
    std::string out = "GIF89a";
    put16(out, size);
    put16(out, size);
    out += static_cast<char>(0xF3);  // global palette of 16 colours
    out += '\0';
    out += '\0';
    for (int level = 0; level < kLevels; ++level) {
        const double strength = level / double(kLevels - 1);
        for (int channel : {qRed(colour), qGreen(colour), qBlue(colour)})
            out += static_cast<char>(std::lround(255 - (255 - channel) * strength));
    }
    out += "\x21\xFF\x0BNETSCAPE2.0\x03\x01";  // loop for ever
    put16(out, 0);
    out += '\0';
    for (const QImage& frame : frames) {
        out += "\x21\xF9\x04\x09";  // restore to background, transparent index
        put16(out, kDelayHundredths);
        out += '\0';  // transparent index 0
        out += '\0';
        out += ',';
        put16(out, 0);
        put16(out, 0);
        put16(out, size);
        put16(out, size);
        out += '\0';
        out += lzw(indices_of(frame));
    }
    out += ';';
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const bool picture = argc == 4 && std::string(argv[3]) == "picture";
    if (argc != 3 && !picture) {
        std::fprintf(stderr, "usage: loading_gif <out.gif> <size> [picture]\n");
        return 2;
    }
    const int size = std::atoi(argv[2]);
    if (size < 8 || size > 512) {
        std::fprintf(stderr, "loading_gif: a size of 8 to 512 pixels is needed\n");
        return 2;
    }
    const PrivateRuntimeFolder runtime;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const std::filesystem::path out(argv[1]);
    std::error_code ignored;
    std::filesystem::create_directories(out.parent_path(), ignored);
    std::ofstream file(out, std::ios::binary);
    std::vector<QImage> frames;
    if (picture) {
        frames.push_back(draw_picture(size));
    } else {
        for (int frame = 0; frame < kFrames; ++frame) frames.push_back(draw_frame(size, frame));
    }
    const std::string bytes = gif(size, frames, picture ? kPictureSign : kDot);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        std::fprintf(stderr, "loading_gif: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
