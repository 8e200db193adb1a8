/*
 * Holds a picture from a file and draws it into a given rectangle, stepping its frames by a timer
 * when it has several. Load needs the still image to decode; the frames are an addition to it, and
 * sizes are taken from the still image.
 */
#include <QPainter>
#include <QTimer>

#include "image_decode.h"
#include "render.h"
#include "uilib/gif.h"
#include "uilib/ole_object.h"

namespace UiLib {

struct CImageOleObject::Impl {
    QImage still;
    QSize shown;  // invalid: the picture's own size
    // Only for a picture with more than one frame: the toolkit's shared frames (bounded, no
    // zero-delay frame) and the timer stepping them.
    CGifFrames frames;
    QTimer timer;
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
    Impl* impl = object->m_impl.get();
    if (impl->frames.Load(path.c_str()) && impl->frames.GetFrameCount() > 1) {
        // Raw pointers on purpose: a shared_ptr held by the timer's own callback would keep the
        // object alive for ever. The timer is a member of Impl, so the callback ends with the
        // object.
        CImageOleObject* self = object.get();
        impl->timer.setSingleShot(true);
        QObject::connect(&impl->timer, &QTimer::timeout, [self, impl] {
            // The timer is single-shot because each frame has its own delay, so every tick starts
            // it anew.
            impl->timer.start(static_cast<int>(impl->frames.GetFrameDelay(impl->frames.NextFrame())));
            self->Repaint();
        });
        impl->timer.start(static_cast<int>(impl->frames.GetFrameDelay(0)));
    } else {
        impl->frames.Clear();
    }
    return object;
}

SIZE CImageOleObject::GetExtent() const {
    const QSize shown = m_impl->shown.isValid() ? m_impl->shown : m_impl->still.size();
    return SIZE{shown.width(), shown.height()};
}

SIZE CImageOleObject::GetImageSize() const {
    return SIZE{m_impl->still.width(), m_impl->still.height()};
}

void CImageOleObject::FitWithin(SIZE largest) {
    const QSize own = m_impl->still.size();
    const QSize bound(largest.cx > 0 ? largest.cx : own.width(), largest.cy > 0 ? largest.cy : own.height());
    // Never enlarged: 400x200 within 100x100 becomes 100x50. A limit of zero or less leaves that
    // side free, and expandedTo keeps a thin picture visible: 1000x1 would otherwise become 100x0.
    m_impl->shown =
        own.boundedTo(bound) == own ? own : own.scaled(bound, Qt::KeepAspectRatio).expandedTo({1, 1});
}

void CImageOleObject::Draw(QPainter& painter, const RECT& bounds) {
    // A fitted picture is drawn smaller than its pixels: filtered, not picked.
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The still image also stands in when the frames cannot be drawn.
    if (m_impl->frames.IsEmpty() || !m_impl->frames.Draw(painter, bounds))
        painter.drawImage(detail::to_qrect(bounds), m_impl->still);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

}  // namespace UiLib
