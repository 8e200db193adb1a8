// Grabs of the main window on the discovery tab at the scale of this run (grab_checks::scale(), 1
// or 2, set through QT_SCALE_FACTOR before the application object exists): the user's row stays,
// the title bar shows the enterprise selector of a user who has an enterprise, and the work desk
// takes the window's width in place of the page the tab before showed on the right.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <cstdlib>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/dlg_ferlo_main.h"
#include "grab_checks.h"
#include "interface/directory_interface.h"
#include "interface/event_ids.h"
#include "interface/statebank_wrapper.h"
#include "main_window_tree.h"
#include "uilib/combo.h"
#include "uilib/container.h"
#include "uilib/paint_manager.h"
#include "uilib/tab_layout.h"
#include "uilib/window_geometry.h"
#include "uitest/ui_driver.h"

using namespace ferlo;

namespace {

const bool discovery_scaled = [] { return setenv("QT_SCALE_FACTOR", grab_checks::scale() == 2 ? "2" : "1", 1) == 0; }();
const int kDeskScale = grab_checks::scale();

// The stand-in of the page another tab left in the right-hand area: all red.
bool red(const QColor& c) {
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

int red_pixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += red(image.pixelColor(x, y));
    return count;
}

// The device columns [first, last] of the light strokes (the title bar's white text) in the
// control's rectangle; {-1, -1} without any.
std::pair<int, int> light_columns(const QImage& image, const UiLib::RECT& box) {
    int first = -1;
    int last = -1;
    for (int x = box.left * kDeskScale; x < box.right * kDeskScale; ++x)
        for (int y = box.top * kDeskScale; y < box.bottom * kDeskScale; ++y)
            if (qGray(image.pixel(x, y)) > 200) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

// How many device columns the whole text takes drawn on its own in the font at this scale.
int whole_text_columns(const std::wstring& text, const UiLib::TFontInfo& font) {
    QImage canvas(1000 * kDeskScale, 60 * kDeskScale, QImage::Format_ARGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    painter.scale(kDeskScale, kDeskScale);
    QFont qfont(QString::fromStdWString(font.sFontName.str()));
    qfont.setPixelSize(font.iSize);
    qfont.setBold(font.bBold);
    painter.setFont(qfont);
    painter.setPen(Qt::white);
    painter.drawText(QRect(10, 0, 980, 60), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QString::fromStdWString(text));
    painter.end();
    const auto [first, last] = light_columns(canvas, UiLib::RECT{0, 0, 1000, 60});
    return first < 0 ? 0 : last - first + 1;
}

// Whether the control is on the screen: it and every container above it visible, and the chosen
// page of every tab layout on the way.
bool on_screen(UiLib::CControlUI* control) {
    for (UiLib::CControlUI* child = control; child; child = child->GetParent()) {
        if (!child->IsVisible()) return false;
        auto* pages = dynamic_cast<UiLib::CTabLayoutUI*>(child->GetParent());
        if (pages && pages->GetItemAt(pages->GetCurSel()) != child) return false;
    }
    return true;
}

class DiscoveryGrab : public MainWindowTree {
protected:
    QImage grab_as(const char* name) {
        EXPECT_TRUE(uitest::pump_paints());
        pm().UpdateLayout();
        const QImage image = uitest::grab(*window).convertToFormat(QImage::Format_ARGB32);
        if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
            image.save(QString::fromLocal8Bit(keep) + QStringLiteral("/%1_%2x.png").arg(name).arg(kDeskScale), "PNG");
        return image;
    }
    void add_tab(const wchar_t* name, const wchar_t* caption, int32_t page_kind) {
        main_tab_info tab;
        tab.show_kind = 1;
        tab.page_kind = page_kind;
        tab.caption = caption;
        tab.name = name;
        tab.module_id = L"idll.plugin_a.dll";
        window->add_main_tab(tab);
    }
};

}  // namespace

TEST_F(DiscoveryGrab, TheUsersRowTheEnterpriseSelectorAndTheWholeWidthStayWithTheWorkDesk) {
    ASSERT_TRUE(discovery_scaled);
    qel::glb::ienterprise_info* ent = data().enterprise_mgr->add_ent(101, true);
    ASSERT_NE(ent, nullptr);
    ent->set_ent_id(101);
    ent->set_full_name(L"示例科技有限公司");
    get_main_event_center().SendEvent(qel::kx::events::EVT_GET_USER_ENTS_SUCCESS, 0, 0);
    {
        qel::glb::iuser_mgr* users = data().user_mgr.get();
        users->lock();
        qel::kx::interface_lock guard(users);
        ASSERT_NE(users->user, nullptr);
        users->user->nickname->assign(L"张晓明");
    }
    get_main_event_center().SendEvent(qel::kx::events::EVT_USER_INFO_CHANGED, 0, 0);
    add_tab(L"message", L"消息", 5);
    add_tab(L"discovery", L"发现", 7);
    auto* right = dynamic_cast<UiLib::CContainerUI*>(find(L"right_panel"));
    ASSERT_NE(right, nullptr);
    auto* previous = new UiLib::CControlUI;
    previous->SetBkColor(0xFFFF0000);
    right->Add(previous);
    UiLib::MoveWindow(handle, 0, 0, 960, 640);

    ASSERT_TRUE(uitest::click(*window, pm(), L"message"));
    QImage image = grab_as("message_tab");
    ASSERT_GT(red_pixels(image), 1000 * kDeskScale * kDeskScale) << "the message tab's right-hand page";
    const UiLib::RECT message_pages = find(L"all_layout")->GetPos();

    ASSERT_TRUE(uitest::click(*window, pm(), L"discovery"));
    image = grab_as("discovery_tab");
    for (const wchar_t* name : {L"head_user", L"head_user_name", L"btn_head_user_status"}) {
        SCOPED_TRACE(QString::fromWCharArray(name).toStdString());
        UiLib::CControlUI* part = find(name);
        ASSERT_NE(part, nullptr);
        EXPECT_TRUE(on_screen(part)) << "the user's row stays";
        const UiLib::RECT at = part->GetPos();
        EXPECT_GT(at.right - at.left, 0);
        EXPECT_GT(grab_checks::ink(image, at, kDeskScale), 0) << "and is drawn";
    }
    auto* selector = dynamic_cast<UiLib::CComboUI*>(find(L"cmb_ent"));
    ASSERT_NE(selector, nullptr);
    EXPECT_TRUE(on_screen(selector)) << "the user has an enterprise";
    EXPECT_EQ(selector->GetText(), L"示例科技有限公司");
    EXPECT_TRUE(grab_checks::has_glyphs(QStringLiteral("示例科技有限公司")));
    EXPECT_GT(grab_checks::ink(image, selector->GetPos(), kDeskScale), 100 * kDeskScale * kDeskScale) << "its name is drawn";
    EXPECT_EQ(red_pixels(image), 0) << "the message tab's page is gone from the right";
    EXPECT_FALSE(on_screen(find(L"main_search"))) << "the search row, whose results the work desk would cover";
    const UiLib::RECT desk = find(L"all_layout")->GetPos();
    EXPECT_GE(desk.right, pm().GetRoot()->GetPos().right - 2) << "the work desk takes the window's width";
    EXPECT_GT(desk.right - desk.left, 2 * (message_pages.right - message_pages.left));
    // The enterprise's name is light on the dark title bar.
    const auto [name_left, name_right] = grab_checks::inked_columns(image, selector->GetPos(), kDeskScale);
    ASSERT_GE(name_left, 0);
    int light = 0;
    const UiLib::RECT box = selector->GetPos();
    for (int y = box.top * kDeskScale; y < box.bottom * kDeskScale; ++y)
        for (int x = name_left; x <= name_right; ++x) light += qGray(image.pixel(x, y)) > 200;
    EXPECT_GT(light, 40 * kDeskScale * kDeskScale) << "the name's strokes stand out of the bar";
    // The whole name is drawn, to its last glyph, before the drop arrow.
    const UiLib::TFontInfo font = pm().GetFontInfo(selector->GetFont());
    const auto [whole_left, whole_right] = light_columns(image, box);
    EXPECT_GE(whole_right - whole_left + 1, whole_text_columns(L"示例科技有限公司", font) - kDeskScale)
        << "the name is drawn whole, not cut at the arrow";

    // A name longer than the bar has room for ends in "…" inside the bar and is whole in the tooltip.
    const std::wstring long_name = L"示例科技有限公司华南区域运营管理中心";
    ent->set_full_name(long_name.c_str());
    get_main_event_center().SendEvent(qel::kx::events::EVT_MASTER_ENT_CHANGED, 0, 0);
    image = grab_as("discovery_long_name");
    const UiLib::RECT long_box = selector->GetPos();
    EXPECT_EQ(selector->GetText(), long_name.c_str());
    EXPECT_EQ(selector->GetToolTip(), long_name.c_str());
    EXPECT_LE(long_box.right, find(L"tab_title")->GetPos().right) << "the selector stays in its part of the bar";
    const auto [long_left, long_right] = light_columns(image, long_box);
    ASSERT_GE(long_left, 0) << "the name is drawn";
    EXPECT_LT(long_right, (long_box.right - 16) * kDeskScale) << "and stops before the arrow";
    EXPECT_LT(long_right - long_left + 1, whole_text_columns(long_name, font)) << "shortened";

    // Back on the message tab, its page is there again beside the list.
    ASSERT_TRUE(uitest::click(*window, pm(), L"message"));
    image = grab_as("message_tab_again");
    EXPECT_GT(red_pixels(image), 1000 * kDeskScale * kDeskScale);
    EXPECT_EQ(find(L"all_layout")->GetPos().right, message_pages.right);
    EXPECT_FALSE(on_screen(selector)) << "the selector belongs to the discovery tab";
    EXPECT_TRUE(on_screen(find(L"main_search"))) << "the search row is back";
}
