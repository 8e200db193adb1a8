#pragma once

// What the benchmarks of a plug-in's panel share: the tests' window holding the container the
// panel attaches to (tests/support/uilib), and pumping the event loop until a state is reached.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <uitest/panel_window.h>

namespace bench {

using panel_bench_window = uitest::panel_window;

// Serves the event loop in steps of `step_ms` until `done` or `limit_ms` passed; whether done.
inline bool pump_until(const std::function<bool()>& done, int limit_ms = 10000, int step_ms = 5) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < limit_ms) QCoreApplication::processEvents(QEventLoop::AllEvents, step_ms);
    return done();
}

}  // namespace bench
