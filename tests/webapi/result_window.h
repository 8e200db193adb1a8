#pragma once

#include <chrono>
#include <thread>
#include <vector>

#include "hang_guard.h"
#include "uilib/dispatcher.h"
#include "uilib/window.h"

namespace webapi_test {

// A toolkit window that records the messages of one id, as the result window of a request.
class ResultWindow : public UiLib::CWindowWnd {
public:
    struct Received {
        UiLib::WPARAM wparam;
        UiLib::LPARAM lparam;
    };
    explicit ResultWindow(UiLib::UINT message) : message_(message) { Create(nullptr, L"", 0, 0); }

    UiLib::LPCTSTR GetWindowClassName() const override { return L"TestResultWindow"; }

    // Serves the UI loop until `count` messages arrived or the guarded `limit` passed.
    const std::vector<Received>& wait_for(size_t count,
                                          std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto end = std::chrono::steady_clock::now() + hang_guard::limit(limit);
        UiLib::Dispatcher::ServeUntil([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return received_.size() >= count || std::chrono::steady_clock::now() > end;
        });
        return received_;
    }
    const std::vector<Received>& received() const { return received_; }

protected:
    UiLib::LRESULT HandleMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam) override {
        if (uMsg == message_) received_.push_back({wParam, lParam});
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }

private:
    UiLib::UINT message_;
    std::vector<Received> received_;
};

}  // namespace webapi_test
