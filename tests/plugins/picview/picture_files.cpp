/*
 * Writes the small PNG and GIF files the tests open, and reads files back. Pictures with real
 * content go through QImage. The bare PNG header and the GIFs are put together byte by byte, so a
 * file can announce a huge size with little or no picture data behind it. Each writer returns
 * whether the file was stored.
 */
#include "picture_files.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <cstdint>

namespace picture_files {

namespace {

bool save(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The CRC-32 that PNG chunks carry, low bit first. 0u - (crc & 1u) is all ones when the low bit is
// set and 0 otherwise, so the polynomial is applied without a branch.
uint32_t crc32(const QByteArray& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void append_u32(QByteArray& out, uint32_t value) {
    char be[4];
    qToBigEndian(value, be);
    out.append(be, 4);
}

// GIF stores sizes low byte first: 300 (0x012C) becomes 2C 01.
void append_u16_le(QByteArray& out, int value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

}  // namespace

bool write_png(const QString& path, int w, int h, QColor fill, QColor left, QColor right) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    QPainter painter(&image);
    if (left.alpha()) painter.fillRect(0, 0, 1, h, left);
    if (right.alpha()) painter.fillRect(w - 1, 0, 1, h, right);
    painter.end();
    return image.save(path, "PNG");
}

bool write_halves_png(const QString& path, int w, int h, QColor left, QColor right) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(right);
    QPainter painter(&image);
    // w / 2 rounds down, so an odd width gives the extra column to `right`: 5 splits into 2 and 3.
    painter.fillRect(0, 0, w / 2, h, left);
    painter.end();
    return image.save(path, "PNG");
}

bool write_png_header(const QString& path, int w, int h) {
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray chunk("IHDR");
    append_u32(chunk, static_cast<uint32_t>(w));
    append_u32(chunk, static_cast<uint32_t>(h));
    chunk.append("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
    // The length counts the data alone, 4 + 4 + 5 = 13, while the checksum covers the type name
    // and the data.
    append_u32(png, 13);
    png.append(chunk);
    append_u32(png, crc32(chunk));
    // An empty data chunk: readers take the header, and the picture has no pixels to decode.
    for (const char* name : {"IDAT", "IEND"}) {
        append_u32(png, 0);
        png.append(name);
        append_u32(png, crc32(QByteArray(name)));
    }
    return save(path, png);
}

bool write_gif(const QString& path, int w, int h, const std::vector<int>& colours,
               const std::vector<int>& delays) {
    return write_gif_on_canvas(path, {w, h}, w, h, colours, delays);
}

bool write_gif_on_canvas(const QString& path, QSize canvas, int w, int h, const std::vector<int>& colours,
                         const std::vector<int>& delays) {
    QByteArray gif("GIF89a");
    append_u16_le(gif, canvas.width());
    append_u16_le(gif, canvas.height());
    gif.append("\x81\x00\x00", 3);  // global table of 4 colours
    gif.append("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12);
    for (size_t i = 0; i < colours.size(); ++i) {
        // Only the low byte of the delay is filled, so delays[i] must lie in 0 to 255, and
        // `delays` needs an entry for each colour.
        const char control[] = {'\x21', '\xF9', '\x04', '\x00', static_cast<char>(delays[i]),
                                '\x00', '\x00', '\x00'};
        gif.append(control, sizeof control);
        gif.append("\x2C\x00\x00\x00\x00", 5);
        append_u16_le(gif, w);
        append_u16_le(gif, h);
        gif.append('\x00');
        // Minimum code size 2 (clear 4, end 5); a clear before every two pixels keeps codes 3 bits.
        QByteArray data;
        unsigned bits = 0;
        int count = 0;
        // Packs 3-bit codes from the low bit up. A 2 x 2 frame in colour 0 is 4 0 0 4 0 0 5, 21
        // bits, stored as 04 08 14.
        auto put = [&](int code) {
            bits |= static_cast<unsigned>(code) << count;
            for (count += 3; count >= 8; count -= 8) {
                data.append(static_cast<char>(bits & 0xFF));
                bits >>= 8;
            }
        };
        for (int p = 0; p < w * h; p += 2) {
            put(4);
            put(colours[i]);
            if (p + 1 < w * h) put(colours[i]);
        }
        put(5);
        if (count > 0) data.append(static_cast<char>(bits & 0xFF));
        gif.append('\x02');
        // One byte holds a block's length, hence at most 255 bytes each; the zero written after
        // the loop ends the blocks.
        for (int at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            gif.append(static_cast<char>(block.size()));
            gif.append(block);
        }
        gif.append('\x00');
    }
    gif.append('\x3B');
    return save(path, gif);
}

std::string read_all(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    // Passing the size keeps zero bytes in the file from cutting the string short.
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace picture_files
