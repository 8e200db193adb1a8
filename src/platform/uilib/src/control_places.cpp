/*
 * Walks a painted window's control tree and prints a line for each visible, named control whose
 * screen rectangle differs from the one remembered in a function-static map. Forgetting a window
 * drops its entries from that map, so the next walk prints them all again. Pass lines go out
 * separately and are not compared with anything. The map has no lock, and each environment switch
 * is read once, at its first use.
 */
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

bool switched_on(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value && std::strcmp(value, "0") != 0;
}

bool wanted() {
    static const bool on = switched_on("UILIB_CONTROL_PLACES");
    return on;
}

using place = std::tuple<int, int, int, int>;

// Keyed by the window and the control too: two controls of one name (a tab's button and its
// page) each keep theirs, and a window's are forgotten together.
using written = std::map<std::tuple<const QWidget*, const CControlUI*, std::string>, place>;

// What was written last, per control (the UI thread's alone).
written& last_written() {
    static written last;
    return last;
}

void walk(const QWidget& window, CControlUI* control, const std::string& prefix, written& last) {
    // A hidden control ends the walk for its whole subtree. Its old entries stay in the map, so
    // showing it again at the same place prints nothing.
    if (!control || !control->IsVisible()) return;
    if (!control->GetName().IsEmpty()) {
        const RECT& at = control->GetPos();
        // The X server's pixels: Qt's places are scaled by the window's pixel ratio.
        const double ratio = window.devicePixelRatioF();
        const QPoint from = window.mapToGlobal(QPoint(at.left, at.top));
        const auto pixels = [ratio](int value) { return static_cast<int>(value * ratio + 0.5); };
        // The right and bottom edges are scaled as positions, not as a scaled size added to the
        // left and top, so touching controls round alike. At ratio 1.5, left 101 and width 1 give
        // 152 and 153; adding a rounded width of 2 would give 154.
        const place now{pixels(from.x()), pixels(from.y()), pixels(from.x() + (at.right - at.left)),
                        pixels(from.y() + (at.bottom - at.top))};
        const std::string name = QString::fromWCharArray(control->GetName().GetData()).toStdString();
        // An existing entry is left untouched here, so the comparison below still sees the old
        // place.
        auto [entry, added] = last.try_emplace({&window, control, prefix + name}, now);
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
    const std::string prefix = QString::fromWCharArray(window_class ? window_class : L"").toStdString() + " ";
    walk(window, manager.GetRoot(), prefix, last_written());
    std::fflush(stdout);
}

void write_pass(const char* pass, const wchar_t* window_class) {
    static const bool on = switched_on("UILIB_PASSES");
    if (!on) return;
    std::printf("uilib pass: %s %s\n", QString::fromWCharArray(window_class ? window_class : L"").toStdString().c_str(),
                pass);
    std::fflush(stdout);
}

void forget_control_places(const QWidget& window) {
    if (!wanted()) return;
    written& last = last_written();
    // Entries sort by window first, so a window's controls lie side by side; the null control and
    // empty name mark where they start.
    const auto first = last.lower_bound({&window, nullptr, std::string()});
    auto end = first;
    while (end != last.end() && std::get<0>(end->first) == &window) ++end;
    last.erase(first, end);
}

}  // namespace UiLib::detail
