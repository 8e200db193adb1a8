// Grabs of the phone window's dial page with a typed number and of a calling dock, at the scale
// of this run (grab_checks::scale(), 1 or 2, through QT_SCALE_FACTOR before the application object
// exists): their sizes, and ink and glyphs of their own in the regions of the number, the keys,
// the Chinese button texts, the name and the call's state; and a video call's pictures by region.
// (First: the user agent's headers meet Qt's keyword macros otherwise.)
#include "phone_window_fixture.h"

#include <QDir>
#include <QImage>
#include <cstdlib>

#include "dlg_dock.h"
#include "dlg_left_panel.h"
#include "dlg_wrapper.h"
#include "recent_call_list_item.h"
#include "grab_checks.h"
#include "plugin_fixture.h"
#include "uilib/rich_edit.h"
#include "uilib/screen.h"
#include "uitest/ui_driver.h"

namespace qel::callpad {
namespace {

const bool scaled = [] { return setenv("QT_SCALE_FACTOR", grab_checks::scale() == 2 ? "2" : "1", 1) == 0; }();
const int kScale = grab_checks::scale();

class CallpadGrab : public plugin_fixture {
protected:
    void SetUp() override {
        plugin_fixture::SetUp();
        // A screen that holds the window at either scale.
        UiLib::SetScreenGeometry(UiLib::RECT{0, 0, 3840, 2160}, UiLib::RECT{0, 0, 3840, 2120});
        start_plugin();
    }
    void TearDown() override {
        plugin_fixture::TearDown();
        UiLib::ClearScreenGeometry();
    }
    QImage grab_of(UiLib::CWindowWnd& shown, const char* name) {
        uitest::pump_for(50);
        const QImage image = uitest::grab(shown).convertToFormat(QImage::Format_ARGB32);
        EXPECT_TRUE(image.save(QString::fromStdString(folder_ / name), "PNG"));
        return image;
    }
    // The control's text (when it has one) has glyphs, and its region ink.
    void expect_drawn(const QImage& image, UiLib::CControlUI* control, int least_ink) {
        ASSERT_NE(control, nullptr);
        const QString text = QString::fromStdWString(control->GetText().str());
        if (!text.isEmpty()) {
            EXPECT_TRUE(grab_checks::has_glyphs(text));
        }
        EXPECT_GT(grab_checks::ink(image, control->GetPos(), kScale), least_ink * kScale * kScale)
            << qPrintable(QString::fromStdWString(control->GetName().str()));
    }
};

TEST_F(CallpadGrab, TheDialPageWithATypedNumber) {
    ASSERT_TRUE(scaled);
    plugin_->show_phone_window();
    dlg_wrapper& phone = *plugin_->phone_window();
    auto* edit = dynamic_cast<UiLib::CRichEditUI*>(phone.manager().FindControl(L"edit_dial"));
    ASSERT_NE(edit, nullptr);
    edit->SetFocus();
    uitest::type_text(phone, L"13800138000");
    const QImage image = grab_of(phone, "dial_page.png");
    // (Qt's offscreen screen, 800 x 600 device pixels, holds the window at 200 % only at its
    // smallest size.)
    const UiLib::SIZE size = phone.manager().GetClientSize();
    EXPECT_EQ(size.cx, kScale == 1 ? 760 : 640);
    EXPECT_EQ(image.width(), size.cx * kScale);
    EXPECT_EQ(image.height(), size.cy * kScale);
    expect_drawn(image, edit, 40);
    for (const wchar_t* name : {L"lbl_title", L"dial_1", L"dial_5", L"dial_#", L"btn_dial_voice", L"btn_dial_video",
                                L"btn_dial_del", L"btnSysClose"})
        expect_drawn(image, phone.manager().FindControl(name), 8);
}

TEST_F(CallpadGrab, ADockOfACallGoingOut) {
    ASSERT_TRUE(scaled);
    dlg_dock& dock = *plugin_->docks().get_dock(L"13800138000");
    dock.set_title(plugin_->language(L"callpad", L"voice_callout"));
    dock.set_name(L"张三丰");
    dock.set_face(L"");
    dock.select_buttons(0);
    dock.ShowWindow(true, false);
    const QImage image = grab_of(dock, "dock_calling.png");
    EXPECT_EQ(image.width(), 340 * kScale);
    EXPECT_EQ(image.height(), 110 * kScale);
    for (const wchar_t* name : {L"lbl_name", L"lbl_phone", L"lbl_title", L"lbl_face", L"btn_hangup", L"btn_mic"})
        expect_drawn(image, dock.GetPaintManager().FindControl(name), 8);
}

TEST_F(CallpadGrab, TheCallListWithCallsInProgress) {
    ASSERT_TRUE(scaled);
    plugin_->show_phone_window();
    dlg_wrapper& phone = *plugin_->phone_window();
    dlg_left_panel& list = *phone.left_panel();
    call_entry_view* voice = list.find_or_add_call_entry(1);
    ASSERT_NE(voice, nullptr);
    voice->add_party(call_party{L"", L"张三丰", L"13800138000"});
    voice->set_call_status(2);
    auto* row = static_cast<recent_call_list_item*>(list.find_call_entry(1));
    row->set_state_icon(L"callpad/ico/call_out.png");
    list.clear_selection();
    const QImage image = grab_of(phone, "call_list.png");
    for (const wchar_t* name : {L"lbl_username", L"lbl_phone", L"lbl_call_status", L"btn_face", L"lbl_state"})
        expect_drawn(image, list.shown_row(row)->FindControl(name), 4);
    expect_drawn(image, phone.manager().FindControl(L"btn_multi"), 8);
}

video_rect scaled_rect(const video_rect& r) {
    return {r.left * kScale, r.top * kScale, r.right * kScale, r.bottom * kScale};
}

// The peer's bars over the whole video area and the own red camera small at its bottom right,
// in device pixels of this scale.
TEST_F(CallpadVideoWindow, AVideoCallsPicturesFillTheirRegionsAtThisScale) {
    ASSERT_TRUE(scaled);
    register_callees();
    callpad_->video_call(L"1000");
    ASSERT_TRUE(uitest::pump_until([&] { return plugin_->phone_window() && window().current_page() == 4; }));
    ASSERT_NE(answer_with_camera(), 0u);
    ASSERT_TRUE(uitest::pump_until([&] { return plugin_->sessions()->talking_video_session() != nullptr; }, 5000));
    const video_rect area = window().video_area();
    const video_rect peer = scaled_rect(area);
    const video_rect own = scaled_rect(VideoManager::small_of(area));
    const UiLib::SIZE client = window().manager().GetClientSize();
    QImage image;
    const auto own_red = [&] {
        const QColor c = image.pixelColor((own.left + own.right) / 2, (own.top + own.bottom) / 2);
        return c.red() > 150 && c.green() < 100 && c.blue() < 100;
    };
    EXPECT_TRUE(uitest::pump_until([&] {
        image = uitest::grab(window()).convertToFormat(QImage::Format_ARGB32);
        return bars_in(image, peer) && own_red();
    }, 10000)) << "peer " << bars_in(image, peer) << ", own " << std::hex
               << image.pixel((own.left + own.right) / 2, (own.top + own.bottom) / 2);
    EXPECT_EQ(image.width(), client.cx * kScale);
    EXPECT_EQ(image.height(), client.cy * kScale);
    EXPECT_TRUE(image.save(QString::fromStdString(folder_ / "video_call.png"), "PNG"));
}

}  // namespace
}  // namespace qel::callpad
