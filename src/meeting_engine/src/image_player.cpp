#include "meeting_engine/image_player.h"

#include <QImage>
#include <QImageReader>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "meeting_engine/render_placement.h"
#include "meeting_engine/trace.h"

namespace qelconf {
namespace {

// The reader's errors in the numbering the trace has always printed (the Windows image
// library's status codes).
int status_of(QImageReader::ImageReaderError error) {
    switch (error) {
        case QImageReader::FileNotFoundError:
            return 10;
        case QImageReader::DeviceError:
            return 7;
        case QImageReader::UnsupportedFormatError:
        case QImageReader::InvalidDataError:
            return 13;
        default:
            return 1;
    }
}

// Larger pictures are refused from their header, before anything is allocated.
constexpr std::int64_t kMaxPictureBytes = std::int64_t{256} << 20;

// Qt's allocation limit is one for the whole process and stays as it is: the frame is allocated
// here, within this bound, and a reader handed an image of the size and format it decodes to
// fills that one without asking the limit. Sizes travel packed in 16 bits each.
bool within_bound(const QSize& size) {
    return size.width() > 0 && size.height() > 0 && size.width() <= 0xFFFF && size.height() <= 0xFFFF &&
           std::int64_t{size.width()} * size.height() * 4 <= kMaxPictureBytes;
}

class image_player_impl final : public if_image_player,
                                public if_video_render_config,
                                public if_video_renderer::JOB {
public:
    bool load(const wchar_t* file) override {
        std::free(pixels_);
        pixels_ = nullptr;
        size_ = 0;
        const auto refused = [](int status) {
            trace("bitmap.LockBits() error: %d\n", status);
            return false;
        };
        QImageReader reader(QString::fromWCharArray(file ? file : L""));
        const QSize announced = reader.size();
        if (announced.isValid() && !within_bound(announced)) return refused(11);
        QImage image;
        if (announced.isValid() && reader.imageFormat() != QImage::Format_Invalid)
            image = QImage(announced, reader.imageFormat());
        if (!reader.read(&image)) return refused(status_of(reader.error()));
        if (!within_bound(image.size())) return refused(11);
        image.convertTo(QImage::Format_ARGB32);
        const auto width = static_cast<unsigned>(image.width());
        const auto height = static_cast<unsigned>(image.height());
        size_ = width << 16 | height;
        const std::size_t row = std::size_t{width} * 4;
        pixels_ = static_cast<std::uint8_t*>(std::malloc(row * height));
        if (!pixels_) {
            trace("image_player.load() error: out of memory! image-size=%ux%u\n", width, height);
            return false;
        }
        if (static_cast<std::size_t>(image.bytesPerLine()) == row) {
            std::memcpy(pixels_, image.constBits(), row * height);
        } else {
            for (unsigned y = 0; y < height; ++y)
                std::memcpy(pixels_ + row * y, image.constScanLine(static_cast<int>(y)), row);
        }
        return true;
    }

    if_video_render_config* render_config() override { return this; }

    void release() override {
        placement_.leave(this);
        std::free(pixels_);
        delete this;
    }

    void set_renderer(if_video_renderer* renderer) override { placement_.set_renderer(renderer, this); }
    void set_rect(const RECT* rect) override { placement_.set_rect(rect); }
    void set_layer(int layer) override { placement_.set_layer(layer); }
    void set_fit_mode(int mode) override { placement_.set_fit_mode(mode); }

    int get_frame(render_frame* out) override {
        if (!pixels_ || !out) return 0;
        out->kind = render_kind_rgb32;
        out->rgb = {pixels_, size_, 1};
        return 1;
    }
    void get_rect(RECT* out) override { placement_.get_rect(out); }
    int get_layer() override { return placement_.layer(); }
    int get_fit_mode() override { return placement_.fit_mode(); }
    void on_renderer_gone(if_video_renderer* renderer) override { placement_.renderer_gone(renderer); }

private:
    ~image_player_impl() = default;

    render_placement placement_;
    std::uint8_t* pixels_ = nullptr;
    std::uint32_t size_ = 0;
};

}  // namespace

if_image_player* new_image_player() {
    return new (std::nothrow) image_player_impl;
}

}  // namespace qelconf
