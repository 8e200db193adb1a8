#pragma once

#include <QMimeData>
#include <memory>

#include "uilib/clipboard.h"

// The Qt side of offered data, shared by the clipboard and the drop targets.
namespace UiLib {

struct CDataObject::Impl {
    std::unique_ptr<QMimeData> mime = std::make_unique<QMimeData>();
};

namespace detail {

// The private type under which the "HTML Format" block travels unchanged.
inline constexpr const char* kHtmlBlockMime = "application/x-qel-html-format";

// The private type of a format registered under a name of the caller's own (empty for none).
QString registered_mime(UINT format);

std::unique_ptr<QMimeData> copy_mime(const QMimeData* from);
// A snapshot of `mime` (null gives an empty one).
void take_snapshot(const QMimeData* mime, CDataObject& out);

}  // namespace detail
}  // namespace UiLib
