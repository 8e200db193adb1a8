// Renders one of our SVG drawings as the PNG a skin names, at 1x and as its "@2x" twin, so the
// toolkit draws it crisp at 100 % and at 200 %.
//
//   skin_images <drawing.svg> <out.png> <width> <height>
//
// writes <out.png> (width x height) and <out@2x.png> (twice each side), creating the folder; an
// <out.ico> (a tray icon) is written once, with Qt's ICO writer.
//
//   skin_images --tint <#RRGGBB> <icon.png> <out.png>
//
// writes a copy of a one-colour (symbolic) icon in another colour, its coverage kept: the dark
// theme icons made light for a dark background.
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include "private_runtime_folder.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

bool render(QSvgRenderer& drawing, int width, int height, const std::string& path,
            const char* format = "PNG") {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawing.render(&painter);
    painter.end();
    return image.save(QString::fromStdString(path), format);
}

int tint(const char* color, const char* in, const std::string& out) {
    const QColor ink(QString::fromLatin1(color));
    QImage image(QString::fromLocal8Bit(in));
    if (!ink.isValid() || image.isNull()) {
        std::fprintf(stderr, "skin_images: cannot tint %s with %s\n", in, color);
        return 1;
    }
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), ink);
    painter.end();
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(out).parent_path(), ignored);
    if (!image.save(QString::fromStdString(out), "PNG")) {
        std::fprintf(stderr, "skin_images: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

std::string twin_of(const std::string& path) {
    const size_t dot = path.rfind('.');
    return path.substr(0, dot) + "@2x" + path.substr(dot);
}

}  // namespace

int main(int argc, char** argv) {
    const PrivateRuntimeFolder runtime;
    if (argc == 5 && std::string(argv[1]) == "--tint") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication application(argc, argv);
        return tint(argv[2], argv[3], argv[4]);
    }
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: skin_images <drawing.svg> <out.png> <width> <height>\n"
                     "       skin_images --tint <#RRGGBB> <icon.png> <out.png>\n");
        return 2;
    }
    const std::string out = argv[2];
    const int width = std::atoi(argv[3]);
    const int height = std::atoi(argv[4]);
    const bool icon = out.size() >= 5 && out.compare(out.size() - 4, 4, ".ico") == 0;
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096 || out.size() < 5 ||
        (!icon && out.compare(out.size() - 4, 4, ".png") != 0)) {
        std::fprintf(stderr, "skin_images: a .png or .ico output and sizes of 1 to 4096 pixels are needed\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QSvgRenderer drawing(QString::fromLocal8Bit(argv[1]));
    if (!drawing.isValid()) {
        std::fprintf(stderr, "skin_images: cannot read %s\n", argv[1]);
        return 1;
    }
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(out).parent_path(), ignored);
    const bool written =
        icon ? render(drawing, width, height, out, "ICO")
             : render(drawing, width, height, out) && render(drawing, width * 2, height * 2, twin_of(out));
    if (!written) {
        std::fprintf(stderr, "skin_images: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
