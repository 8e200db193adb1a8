#include "uilib/dispatcher.h"

#include <QCoreApplication>

#include "ui_thread.h"

namespace UiLib {

// A handle no window ever gets (window handles are numbered from 0x100).
const HWND Dispatcher::s_hWnd = reinterpret_cast<HWND>(uintptr_t{1});

std::thread::id Dispatcher::GetMainThreadId() {
    return detail::ui_thread_id();
}

bool Dispatcher::IsMainThread() {
    return detail::on_ui_thread();
}

bool Dispatcher::Invoke(std::function<void()> work) {
    return work && detail::run_on_ui(std::move(work));
}

bool Dispatcher::Post(std::function<void()> work) {
    return work && detail::post_to_ui(std::move(work));
}

}  // namespace UiLib

namespace UiLib {

void Dispatcher::ServeUntil(const std::function<bool()>& done) {
    while (!done()) {
        if (detail::on_ui_thread()) {
            QCoreApplication::processEvents();
        }
    }
}

}  // namespace UiLib
