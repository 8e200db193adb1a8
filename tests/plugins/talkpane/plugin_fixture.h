#pragma once

#include <gtest/gtest.h>
#include <memory>

#include "ferlo_core/sys_event_mgr.h"
#include "stores_host.h"
#include "talkpane/dll_object.h"
#include "temp_folder.h"

// The plug-in's module object (from the static library) registered with a host whose stores and
// global data are the real modules of the install tree, signed in as user 1001. Its host events
// go through the real system-event bus; the test's main thread is the UI thread and pumps.
class PluginTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TempFolder config_home_{"XDG_CONFIG_HOME"};
    TempFolder folder_;
    stores_host host_{folder_.wide("")};
    std::unique_ptr<module_set> stores_;
    std::unique_ptr<ferlo::sys_event_mgr> bus_;
    qel::talkpane::dll_object* plugin_ = nullptr;
};
