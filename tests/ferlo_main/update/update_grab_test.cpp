// Grabs of the update window in the middle of a run at the scale of this run (grab_checks::scale(),
// 1 or 2, set through QT_SCALE_FACTOR before the application object exists): the size, the logo
// at its own resolution, the bar's share and the Chinese texts with glyphs of their own.
#include <QDir>
#include <QImage>
#include <cstdlib>

#include "ferlo_host/main_object.h"
#include "grab_checks.h"
#include "uilib/language.h"
#include "uilib/paint_manager.h"
#include "uitest/ui_driver.h"
#include "update_tree.h"

using namespace ferlo;

namespace {

const bool scaled = [] { return setenv("QT_SCALE_FACTOR", grab_checks::scale() == 2 ? "2" : "1", 1) == 0; }();

using grab_checks::has_glyphs;
using grab_checks::ink;
using grab_checks::odd_steps;

class UpdateGrab : public UpdateTree {};

}  // namespace

TEST_F(UpdateGrab, TheRunningWindowDrawsItsLogoBarAndChineseTexts) {
    ASSERT_TRUE(scaled);
    install(base_url());
    const std::string first(40 * 1024, 'a'), second(40 * 1024, 'b');
    const std::string md5_first = serve("patch_9.0.6.zip", first),
                      md5_second = serve("patch_9.0.7.zip", second);
    serve_config(
        "{\"target_version\":\"9.0.7\",\"max_incr_patch\":5,\"version_list\":["
        "{\"version\":\"9.0.6\",\"update_style\":0,\"patch_url\":\"" +
        base_url() + "patch_9.0.6.zip\",\"patch_md5\":\"" + md5_first +
        "\",\"patch_size\":40960},"
        "{\"version\":\"9.0.7\",\"update_style\":0,\"patch_url\":\"" +
        base_url() + "patch_9.0.7.zip\",\"patch_md5\":\"" + md5_second + "\",\"patch_size\":40960}]}");
    // Held at the second file's first progress step: the first half of the download share is done.
    progress_gate gate;
    dlg_download_patch::hooks().progress_seen = [&](const std::wstring& file, int32_t) {
        if (file.find(L"patch_9.0.7.zip") != std::wstring::npos) gate.arrive();
    };
    dlg_download_patch& window = dlg_download_patch::instance();
    window.OpenByModal(0);
    ASSERT_TRUE(gate.wait_arrived());
    window.ShowWindow(true, false);
    // Two ticks of the refresh timer show the state and percent.
    uitest::fire_timer(window, dlg_download_patch::timer_refresh);
    ASSERT_TRUE(uitest::pump_paints());
    UiLib::CPaintManagerUI& pm = window.GetPaintManager();
    const QImage grab = uitest::grab(window).convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(grab.save(QDir(QString::fromStdString(tree.root().string())).filePath("update.png"), "PNG"));
    const int scale = grab_checks::scale();
    EXPECT_EQ(grab.width(), 360 * scale);
    EXPECT_EQ(grab.height(), 150 * scale);

    const UiLib::RECT logo = pm.FindControl(L"lab_logo")->GetPos();
    EXPECT_GT(ink(grab, logo, scale), 100 * scale * scale) << "the logo is drawn";
    if (scale == 2) {
        EXPECT_GT(odd_steps(grab, logo, scale), 10) << "the logo is not a doubled 1x picture";
    }
    EXPECT_EQ(pm.FindControl(L"percent")->GetText().GetData(), std::wstring(L"26%"));
    EXPECT_EQ(
        std::wstring(pm.FindControl(L"update_status")->GetText().GetData()),
        std::wstring(UiLib::CLanguageUI::GetString(L"download_update", L"update_download_patch").GetData()));
    // The bar's share is blue up to a quarter of its length, not beyond.
    const UiLib::RECT bar = pm.FindControl(L"progressFile")->GetPos();
    const int middle = (bar.top + bar.bottom) / 2 * scale;
    const QColor filled = grab.pixelColor((bar.left + (bar.right - bar.left) / 8) * scale, middle);
    const QColor empty = grab.pixelColor((bar.left + (bar.right - bar.left) * 3 / 4) * scale, middle);
    EXPECT_GT(filled.blue(), 200);
    EXPECT_LT(filled.red(), 100);
    EXPECT_GT(empty.red(), 200);
    for (const UiLib::RECT& rc :
         {pm.FindControl(L"labCaption")->GetPos(), pm.FindControl(L"update_status")->GetPos()})
        EXPECT_GT(ink(grab, rc, scale), 40 * scale * scale);
    for (const wchar_t* key :
         {L"update_caption", L"update_note_caption", L"update_downloaded", L"update_failed",
          L"update_installation", L"update_download_beigin", L"update_download_init_local",
          L"update_download_config", L"update_download_parse", L"update_download_patch",
          L"update_download_bulid_local", L"update_cancel", L"update_iknow", L"update_force_note_text"}) {
        const std::wstring text = UiLib::CLanguageUI::GetString(L"download_update", key).GetData();
        ASSERT_FALSE(text.empty()) << qPrintable(QString::fromWCharArray(key));
        EXPECT_TRUE(has_glyphs(QString::fromStdWString(text)));
    }
    gate.release();
    ASSERT_TRUE(uitest::pump_until([&] { return !window.is_window_open(); }, 120000));
    EXPECT_EQ(window.run_state(), dlg_download_patch::done);
}
