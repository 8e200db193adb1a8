#pragma once

// One page engine per test program. `prepare_engine` runs from a namespace-scope initialiser,
// before main: what the engine needs of the application object is set before it exists, and the
// engine's sandbox cannot run as root (these tests may). After the last test the engine shuts
// down and then `after_shutdown` runs, so page servers the engine may still ask stop only once it
// has.
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

#include "qel_browser/cef_browser_ui.h"

namespace engine_test {

inline bool prepare_engine(std::function<void()> after_shutdown) {
    class engine_environment : public ::testing::Environment {
    public:
        explicit engine_environment(std::function<void()> after) : after_(std::move(after)) {}
        void TearDown() override {
            UiLib::CCefBrowserUI::CefShutdown();
            if (after_) after_();
        }

    private:
        std::function<void()> after_;
    };
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    UiLib::CCefBrowserUI::CefPrepare();
    ::testing::AddGlobalTestEnvironment(new engine_environment(std::move(after_shutdown)));
    return true;
}

}  // namespace engine_test
