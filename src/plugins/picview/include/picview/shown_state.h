#pragma once

#include <QPoint>
#include <QSize>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "picview/picture_canvas.h"

namespace qel::picview {

// What the image control shows, as one value: the indicators, the enabled buttons, the size and
// the path the control reports all follow from it, so they cannot disagree with each other.
namespace shown {

// No picture: nothing opened yet, or a local file no reader takes.
struct nothing {};

// The full-size file named `name` is downloading. A reload asked after a failure shows no
// loading mark, and a failure after it offers no further reload.
struct downloading {
    std::wstring name;
    bool reload = false;
};

// `path` decodes on a worker; its header announced `size`. Only the decode holding this state's
// `ticket` may end it: any change of state drops the ticket, and with it a decode still running.
struct decoding {
    std::wstring path;
    QSize size;
    bool downloaded = false;
    bool reload = false;
    std::shared_ptr<const bool> ticket = std::make_shared<const bool>(true);
};

// The decoded picture of `path`, drawn fitted until it is zoomed. A downloaded one is fitted at
// its first paint, and the zoom it gets there is where the zoom steps start. A picture larger than
// the view is drawn moved by `pan`.
struct displayed {
    std::wstring path;
    picture_canvas canvas;
    bool fit_at_paint = false;
    std::optional<float> zoom;
    QPoint pan;
};

// The picture could not be had (`path`: the file that did not decode, if any).
struct failed {
    std::wstring path;
    bool after_reload = false;
};

}  // namespace shown

using shown_state = std::variant<shown::nothing, shown::downloading, shown::decoding, shown::displayed, shown::failed>;

}  // namespace qel::picview
