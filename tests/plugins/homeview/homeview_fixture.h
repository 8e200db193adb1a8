#pragma once

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "homeview/dll_object.h"
#include "interface/callpad_interface.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/info_card_interface.h"
#include "interface/popkit_interface.h"
#include "null_group_facade.h"
#include "stores_host.h"
#include "temp_folder.h"
#include "test_window.h"

// What the stand-ins of the other plug-ins were asked, one line per call.
struct call_record {
    std::vector<std::string> lines;
    size_t count(const std::string& prefix) const;
};

// The main window as the plug-in sees it: a window with the container "right_panel" that hosts
// pages.
class main_window_stand_in : public TestWindow, public UiLib::VirtualWindowBase {
public:
    main_window_stand_in();
};

// A module of the other plug-ins that answers its interfaces by name.
class answering_module : public qel::kx::idll {
public:
    void release() override {}
    const wchar_t* name() override { return L"answering_module"; }
    const wchar_t* file_name() override { return L"answering_module.dll"; }
    bool query_interface(void** out, const wchar_t* name) override;
    std::map<std::wstring, qel::kx::interface_base*> interfaces;
};

// The host: the real stores and global data, the kind-0 item handed to the stand-in main window
// (or refused), and the other plug-ins' stand-ins.
class home_host : public stores_host {
public:
    using stores_host::stores_host;
    bool register_item(void* item, int32_t kind, intptr_t) override;

    struct tab_record {
        int32_t show_kind, page_kind;
        std::wstring name, layout_file;
        void* window;
    };
    std::vector<tab_record> tabs;
    bool accept_tabs = true;
    main_window_stand_in* window = nullptr;
};

// Recording stand-ins of the browser and call plug-ins and of the group facade.
struct recording_browser : qel::browser::browser_interface {
    call_record* record = nullptr;
    CCefBrowserExUI* page = nullptr;
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }
    bool open_page(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) override { return false; }
    bool open_url(const wchar_t* url, int32_t mode, int32_t tab_id, int64_t ent_id, CCefBrowserExUI** out,
                  int32_t maximised) override;
    bool open_url_ex(const wchar_t*, int32_t, int64_t, CCefBrowserExUI**, int32_t) override { return false; }
};

struct recording_group : null_group_facade {
    call_record* record = nullptr;
    uint32_t GetGroupInfo(uint32_t group, int32_t) override;
    uint32_t GetGroupMembers(uint32_t group, uint32_t) override;
};

struct recording_callpad : qel::callpad::icallpad {
    call_record* record = nullptr;
    int32_t active = 0;
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }
    void voice_call(const wchar_t* number) override;
    void video_call(const wchar_t* number) override;
    bool un_register() override { return true; }
    int32_t register_user() override { return 0; }
    int32_t get_active_call_count() override { return active; }
};

// The plug-in's module object (from the static library) registered with home_host over the real
// global data of the install tree, signed in as user 1001; the main thread is the UI thread.
class HomeviewTest : public ::testing::Test {
protected:
    static constexpr uint32_t kMe = 1001;

    void SetUp() override;
    void TearDown() override;
    // Registers the plug-in (once per test unless asked again).
    void regist();
    qel::kx::statebank_wrapper& data();
    qel::homeview::dlg_impl* container() const;
    qel::homeview::ihomeview_interface* home() const;
    UiLib::CTabLayoutUI* tabs();

    TempFolder config_home_{"XDG_CONFIG_HOME"};
    TempFolder folder_;
    home_host host_{folder_.wide("")};
    std::unique_ptr<module_set> stores_;
    std::unique_ptr<main_window_stand_in> window_;
    call_record record_;
    recording_browser browser_;
    recording_group group_;
    recording_callpad callpad_;
    answering_module browser_module_, bridge_module_, callpad_module_;
    qel::homeview::dll_object* plugin_ = nullptr;
};
