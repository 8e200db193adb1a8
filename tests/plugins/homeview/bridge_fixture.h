#pragma once

// The homeview plug-in over the real bridge, SDK and global data against the local service: the
// plug-in is registered once per program with a host that forwards to the signed-in bridge
// fixture's host, except for the main window (a stand-in hosting the right-hand area) and the
// other plug-ins (recording stand-ins). The bridge's events are handed to the plug-in as the
// host hands them on, from what the bridge's host recorded.
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <memory>
#include <peers/loopback/group_store.h>
#include <peers/loopback/service_store.h>
#include <string>

#include "bridge_sign_in.h"
#include "fake_host.h"
#include "homeview/dll_object.h"
#include "interface/statebank_wrapper.h"
#include "stand_ins.h"

// What the plug-in sees as its host: the bridge's host for everything but the main window's
// item and the modules of the stand-ins.
class bridge_home_host : public fake_host, public main_tab_recorder {
public:
    explicit bridge_home_host(bridge_test::RecordingHost& bridge) : bridge_(bridge) {}

    bool query_interface(void** out, const wchar_t* name) override { return bridge_.query_interface(out, name); }
    bool query_interface_ex(void** out, const wchar_t* module_id, const wchar_t* name) override;
    bool register_item(void* item, int32_t kind, intptr_t extra) override;
    int32_t dispatch_sys_event(int32_t event_type, int32_t event_id, intptr_t wparam, intptr_t lparam,
                               qel::kx::event_param* param) override {
        return bridge_.dispatch_sys_event(event_type, event_id, wparam, lparam, param);
    }
    const wchar_t* get_path(int32_t index) override { return bridge_.get_path(index); }
    std::wstring get_skin_logo_path(const wchar_t* file) override { return bridge_.get_skin_logo_path(file); }
    int32_t get_ui_config_int(const wchar_t* section, const wchar_t* key, int32_t fallback) override {
        return bridge_.get_ui_config_int(section, key, fallback);
    }
    std::wstring get_ui_config_string(const wchar_t* section, const wchar_t* key,
                                      const wchar_t* fallback) override {
        return bridge_.get_ui_config_string(section, key, fallback);
    }

    // Stand-in modules by id, asked before the bridge's host.
    std::map<std::wstring, qel::kx::idll*> modules;

private:
    bridge_test::RecordingHost& bridge_;
};

class HomeBridgeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    static bridge_test::SignedInBridge& bridge() { return bridge_test::SignedIn(); }
    static qel::kx::statebank_wrapper& data();
    static qel::homeview::ihomeview_interface& home();
    static main_window_stand_in& window();
    static qel::homeview::dll_object& plugin();
    // The group service's store and the calls it records.
    static loopback::GroupStore& groups();
    static loopback::ServiceStore& group_calls();

    // Waits for the bridge's next event `id` that `match` accepts and hands it to the plug-in as
    // the host does (the plug-in gets its own references of the payload).
    ::testing::AssertionResult route(int32_t type, int32_t id,
                                     const std::function<bool(const bridge_test::HostEvent&)>& match = {});

    call_record record_;
    recording_browser browser_;
    recording_callpad callpad_;
    recording_picker picker_;
};
