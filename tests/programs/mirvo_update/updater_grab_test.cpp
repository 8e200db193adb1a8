// Grabs of the updater window while it installs, at the scale of this run (grab_checks::scale(), 1
// or 2, set through QT_SCALE_FACTOR before the application object exists): the size, the logo,
// the caption, the status text with glyphs of its own, the percent and the bar's share.
#include <QColor>
#include <QImage>
#include <cstdlib>

#include "grab_checks.h"
#include "uilib/paint_manager.h"
#include "uitest/ui_driver.h"
#include "updater_window_fixture.h"
#include "test_folders.h"

namespace fs = std::filesystem;
using namespace mirvo_update;

namespace {

// A screen that holds the window's 420 x 180 at 200 % (the default offscreen screen is 800 x 800
// device pixels).
const bool scaled = [] {
    return setenv("QT_SCALE_FACTOR", grab_checks::scale() == 2 ? "2" : "1", 1) == 0 &&
           setenv("QT_QPA_PLATFORM", (std::string("offscreen:configfile=") + OFFSCREEN_SCREEN).c_str(), 1) == 0;
}();

using grab_checks::has_glyphs;
using grab_checks::ink;

class UpdaterGrab : public UpdaterWindow {
protected:
    void SetUp() override {
        UpdaterWindow::SetUp();
        // The logo comes from the tree the updater replaces.
        const fs::path logo = root() / "data/skins/logo";
        fs::create_directories(logo);
        for (const char* name : {"67.png", "67@2x.png"})
            fs::copy_file(fs::path(test_folders::dist()) / "data/skins/logo" / name, logo / name);
    }
};

}  // namespace

TEST_F(UpdaterGrab, TheInstallingWindowDrawsItsLogoCaptionStatusPercentAndBar) {
    ASSERT_TRUE(scaled);
    const fs::path release = save_held_plan();
    const int scale = grab_checks::scale();
    // Held once the files are in (status 5 keeps status 4's text) with extraction's 95 %.
    const int32_t status = run_window(e_update_status_special, [&](dlg_main& window) {
        UiLib::CPaintManagerUI& pm = window.GetPaintManager();
        const auto shown = [&](const wchar_t* name) {
            return std::wstring(pm.FindControl(name)->GetText().GetData());
        };
        ASSERT_TRUE(uitest::pump_until([&] { return shown(L"percent") == L"95%"; }));
        ASSERT_TRUE(uitest::pump_paints());
        const QImage grab = uitest::grab(window).convertToFormat(QImage::Format_ARGB32);
        EXPECT_TRUE(grab.save(QString(test_folders::binary("/mirvo_update_%1x.png")).arg(scale)));
        EXPECT_EQ(grab.width(), 420 * scale);
        EXPECT_EQ(grab.height(), 180 * scale);

        EXPECT_GT(ink(grab, pm.FindControl(L"lab_logo")->GetPos(), scale), 100 * scale * scale) << "the logo";
        EXPECT_EQ(shown(L"update_status"), L"正在更新文件...");
        EXPECT_TRUE(has_glyphs(QString::fromStdWString(shown(L"update_status"))));
        EXPECT_TRUE(has_glyphs(QString::fromStdWString(shown(L"labCaption"))));
        for (const wchar_t* name : {L"labCaption", L"update_status"})
            EXPECT_GT(ink(grab, pm.FindControl(name)->GetPos(), scale), 40 * scale * scale) << name;
        EXPECT_GT(ink(grab, pm.FindControl(L"percent")->GetPos(), scale), 10 * scale * scale) << "95%";

        // The bar is the skin's blue up to 95 % of its length, its own grey beyond.
        const UiLib::RECT bar = pm.FindControl(L"progressFile")->GetPos();
        const int middle = (bar.top + bar.bottom) / 2 * scale;
        const int length = bar.right - bar.left;
        for (const int share : {5, 50, 90}) {
            const QColor filled = grab.pixelColor((bar.left + length * share / 100) * scale, middle);
            EXPECT_EQ(filled, QColor(0x2F, 0x80, 0xED)) << share << "%";
        }
        EXPECT_EQ(grab.pixelColor((bar.left + length * 98 / 100) * scale, middle), QColor(0xE6, 0xEA, 0xF0));
        write_bytes(release, "");
    });
    EXPECT_EQ(status, e_update_status_succ);
}
