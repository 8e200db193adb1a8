// Grabs of the directory at the scale of this run (grab_checks::scale(), 1 or 2, set through
// QT_SCALE_FACTOR before the application object exists): enterprise rows loading and failed, then
// the demo enterprise opened with Chinese names, grey offline faces and the signed-in user's
// hidden mark.
#include <QImage>
#include <cstdlib>
#include <uilib/button.h>
#include <uilib/gif.h>
#include <uilib/label.h>
#include <uilib/window.h>
#include <atomic>
#include <peers/loopback/avatar_painter.h>
#include <thread>
#include <uitest/ui_driver.h>

#include "grab_checks.h"
#include "interface/container_impl.h"
#include "interface/directory_interface.h"
#include "interface/event_ids.h"
#include "org_fixture.h"
#include "orgpane/dlg_impl.h"
#include "orgpane/department_node.h"
#include "orgpane/enterprise_node.h"
#include "orgpane/row_controls.h"
#include "orgpane/tree_enterprise.h"
#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "talkpane/dll_object.h"

namespace org_test {
namespace {

const bool scaled = [] { return setenv("QT_SCALE_FACTOR", grab_checks::scale() == 2 ? "2" : "1", 1) == 0; }();
const int kScale = grab_checks::scale();
namespace ev = qel::kx::events;
using qel::orgpane::member_row;

class Grabs : public OrgpaneTest {
protected:
    static qel::orgpane::CTreeEnterpriseUI& tree() { return *plugin().panel()->tree(); }

    static QImage grab(const char* name) {
        UiLib::CWindowWnd& window = main_window();
        window.ShowWindow(true, false);
        dynamic_cast<UiLib::WindowImplBase&>(window).GetPaintManager().UpdateLayout();
        const QImage image = uitest::grab(window).convertToFormat(QImage::Format_ARGB32);
        if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
            image.save(QString::fromLocal8Bit(keep) + QStringLiteral("/%1_%2x.png").arg(name).arg(kScale),
                       "PNG");
        return image;
    }

    // The index of the user's first row in the demo enterprise (-1: none shown).
    static int member_index(uint32_t user_id) {
        int found = -1;
        qel::orgpane::each_department(tree().FindEnterprise(kDemoEnt)->root(), [&](qel::orgpane::department_node& at) {
            const int index = tree().rows().index_of_member(at, user_id);
            if (index >= 0 && (found < 0 || index < found)) found = index;
        });
        return found;
    }
    // The control of the user's first row, as the last layout placed it in view (null: out of it).
    static member_row* member(uint32_t user_id) {
        return dynamic_cast<member_row*>(tree().GetItemAt(member_index(user_id)));
    }
    static UiLib::CControlUI* department_control(const wchar_t* depart_id) {
        qel::orgpane::department_node* department = tree().FindEnterprise(kDemoEnt)->FindDepartment(depart_id);
        return department ? tree().GetItemAt(tree().rows().index_of(*department)) : nullptr;
    }
    static void open_research() {
        qel::orgpane::enterprise_node* demo = tree().FindEnterprise(kDemoEnt);
        tree().expand(demo->root(), true);
        tree().expand(*demo->FindDepartment(L"1"), true);
    }
};

TEST_F(Grabs, EnterpriseRowsLoadingAndFailed) {
    ASSERT_TRUE(scaled);
    load_directory();
    fail_load(kEntC);
    tree().FindEnterprise(kDemoEnt)->DonwloadEnterprise();
    const QImage image = grab("directory_loading");
    EXPECT_TRUE(grab_checks::has_glyphs(QStringLiteral("示例科技有限公司甲乙丙丁公司")));
    qel::orgpane::enterprise_row* demo = enterprise_control(kDemoEnt);
    ASSERT_NE(demo, nullptr);
    EXPECT_GT(grab_checks::ink(image, demo->GetItemButton()->GetPos(), kScale), 30 * kScale * kScale)
        << "the enterprise mark";
    EXPECT_GT(grab_checks::ink(image, demo->loading()->GetPos(), kScale), 10 * kScale * kScale) << "loading";
    qel::orgpane::enterprise_row* failed = enterprise_control(kEntC);
    ASSERT_NE(failed, nullptr);
    EXPECT_GT(grab_checks::ink(image, failed->warning()->GetPos(), kScale), 30 * kScale * kScale)
        << "the warning";
    ASSERT_TRUE(deliver(ev::EVT_GET_ENT_FULL_SUCCESS, kDemoEnt));
}

TEST_F(Grabs, TheOpenedEnterpriseWithNamesPresenceAndGreyFaces) {
    ASSERT_TRUE(scaled);
    load_directory();
    for (uint32_t user = 10001; user <= 10005; ++user) data().user_status_mgr->set_status(user, 4);
    data().user_status_mgr->set_status(10001, 0);
    data().user_status_mgr->set_status_device(10001, 1);
    data().user_status_mgr->set_status(kMe, 3);
    data().user_status_mgr->set_status_device(kMe, 1);
    open_research();
    const QImage image = grab("directory_tree");
    EXPECT_TRUE(
        grab_checks::has_glyphs(QStringLiteral("研发部市场部行政部平台组张伟王芳李娜刘洋陈静测试用户")));
    auto* research = dynamic_cast<UiLib::CTreeNodeUI*>(department_control(L"1"));
    ASSERT_NE(research, nullptr);
    ASSERT_NE(member(10002), nullptr);
    ASSERT_NE(member(10001), nullptr);
    EXPECT_GT(grab_checks::ink(image, research->GetItemButton()->GetPos(), kScale), 60 * kScale * kScale)
        << "研发部 (6)";
    EXPECT_GT(grab_checks::ink(image, member(10002)->name_label()->GetPos(), kScale), 30 * kScale * kScale);
    EXPECT_LT(grab_checks::saturation(image, member(10002)->GetItemButton()->GetPos(), kScale), 0.02)
        << "offline: grey";
    EXPECT_GT(grab_checks::saturation(image, member(10001)->GetItemButton()->GetPos(), kScale), 0.1)
        << "online: coloured";
    if (kScale == 2) {
        EXPECT_GT(grab_checks::odd_steps(image, research->GetFolderButton()->GetPos(), kScale), 0)
            << "the folder image from its @2x twin";
    }
    // The signed-in user's row, at the end of the enterprise.
    tree().EnsureVisible(member_index(kMe));
    const QImage end = grab("directory_tree_end");
    ASSERT_NE(member(kMe), nullptr);
    const UiLib::RECT own = member(kMe)->GetItemButton()->GetPos();
    EXPECT_GT(grab_checks::saturation(end, own, kScale), 0.1) << "the own hidden user keeps colour";
    const UiLib::RECT mark{own.left + 28, own.top + 25, own.left + 39, own.top + 39};
    EXPECT_GT(grab_checks::ink(end, mark, kScale), 20 * kScale * kScale) << "hide.png";
}

// The real chat plug-in registered with the bridge's host beside httpwrap.dll: its face
// downloader fetches the faces the global data asks for.
qel::talkpane::dll_object& face_downloader() {
    using chat_module = qel::kx::single_module_object<qel::talkpane::dll_object>;
    static qel::talkpane::dll_object* const chat = [] {
        bridge_test::RecordingHost& bridge_host = bridge_test::SignedIn().bridge.host();
        EXPECT_NE(bridge_host.load_dist_module("httpwrap.dll", qel::kx::module_ids::httpwrap), nullptr);
        auto* made = dynamic_cast<qel::talkpane::dll_object*>(chat_module::create());
        qel::kx::regist_info info;
        info.main = &bridge_host;
        info.module = made;
        qel::kx::regist_out out;
        EXPECT_TRUE(made->on_regist(&info, &out));
        bridge_test::SignedIn().bridge.unregist_at_exit([made] {
            made->on_unregist();
            chat_module::destroy();
        });
        return made;
    }();
    return *chat;
}

TEST_F(Grabs, TheSeededMembersAvatarsFromTheServiceShowInTheirRows) {
    ASSERT_TRUE(scaled);
    const size_t from = signed_in().bridge.host().events().size();
    load_directory();
    const uint32_t members[] = {10001, 10002, 10003};
    for (const uint32_t user : members) {
        data().user_status_mgr->set_status(user, 0);
        data().user_status_mgr->set_status_device(user, 1);
    }
    open_research();
    // The rows' records name the avatars the service drew; shown, the rows ask the global data for
    // their faces, which asks for each missing one on the bus; the chat plug-in fetches it and
    // announces the file to the rows.
    main_window().ShowWindow(true, false);
    dynamic_cast<UiLib::WindowImplBase&>(main_window()).GetPaintManager().UpdateLayout();
    qel::talkpane::dll_object& chat = face_downloader();
    const auto events = signed_in().bridge.host().events();
    size_t asked = 0;
    for (size_t i = from; i < events.size(); ++i) {
        if (events[i].id != ev::EVT_DOWNLOAD_FACE) continue;
        ++asked;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            chat.on_event(events[i].type, events[i].id, events[i].wparam, events[i].lparam, nullptr);
            done = true;
        });
        EXPECT_TRUE(uitest::pump_until([&] { return done.load(); }, 10000));
        worker.join();
    }
    EXPECT_GE(asked, std::size(members));
    for (const uint32_t user : members) ASSERT_TRUE(deliver_since(from, ev::EVT_USER_FACE_CHANGED, user)) << user;
    const QImage image = grab("directory_avatars");
    for (const uint32_t user : members) {
        ASSERT_NE(member(user), nullptr) << user;
        const UiLib::RECT at = member(user)->GetItemButton()->GetPos();
        const QColor disc(static_cast<QRgb>(peers::loopback::avatar_painter::disc_colour(user)));
        int painted = 0;
        for (int y = at.top * kScale; y < at.bottom * kScale; ++y)
            for (int x = at.left * kScale; x < at.right * kScale; ++x) {
                const QColor seen(image.pixel(x, y));
                painted += std::abs(seen.red() - disc.red()) + std::abs(seen.green() - disc.green()) +
                               std::abs(seen.blue() - disc.blue()) <
                           24;
            }
        EXPECT_GT(painted, (at.right - at.left) * (at.bottom - at.top) * kScale * kScale / 4)
            << "the avatar's disc in the row of " << user;
    }
}

}  // namespace
}  // namespace org_test
