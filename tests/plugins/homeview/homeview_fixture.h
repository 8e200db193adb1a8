#pragma once

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "homeview/dll_object.h"
#include "stand_ins.h"
#include "stores_host.h"
#include "temp_folder.h"

// The host: the real stores and global data, the kind-0 item handed to the stand-in main window
// (or refused), and the other plug-ins' stand-ins.
class home_host : public stores_host, public main_tab_recorder {
public:
    using stores_host::stores_host;
    bool register_item(void* item, int32_t kind, intptr_t) override;
    // The install tree's skin logos, as the host program names them.
    std::wstring get_skin_logo_path(const wchar_t* file) override;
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
    recording_picker picker_;
    recording_people people_;
    recording_chat chat_;
    recording_cards cards_;
    recording_chat_history chat_history_;
    recording_file_history file_history_;
    answering_module browser_module_, bridge_module_, callpad_module_, popkit_module_, people_module_, chat_module_;
    qel::homeview::dll_object* plugin_ = nullptr;
};
