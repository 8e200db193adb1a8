#pragma once

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <uilib/uilib.h>

#include "interface/picview_interface.h"
#include "picview/dll_object.h"
#include "picview/image_ctrl.h"
#include "picview/window_picview.h"
#include "stores_host.h"
#include "temp_folder.h"

// The viewer's module object (from the static library) registered with a host whose stores and
// global data are the real modules of the install tree; the skins and texts are the tree's, the
// screen 1920 x 1080 with a work area of 1920 x 1040. The test's main thread is the UI thread.
class PicviewTest : public ::testing::Test {
protected:
    static constexpr UiLib::RECT work_area{0, 0, 1920, 1040};

    void SetUp() override;
    void TearDown() override;

    // The viewer interface as other modules get it (one reference, released by the fixture).
    qel::picview::picview_interface* viewer();
    // Opens a local picture as a conversation does (history mode) and waits until it is shown.
    bool open_and_wait(const QString& path);
    // The open window and its image control (null when there is none).
    qel::picview::window_picview* window();
    qel::picview::CImageCtrlUI* image_ctrl();
    UiLib::CControlUI* find(const wchar_t* name);
    UiLib::SIZE client_size();
    QString file(const char* name) const { return pictures_.filePath(name); }

    // Input as the windowing system delivers it.
    void wheel(int delta);
    void drag(UiLib::POINT from, UiLib::POINT to);

    TempFolder config_home_{"XDG_CONFIG_HOME"};
    TempFolder folder_;
    QTemporaryDir pictures_;
    stores_host host_{folder_.wide("")};
    std::unique_ptr<module_set> stores_;
    qel::picview::dll_object* plugin_ = nullptr;
    qel::picview::picview_interface* viewer_ = nullptr;
};
