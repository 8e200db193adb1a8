#include "control_places.h"

#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

#include "uilib/container.h"
#include "uilib/control.h"
#include "uilib/paint_manager.h"

namespace UiLib::detail {

namespace {

bool wanted() {
    static const bool on = [] {
        const char* value = std::getenv("UILIB_CONTROL_PLACES");
        return value && *value && std::strcmp(value, "0") != 0;
    }();
    return on;
}

using place = std::tuple<int, int, int, int>;

void walk(const QWidget& window, CControlUI* control, const std::string& prefix, std::map<std::string, place>& last) {
    if (!control || !control->IsVisible()) return;
    if (!control->GetName().IsEmpty()) {
        const RECT& at = control->GetPos();
        const QPoint from = window.mapToGlobal(QPoint(at.left, at.top));
        const place now{from.x(), from.y(), from.x() + (at.right - at.left), from.y() + (at.bottom - at.top)};
        const std::string name = QString::fromWCharArray(control->GetName().GetData()).toStdString();
        auto [entry, added] = last.try_emplace(prefix + name, now);
        if (added || entry->second != now) {
            entry->second = now;
            std::printf("uilib place: %s%s %d %d %d %d\n", prefix.c_str(), name.c_str(), std::get<0>(now),
                        std::get<1>(now), std::get<2>(now), std::get<3>(now));
        }
    }
    if (auto* container = dynamic_cast<CContainerUI*>(control))
        for (int i = 0; i < container->GetCount(); ++i) walk(window, container->GetItemAt(i), prefix, last);
}

}  // namespace

void write_control_places(const QWidget& window, CPaintManagerUI& manager, const wchar_t* window_class) {
    if (!wanted()) return;
    // Per window and name: what was written last (the UI thread's alone).
    static std::map<std::string, place> last;
    const std::string prefix = QString::fromWCharArray(window_class ? window_class : L"").toStdString() + " ";
    walk(window, manager.GetRoot(), prefix, last);
    std::fflush(stdout);
}

}  // namespace UiLib::detail
