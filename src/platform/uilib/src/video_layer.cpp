/*
 * Keeps one entry per window handle, holding its client size and last presented picture, under one
 * mutex. The first video_layer_resized creates the entry; until then, and again after
 * video_layer_forget, GetClientSize and PresentVideoLayer return false. A presented frame is
 * stored as a copy and a repaint is posted; paint_video_layer draws it later.
 */
#include "video_layer.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <mutex>
#include <unordered_map>

#include "uilib/dispatcher.h"
#include "uilib/video_layer.h"
#include "uilib/window.h"
#include "window_registry.h"

namespace UiLib {
namespace {

struct Layer {
    SIZE client;
    QImage picture;
};

// Guards the table; a paint takes a copy of the picture (shared, no pixels copied) under it.
std::mutex g_lock;
// Allocated once and never freed, so the table stays usable while other statics are being
// destroyed.
std::unordered_map<HWND, Layer>& layers() {
    static auto* table = new std::unordered_map<HWND, Layer>;
    return *table;
}

}  // namespace

namespace detail {

void video_layer_resized(HWND hWnd, int width, int height) {
    std::lock_guard<std::mutex> hold(g_lock);
    // Creates the entry on the first size; later calls change the size and leave the picture.
    layers()[hWnd].client = SIZE{width, height};
}

void video_layer_forget(HWND hWnd) {
    std::lock_guard<std::mutex> hold(g_lock);
    layers().erase(hWnd);
}

void paint_video_layer(HWND hWnd, QPainter& painter) {
    QImage picture;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        auto it = layers().find(hWnd);
        if (it == layers().end()) return;
        picture = it->second.picture;
    }
    if (!picture.isNull()) painter.drawImage(0, 0, picture);
}

}  // namespace detail

bool GetClientSize(HWND hWnd, SIZE* size) {
    if (!size) return false;
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = layers().find(hWnd);
    if (it == layers().end()) return false;
    *size = it->second.client;
    return true;
}

bool PresentVideoLayer(HWND hWnd, const void* pixels, int width, int height, int stride) {
    // Four bytes a pixel: a width of 100 needs a stride of at least 400, and more is row padding.
    if (!pixels || width <= 0 || height <= 0 || stride < width * 4) return false;
    // The copy is made outside the lock: the caller's pixels stay valid for the call.
    QImage picture =
        QImage(static_cast<const uchar*>(pixels), width, height, stride, QImage::Format_RGB32).copy();
    if (picture.isNull()) return false;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        auto it = layers().find(hWnd);
        // A late frame must not bring back the entry of a forgotten window.
        if (it == layers().end()) return false;
        it->second.picture = std::move(picture);
    }
    // The handle is captured, not the window: it is looked up again when the work runs, as the
    // window may be gone by then.
    return Dispatcher::Post([hWnd] {
        if (CWindowWnd* window = detail::find_window(hWnd); window && window->GetWidget()) {
            window->GetWidget()->update();
        }
    });
}

}  // namespace UiLib
