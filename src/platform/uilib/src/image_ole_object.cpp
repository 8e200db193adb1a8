#include <QPainter>
#include <QTimer>

#include "image_decode.h"
#include "render.h"
#include "uilib/gif.h"
#include "uilib/ole_object.h"

namespace UiLib {

struct CImageOleObject::Impl {
    QImage still;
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
        CImageOleObject* self = object.get();
        impl->timer.setSingleShot(true);
        QObject::connect(&impl->timer, &QTimer::timeout, [self, impl] {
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
    return SIZE{m_impl->still.width(), m_impl->still.height()};
}

void CImageOleObject::Draw(QPainter& painter, const RECT& bounds) {
    if (m_impl->frames.IsEmpty() || !m_impl->frames.Draw(painter, bounds))
        painter.drawImage(detail::to_qrect(bounds), m_impl->still);
}

}  // namespace UiLib
