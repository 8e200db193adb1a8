// Grabs of a conversation's panels in the chat window at the scale of this run
// (grab_checks::scale()): a one-to-one chat with both toolbars and the contact panel (name, a mobile and an
// e-mail row), and a group chat with its member list (header, role and mute marks). Each picture
// is checked by region: what the control draws there, in which colours, and at 200 % that the
// double-size twin of a picture is drawn rather than the 100 % one stretched.
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <uilib/label.h>
#include <uilib/list.h>
#include <uilib/paint_manager.h>
#include <uilib/window_geometry.h>
#include <uitest/ui_driver.h>

#include "chat_window_fixture.h"
#include "grab_checks.h"
#include "talkpane/panel_tribe_right.h"
#include "talkpane/plugin_services.h"
#include "test_folders.h"

namespace {

using namespace qel::talkpane;

const bool panel_scaled = [] {
    return setenv("QT_SCALE_FACTOR", grab_checks::scale() == 2 ? "2" : "1", 1) == 0;
}();
const int kScale = grab_checks::scale();

// Pixels of a logical rectangle that `pick` accepts.
template <class Pick>
int panel_pixels(const QImage& image, const UiLib::RECT& rc, Pick pick) {
    int count = 0;
    for (int y = rc.top * kScale; y < rc.bottom * kScale; ++y)
        for (int x = rc.left * kScale; x < rc.right * kScale; ++x) count += pick(QColor(image.pixel(x, y)));
    return count;
}

bool dark_grey(const QColor& c) {
    return c.red() < 110 && c.green() < 110 && c.blue() < 110;
}
bool card_grey(const QColor& c) {  // the contact rows' marks
    return std::abs(c.red() - 0x7B) < 30 && std::abs(c.green() - 0x84) < 30 && std::abs(c.blue() - 0x94) < 30;
}
bool orange(const QColor& c) {
    return c.red() > 200 && c.green() > 120 && c.green() < 190 && c.blue() < 100;
}
bool blue(const QColor& c) {
    return c.blue() > 200 && c.red() < 110 && c.green() > 100 && c.green() < 170;
}
bool red(const QColor& c) {
    return c.red() > 200 && c.green() < 110 && c.blue() < 110;
}

// How far `at` (logical) is from the skin picture `file` of the install tree.
double mismatch(const QImage& image, const UiLib::RECT& at, const QString& file) {
    return grab_checks::mismatch(image, at, QString::fromUtf8(test_folders::dist("/data/skins/")) + file, kScale);
}

// A logical rectangle moved by (dx, dy) and given a size.
UiLib::RECT box(const UiLib::RECT& at, int dx, int dy, int width, int height) {
    return {at.left + dx, at.top + dy, at.left + dx + width, at.top + dy + height};
}

class PanelGrab : public ChatWindowTest {
protected:
    QImage grab(const char* name) {
        EXPECT_TRUE(uitest::pump_paints());
        QImage image = uitest::grab(window()).convertToFormat(QImage::Format_ARGB32);
        if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
            image.save(QString::fromLocal8Bit(keep) + QStringLiteral("/%1_%2x.png").arg(name).arg(kScale),
                       "PNG");
        return image;
    }
    static UiLib::RECT pos(UiLib::CControlUI* control) { return control ? control->GetPos() : UiLib::RECT{}; }
    // The window at one logical size at both scales (the offscreen screen is 800 device pixels
    // wide).
    void size_window() { UiLib::MoveWindow(window().GetHWND(), 0, 0, 400, 400); }
};

TEST_F(PanelGrab, AOneToOneChatShowsItsToolbarMarksAndTheContactRows) {
    ASSERT_TRUE(panel_scaled);
    auto& data = *services().global_data;
    qel::glb::iuser_info* user = nullptr;
    ASSERT_TRUE(data.root->create_user_info(&user) && user);
    user->user_id = 7;
    user->nickname->assign(L"张晓明");
    user->bind_mobile->assign(L"13800000000");
    user->email->assign(L"zhang@example.com");
    data.user_lst_mgr->update_user(user, true);
    user->release();

    ASSERT_TRUE(chat_->OpenChat(qel::e_single_chat, L"7", 0, L""));
    size_window();
    auto conversation = frame(0, L"7");
    ASSERT_NE(conversation, nullptr);
    ASSERT_NE(conversation->GetTopToolbar(), nullptr);
    ASSERT_NE(conversation->GetMidToolbar(), nullptr);
    ASSERT_NE(conversation->GetSidePanel(), nullptr);
    const QImage image = grab("single_panels");

    // Every toolbar button draws its 16-pixel mark, the picture of the scale, in the theme's dark
    // grey and only in its place.
    auto* top = conversation->GetTopToolbar()->GetRoot();
    auto* mid = conversation->GetMidToolbar()->GetRoot();
    struct mark {
        UiLib::CControlUI* panel;
        const wchar_t* button;
        const char* picture;
        int left;
    };
    for (const auto& m : {mark{top, L"btn_audio", "call", 6}, mark{top, L"btn_video", "video", 6},
                          mark{top, L"btn_meeting", "meeting", 6}, mark{top, L"btn_app", "app", 6},
                          mark{top, L"btn_add", "add", 6}, mark{mid, L"optFace", "face", 6},
                          mark{mid, L"btnCapture", "capture", 4}, mark{mid, L"btnFile", "file", 6},
                          mark{mid, L"btnShake", "shake", 6}}) {
        auto* control = m.panel->FindControl(m.button);
        ASSERT_NE(control, nullptr) << m.picture;
        ASSERT_TRUE(control->IsVisible()) << m.picture;
        const UiLib::RECT at = pos(control);
        const UiLib::RECT icon = box(at, m.left, 6, 16, 16);
        EXPECT_GT(panel_pixels(image, icon, dark_grey), 12 * kScale * kScale) << m.picture;
        EXPECT_EQ(panel_pixels(image, box(at, 0, 0, 3, 3), dark_grey), 0) << m.picture;
        EXPECT_LT(mismatch(image, icon, QStringLiteral("talkpane/toolbar/%1.png").arg(m.picture)), 0.05)
            << m.picture;
    }

    // The contact panel: the name, then a mobile and an e-mail row, each with its mark and text.
    auto& side = *conversation->GetSidePanel()->GetRoot();
    EXPECT_TRUE(grab_checks::has_glyphs(QStringLiteral("张晓明")));
    EXPECT_GT(grab_checks::ink(image, pos(side.FindControl(L"labName")), kScale), 60 * kScale * kScale);
    struct contact_row {
        const wchar_t* name;
        const char* picture;
        int icon_width;
    };
    for (const auto& r : {contact_row{L"btn_mobile", "mobile", 8}, contact_row{L"btn_email", "email", 12}}) {
        auto* control = side.FindControl(r.name);
        ASSERT_NE(control, nullptr) << r.picture;
        const UiLib::RECT at = pos(control);
        const UiLib::RECT icon = box(at, 0, 4, r.icon_width, 12);
        EXPECT_GT(panel_pixels(image, icon, card_grey), 10 * kScale * kScale) << r.picture;
        EXPECT_LT(mismatch(image, icon, QStringLiteral("talkpane/info_card/%1.png").arg(r.picture)), 0.05)
            << r.picture;
        EXPECT_GT(grab_checks::ink(image, UiLib::RECT{at.left + 18, at.top, at.right, at.bottom}, kScale),
                  40 * kScale * kScale)
            << r.picture << ": its text";
    }
    EXPECT_LT(pos(side.FindControl(L"btn_mobile")).top, pos(side.FindControl(L"btn_email")).top);
}

TEST_F(PanelGrab, AGroupChatShowsTheMemberListWithRoleAndMuteMarks) {
    ASSERT_TRUE(panel_scaled);
    constexpr uint32_t kGroup = 30401;
    auto& data = *services().global_data;
    qel::glb::itribe_info* group = nullptr;
    ASSERT_TRUE(data.root->create_tribe_info(&group));
    group->tribe_id = kGroup;
    group->tribe_name->assign(L"设计评审组");
    group->tribe_type = 0;
    struct member {
        uint32_t id;
        int32_t role;
        const wchar_t* name;
    };
    // The user owns the group; 40002 manages it and is muted, 40003 is muted, 40004 is not.
    const member members[] = {{bridge_test::kUserId, 2, L"我自己"},
                              {40002, 1, L"李经理"},
                              {40003, 0, L"王小红"},
                              {40004, 0, L"赵六"}};
    for (const auto& m : members) {
        qel::glb::itribe_member_info* record = nullptr;
        ASSERT_TRUE(data.root->create_tribe_member_info(&record));
        record->user_id = m.id;
        record->nick_name->assign(m.name);
        record->member_identity = m.role;
        ASSERT_TRUE(group->set_member(m.id, record));
    }
    group->black_list = {40002, 40003};
    group->set_full_flag(1);
    ASSERT_TRUE(data.tribe_mgr->add_tribe(group, true));

    ASSERT_TRUE(chat_->OpenChat(qel::e_tribe_chat, std::to_wstring(kGroup).c_str(), 0, L""));
    size_window();
    auto conversation = frame(3, std::to_wstring(kGroup).c_str());
    ASSERT_NE(conversation, nullptr);
    auto* panel = dynamic_cast<panel_tribe_right*>(conversation->GetSidePanel().get());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(uitest::pump_until([&] { return panel->list()->GetCount() == 4; }));
    const QImage image = grab("member_list");

    auto* header = panel->GetRoot()->FindControl(L"btnHeader");
    ASSERT_NE(header, nullptr);
    EXPECT_GT(grab_checks::ink(image, pos(header), kScale), 60 * kScale * kScale) << "the header is written";
    EXPECT_TRUE(grab_checks::has_glyphs(QString::fromStdWString(header->GetText().GetData())));
    EXPECT_TRUE(grab_checks::has_glyphs(QStringLiteral("我自己李经理王小红赵六")));

    const auto row_of = [&](uint32_t id) -> listitem_user_group* {
        for (int i = 0; i < panel->list()->GetCount(); ++i)
            if (auto* row = dynamic_cast<listitem_user_group*>(panel->list()->GetItemAt(i));
                row && row->member_id() == id)
                return row;
        return nullptr;
    };
    // The 18-pixel mark centred in the row's role label.
    const auto mark_box = [&](uint32_t id) {
        const UiLib::RECT label = pos(row_of(id)->GetItemAt(0));
        return box(label, (label.right - label.left - 18) / 2, (label.bottom - label.top - 18) / 2, 18, 18);
    };
    struct expected_mark {
        uint32_t id;
        bool (*colour)(const QColor&);
        const char* picture;
    };
    for (const auto& m :
         {expected_mark{bridge_test::kUserId, orange, "icon_master"},
          expected_mark{40002, blue, "icon_manager_forbid"}, expected_mark{40002, red, "icon_manager_forbid"},
          expected_mark{40003, red, "icon_staff_forbid"}}) {
        ASSERT_NE(row_of(m.id), nullptr) << m.picture;
        const UiLib::RECT at = mark_box(m.id);
        EXPECT_GT(panel_pixels(image, at, m.colour), 20 * kScale * kScale) << m.picture;
        EXPECT_LT(mismatch(image, at, QStringLiteral("public/icon_group/%1.png").arg(m.picture)), 0.05)
            << m.picture;
    }
    ASSERT_NE(row_of(40004), nullptr);
    EXPECT_EQ(panel_pixels(image, pos(row_of(40004)->GetItemAt(0)),
                           [](const QColor& c) { return orange(c) || blue(c) || red(c); }),
              0)
        << "an ordinary member has no mark";
    for (const auto& m : members)
        EXPECT_GT(grab_checks::ink(image, pos(row_of(m.id)->GetItemAt(2)), kScale), 30 * kScale * kScale)
            << m.id;
}

}  // namespace
