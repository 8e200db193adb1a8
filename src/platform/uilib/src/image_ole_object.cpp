#include <QImageReader>
#include <QMovie>
#include <QPainter>

#include "image_decode.h"
#include "render.h"
#include "uilib/ole_object.h"

namespace UiLib {

struct CImageOleObject::Impl {
    QImage still;
    // Only for a picture with more than one frame.
    std::unique_ptr<QMovie> movie;
};

CImageOleObject::CImageOleObject(std::wstring path, int id)
    : m_path(std::move(path)), m_id(id), m_impl(std::make_unique<Impl>()) {}

CImageOleObject::~CImageOleObject() = default;

std::shared_ptr<CImageOleObject> CImageOleObject::Load(const std::wstring& path, int id) {
    QImage still;
    if (!detail::decode_bounded_file(path, still)) {
        return nullptr;
    }
    std::shared_ptr<CImageOleObject> object(new CImageOleObject(path, id));
    object->m_impl->still = std::move(still);
    QImageReader probe(QString::fromStdWString(path));
    probe.setDecideFormatFromContent(true);
    if (probe.supportsAnimation() && probe.imageCount() > 1) {
        auto movie = std::make_unique<QMovie>(QString::fromStdWString(path), probe.format());
        CImageOleObject* self = object.get();
        QObject::connect(movie.get(), &QMovie::frameChanged, [self](int) { self->Repaint(); });
        movie->start();
        object->m_impl->movie = std::move(movie);
    }
    return object;
}

SIZE CImageOleObject::GetExtent() const {
    return SIZE{m_impl->still.width(), m_impl->still.height()};
}

void CImageOleObject::Draw(QPainter& painter, const RECT& bounds) {
    const QRect target = detail::to_qrect(bounds);
    const QImage frame = m_impl->movie ? m_impl->movie->currentImage() : QImage();
    painter.drawImage(target, frame.isNull() ? m_impl->still : frame);
}

}  // namespace UiLib
