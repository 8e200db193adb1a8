#pragma once

// What the benchmarks of a plug-in's panel share: a 300 x 600 window (WenQuanYi Micro Hei 14 px)
// holding the container the panel attaches to, and pumping the event loop until a state is reached.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <string>
#include <uilib/uilib.h>

namespace bench {

class panel_bench_window : public UiLib::WindowImplBase, public UiLib::VirtualWindowBase {
public:
    panel_bench_window(std::wstring class_name, std::wstring container)
        : VirtualWindowBase(&m_PaintManager, this), class_name_(std::move(class_name)),
          container_(std::move(container)) {}
    UiLib::LPCTSTR GetWindowClassName() const override { return class_name_.c_str(); }
    UiLib::CDuiString GetSkinFile() override {
        const std::wstring skin = L"<Window size=\"300,600\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"14\" "
                                  L"default=\"true\"/><HorizontalLayout name=\"" +
                                  container_ + L"\"/></Window>";
        return skin.c_str();
    }

private:
    std::wstring class_name_;
    std::wstring container_;
};

// Serves the event loop in steps of `step_ms` until `done` or `limit_ms` passed; whether done.
inline bool pump_until(const std::function<bool()>& done, int limit_ms = 10000, int step_ms = 5) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < limit_ms) QCoreApplication::processEvents(QEventLoop::AllEvents, step_ms);
    return done();
}

}  // namespace bench
