// Grabs of the phone window's dial page with a typed number and of a calling dock, at the scale
// of this run (grab_checks::scale(), 1 or 2, through QT_SCALE_FACTOR before the application object
// exists): their sizes, and ink and glyphs of their own in the regions of the number, the keys,
// the Chinese button texts, the name and the call's state, their borders, the speaker's volume
// pop-up and the line statistics; and a video call's pictures by region.
// (First: the user agent's headers meet Qt's keyword macros otherwise.)
#include "phone_window_fixture.h"

#include <QDir>
#include <QImage>
#include <cstdlib>
#include <functional>

#include "dlg_dock.h"
#include "dlg_left_panel.h"
#include "dlg_wrapper.h"
#include "no_camera_card.h"
#include "recent_call_list_item.h"
#include "tilelayout_item.h"
#include "video_line_info.h"
#include "voice_session_panel.h"
#include "grab_checks.h"
#include "plugin_fixture.h"
#include "uilib/rich_edit.h"
#include "uilib/screen.h"
#include "uitest/ui_driver.h"

namespace qel::callpad {
namespace {

const bool scaled = [] { return setenv("QT_SCALE_FACTOR", grab_checks::scale() == 2 ? "2" : "1", 1) == 0; }();
const int kScale = grab_checks::scale();
// Every frameless window's one-pixel border (a lighter ring round a dark one), so that windows of
// the same colours stay apart.
const QRgb kLightBorder = qRgb(0xD0, 0xD6, 0xDE);
const QRgb kDarkBorder = qRgb(0x3C, 0x40, 0x43);

// The pointer over a speaker button opens its volume pop-up: that window once shown.
UiLib::WindowImplBase* volume_popup_of(UiLib::CControlUI& speaker) {
    UiLib::TEventUI enter;
    enter.Type = UiLib::UIEVENT_MOUSEENTER;
    enter.pSender = &speaker;
    speaker.Event(enter);
    if (!uitest::pump_until([] { return UiLib::FindWindow(L"SliderWindow") != nullptr; })) return nullptr;
    return dynamic_cast<UiLib::WindowImplBase*>(UiLib::CWindowWnd::FromHandle(UiLib::FindWindow(L"SliderWindow")));
}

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
        EXPECT_TRUE(uitest::pump_paints());
        const QImage image = uitest::grab(shown).convertToFormat(QImage::Format_ARGB32);
        EXPECT_TRUE(image.save(QString::fromStdString(folder_ / name), "PNG"));
        return image;
    }
    // The dock of 张三丰's call, shown with the default face, that state's title and button page.
    dlg_dock& shown_dock(const wchar_t* title, int buttons) {
        dlg_dock& dock = *plugin_->docks().get_dock(L"13800138000");
        dock.set_title(plugin_->language(L"callpad", title));
        dock.set_name(L"张三丰");
        dock.set_face(L"");
        dock.select_buttons(buttons);
        dock.ShowWindow(true, false);
        return dock;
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
    EXPECT_EQ(grab_checks::off_border_pixels(image, kLightBorder, kScale), 0) << "the frameless window's border";
}

TEST_F(CallpadGrab, ADockOfACallGoingOut) {
    ASSERT_TRUE(scaled);
    dlg_dock& dock = shown_dock(L"voice_callout", 0);
    const QImage image = grab_of(dock, "dock_calling.png");
    EXPECT_EQ(image.width(), 340 * kScale);
    EXPECT_EQ(image.height(), 110 * kScale);
    for (const wchar_t* name : {L"lbl_name", L"lbl_phone", L"lbl_title", L"lbl_face", L"btn_hangup", L"btn_mic"})
        expect_drawn(image, dock.GetPaintManager().FindControl(name), 8);
    EXPECT_EQ(grab_checks::off_border_pixels(image, kDarkBorder, kScale), 0) << "the dark dock's lighter ring";
}

// A ringing call's kind is a badge in the face's lower right corner: the rest of the caller's face
// shows as it does without the badge, the corner shows the badge.
TEST_F(CallpadGrab, ARingingDocksKindIsABadgeInTheFacesCorner) {
    ASSERT_TRUE(scaled);
    dlg_dock& dock = shown_dock(L"video_callin", 1);
    const QImage plain = grab_of(dock, "dock_ringing_plain.png");
    for (const bool voice : {true, false}) {
        dock.set_overlay(voice, true);
        const QImage badged = grab_of(dock, voice ? "dock_ringing_voice.png" : "dock_ringing_video.png");
        const UiLib::RECT face = dock.GetPaintManager().FindControl(L"lbl_face")->GetPos();
        const int corner = 20;
        int changed_outside = 0;
        int changed_inside = 0;
        for (int y = face.top * kScale; y < face.bottom * kScale; ++y)
            for (int x = face.left * kScale; x < face.right * kScale; ++x) {
                const bool in_corner = x >= (face.right - corner) * kScale && y >= (face.bottom - corner) * kScale;
                if (plain.pixel(x, y) == badged.pixel(x, y)) continue;
                (in_corner ? changed_inside : changed_outside) += 1;
            }
        EXPECT_EQ(changed_outside, 0) << (voice ? "voice" : "video") << ": the face outside the badge's corner";
        EXPECT_GT(changed_inside, 40 * kScale * kScale) << (voice ? "voice" : "video") << ": the badge";
    }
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

// The voice page with one, two and three parties: every tile keeps its whole face inside the page,
// and the add-party row's words are not squeezed.
TEST_F(CallpadGrab, TheVoicePagesTilesAndAddRowFitTheWindow) {
    ASSERT_TRUE(scaled);
    plugin_->show_phone_window();
    dlg_wrapper& phone = *plugin_->phone_window();
    phone.switch_page(1);
    voice_session_panel* page = phone.right_panel()->voice_session();
    ASSERT_NE(page, nullptr);
    UiLib::CControlUI* tiles = phone.manager().FindControl(L"tile_layout");
    UiLib::CControlUI* add_label = phone.manager().FindControl(L"lbl_session_add");
    ASSERT_NE(tiles, nullptr);
    ASSERT_NE(add_label, nullptr);
    const wchar_t* const numbers[] = {L"1000", L"1001", L"1002"};
    for (size_t count = 1; count <= std::size(numbers); ++count) {
        page->add_or_update_tile({L"", L"张三丰", numbers[count - 1]});
        const QImage image = grab_of(phone, ("voice_page_" + std::to_string(count) + ".png").c_str());
        const UiLib::RECT area = tiles->GetPos();
        for (tilelayout_item* tile : page->tiles()) {
            const UiLib::RECT at = tile->GetPos();
            EXPECT_EQ(at.right - at.left, tilelayout_item::width) << count << " tiles";
            EXPECT_LE(at.right, area.right) << count << " tiles";
            UiLib::CControlUI* face = tile->FindControl(L"btn_session_face");
            ASSERT_NE(face, nullptr);
            // The face's right half, where a squeezed tile cut it off.
            const UiLib::RECT face_at = face->GetPos();
            const UiLib::RECT right_half{(face_at.left + face_at.right) / 2, face_at.top, face_at.right - 8,
                                         face_at.bottom};
            EXPECT_GT(grab_checks::ink(image, right_half, kScale), 400 * kScale * kScale) << count << " tiles";
        }
        const UiLib::RECT label_at = add_label->GetPos();
        EXPECT_EQ(label_at.right - label_at.left, 60) << "the add row's words, " << count << " tiles";
    }
}

// Hovering the voice page's speaker opens its volume pop-up: the slider and the mute button,
// inside the dark pop-up's ring.
TEST_F(CallpadGrab, TheSpeakerVolumePopUpDrawsItsSliderInsideItsRing) {
    ASSERT_TRUE(scaled);
    plugin_->show_phone_window();
    dlg_wrapper& phone = *plugin_->phone_window();
    phone.switch_page(1);
    ASSERT_NE(phone.right_panel()->voice_session(), nullptr);
    UiLib::CControlUI* speaker = phone.manager().FindControl(L"btn_voice_speaker");
    ASSERT_NE(speaker, nullptr);
    UiLib::WindowImplBase* popup = volume_popup_of(*speaker);
    ASSERT_NE(popup, nullptr);
    const QImage image = grab_of(*popup, "speaker_volume.png");
    EXPECT_EQ(image.width(), 52 * kScale);
    for (const wchar_t* name : {L"VolumeSlider", L"btn_sld_speaker"})
        EXPECT_GT(grab_checks::ink(image, popup->GetPaintManager().FindControl(name)->GetPos(), kScale),
                  8 * kScale * kScale)
            << qPrintable(QString::fromWCharArray(name));
    EXPECT_EQ(grab_checks::off_border_pixels(image, kDarkBorder, kScale), 0) << "the dark pop-up's lighter ring";
    popup->Close(0);
    EXPECT_TRUE(uitest::pump_until([] { return UiLib::FindWindow(L"SliderWindow") == nullptr; }));
}

// A video call's line statistics over the phone window: a figure drawn, inside the border.
TEST_F(CallpadGrab, TheLineStatisticsWindowDrawsItsFiguresInsideItsBorder) {
    ASSERT_TRUE(scaled);
    plugin_->show_phone_window();
    auto* info = new dlg_video_line_info(*plugin_, [](video_call_stats& s) { s.sender = {25, 0, 24, 1280u << 16 | 720u}; });
    ASSERT_NE(info->Create(plugin_->phone_window()->GetHWND(), L"", dlg_video_line_info::window_style, 0, 0, 0, 540, 410),
              nullptr);
    const UiLib::HWND handle = info->GetHWND();
    const QImage image = grab_of(*info, "line_statistics.png");
    EXPECT_EQ(image.width(), info->GetPaintManager().GetClientSize().cx * kScale);
    expect_drawn(image, info->GetPaintManager().FindControl(L"lbl_capture_frame"), 4);
    EXPECT_EQ(grab_checks::off_border_pixels(image, kLightBorder, kScale), 0) << "the frameless window's border";
    info->Close(0);
    EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle); }));
}

video_rect scaled_rect(const video_rect& r) {
    return {r.left * kScale, r.top * kScale, r.right * kScale, r.bottom * kScale};
}

// The peer's bars over the whole video area and the own red camera small at its bottom right,
// in device pixels of this scale, inside the window's border; its speaker's volume pop-up.
TEST_F(CallpadVideoWindow, AVideoCallsPicturesFillTheirRegionsAtThisScale) {
    ASSERT_TRUE(scaled);
    register_callees();
    callpad_->video_call(L"1000");
    ASSERT_TRUE(uitest::pump_until([&] { return plugin_->phone_window() && window().current_page() == 4; }));
    ASSERT_NE(answer_with_camera(), 0u);
    ASSERT_TRUE(uitest::pump_until([&] { return plugin_->sessions()->talking_video_session() != nullptr; }, 5000));
    const video_rect area = window().dlg_video();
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
    EXPECT_EQ(grab_checks::off_border_pixels(image, kLightBorder, kScale), 0) << "the border, over the video too";
    EXPECT_TRUE(image.save(QString::fromStdString(folder_ / "video_call.png"), "PNG"));

    // The toolbar's speaker opens the video's volume pop-up, inside its own ring.
    UiLib::CControlUI* speaker = page_control(*window().video_toolbar(), L"btn_video_speaker");
    ASSERT_NE(speaker, nullptr);
    UiLib::WindowImplBase* popup = volume_popup_of(*speaker);
    ASSERT_NE(popup, nullptr);
    const QImage volume = uitest::grab(*popup).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(grab_checks::off_border_pixels(volume, kDarkBorder, kScale), 0) << "the volume pop-up's ring";
    popup->Close(0);
    EXPECT_TRUE(uitest::pump_until([] { return UiLib::FindWindow(L"SliderWindow") == nullptr; }));
}

// A peer that answers without a camera: the peer's pane shows the no-camera card (its colour and
// its text at the centre) where it stayed black, the own camera's picture beside it.
TEST_F(CallpadVideoWindow, APeerWithoutACameraShowsTheNoCameraCard) {
    ASSERT_TRUE(scaled);
    register_callees();
    callpad_->video_call(L"1000");
    ASSERT_TRUE(uitest::pump_until([&] { return plugin_->phone_window() && window().current_page() == 4; }));
    ASSERT_NE(answer_without_camera(), 0u);
    ASSERT_TRUE(uitest::pump_until([&] { return plugin_->sessions()->talking_video_session() != nullptr; }, 5000));
    const video_rect peer = scaled_rect(window().dlg_video());
    const video_rect own = scaled_rect(VideoManager::small_of(window().dlg_video()));
    const QColor card = QColor::fromRgba(no_camera_card::colour);
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 && std::abs(a.blue() - b.blue()) < 12;
    };
    QImage image;
    // The card's text: light pixels in a band across the middle of the peer's pane.
    const auto text_pixels = [&] {
        int light = 0;
        const int middle = (peer.top + peer.bottom) / 2;
        for (int y = middle - 12 * kScale; y < middle + 12 * kScale; ++y)
            for (int x = peer.left; x < own.left; ++x) light += qGray(image.pixel(x, y)) > 150;
        return light;
    };
    EXPECT_TRUE(uitest::pump_until([&] {
        image = uitest::grab(window()).convertToFormat(QImage::Format_ARGB32);
        return near(image.pixelColor(peer.left + 20 * kScale, peer.top + 20 * kScale), card) && text_pixels() > 40 * kScale;
    }, 10000)) << "peer pane " << qPrintable(image.pixelColor(peer.left + 20 * kScale, peer.top + 20 * kScale).name())
               << ", text pixels " << text_pixels();
    EXPECT_TRUE(image.save(QString::fromStdString(folder_ / "video_call_no_camera.png"), "PNG"));
}

// Every video surface of the phone window without a picture shows the no-camera card, its
// colour and its words at the centre, never black: a table of the surfaces, each reached as a user
// reaches it. A surface added without the card is added here, and fails.
TEST_F(CallpadVideoWindow, EverySurfaceWithoutAPictureShowsTheNoCameraCard) {
    ASSERT_TRUE(scaled);
    const QColor card = QColor::fromRgba(no_camera_card::colour);
    // The card's colour near the surface's top left corner, its words' light pixels across its
    // middle.
    const auto card_in = [&](const QImage& image, const video_rect& at) {
        const QColor corner = image.pixelColor(at.left + 4 * kScale, at.top + 4 * kScale);
        const bool coloured = std::abs(corner.red() - card.red()) < 12 && std::abs(corner.green() - card.green()) < 12 &&
                              std::abs(corner.blue() - card.blue()) < 12;
        int light = 0;
        const int middle = (at.top + at.bottom) / 2;
        for (int y = middle - 10 * kScale; y < middle + 10 * kScale; ++y)
            for (int x = at.left; x < at.right; ++x) light += qGray(image.pixel(x, y)) > 150;
        return coloured && light > 40 * kScale;
    };
    // A video call that the peer answers without a camera, the own camera gone too: its panes.
    uint32_t call = 0;
    const auto call_without_cameras = [&] {
        set_cameras("");
        register_callees();
        callpad_->video_call(L"1000");
        EXPECT_TRUE(uitest::pump_until([&] { return plugin_->phone_window() && window().current_page() == 4; }));
        call = answer_without_camera();
        EXPECT_TRUE(uitest::pump_until([&] { return plugin_->sessions()->talking_video_session() != nullptr; }, 5000));
    };
    // The settings' camera page with `cameras` listed: its preview.
    const auto camera_page_with = [&](const char* cameras) {
        set_cameras(cameras);
        if (!window().settings()) {
            EXPECT_TRUE(uitest::click(window(), window().manager(), L"opt_callpad_set"));
        }
        // The camera page lists the cameras again each time it is shown.
        EXPECT_TRUE(uitest::click(window(), window().manager(), L"opt_dev_audio"));
        EXPECT_TRUE(uitest::click(window(), window().manager(), L"opt_dev_video"));
        const UiLib::CControlUI* area = window().manager().FindControl(L"camera_preview_layout");
        EXPECT_NE(area, nullptr);
        const UiLib::RECT box = area ? area->GetPos() : UiLib::RECT{};
        return scaled_rect({box.left, box.top, box.right, box.bottom});
    };
    const struct {
        const char* surface;
        std::function<video_rect()> shown;
    } surfaces[] = {
        {"the self-view of a call without a camera",
         [&] {
             call_without_cameras();
             return scaled_rect(VideoManager::small_of(window().dlg_video()));
         }},
        {"the peer's pane of a call without the peer's camera",
         [&] {
             const video_rect area = scaled_rect(window().dlg_video());
             const video_rect own = scaled_rect(VideoManager::small_of(window().dlg_video()));
             return video_rect{area.left, area.top, own.left, area.bottom};
         }},
        {"the camera page's preview without a camera",
         [&] {
             EXPECT_TRUE(callees_.hangup(call));
             EXPECT_TRUE(uitest::pump_until([&] { return plugin_->sessions()->session_count() == 0; }, 5000));
             return camera_page_with("");
         }},
        {"the camera page's preview of a camera giving no picture",
         [&] { return camera_page_with("Still Camera|no-such-pattern|I420 640x480@30\n"); }},
    };
    for (const auto& entry : surfaces) {
        SCOPED_TRACE(entry.surface);
        const video_rect at = entry.shown();
        QImage image;
        EXPECT_TRUE(uitest::pump_until([&] {
            image = uitest::grab(window()).convertToFormat(QImage::Format_ARGB32);
            return card_in(image, at);
        }, 10000)) << "at " << at.left << "," << at.top << "," << at.right << "," << at.bottom << ": "
                   << qPrintable(image.pixelColor(at.left + 4 * kScale, at.top + 4 * kScale).name());
        const std::string name = std::string("no_picture_") + std::to_string(&entry - surfaces) + ".png";
        EXPECT_TRUE(image.save(QString::fromStdString(folder_ / name), "PNG"));
    }
}

}  // namespace
}  // namespace qel::callpad
