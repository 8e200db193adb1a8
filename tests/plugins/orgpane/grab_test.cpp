// Grabs of the directory at the scale this binary runs at (GRAB_SCALE: 1 or 2, set through
// QT_SCALE_FACTOR before the application object exists): enterprise rows loading and failed, then
// the demo enterprise opened with Chinese names, grey offline faces and the signed-in user's
// hidden mark.
#include <QImage>
#include <cstdlib>
#include <uilib/button.h>
#include <uilib/gif.h>
#include <uilib/label.h>
#include <uilib/window.h>
#include <uitest/ui_driver.h>

#include "grab_checks.h"
#include "interface/container_impl.h"
#include "interface/directory_interface.h"
#include "interface/event_ids.h"
#include "org_fixture.h"
#include "orgpane/dlg_impl.h"
#include "orgpane/node_department.h"
#include "orgpane/node_enterprise.h"
#include "orgpane/node_user.h"
#include "orgpane/tree_enterprise.h"

namespace org_test {
namespace {

const bool scaled = [] { return setenv("QT_SCALE_FACTOR", GRAB_SCALE == 2 ? "2" : "1", 1) == 0; }();
constexpr int kScale = GRAB_SCALE;
namespace ev = qel::kx::events;
using qel::orgpane::CNodeUserItemUI;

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

    static CNodeUserItemUI* member(uint32_t user_id) {
        CNodeUserItemUI* found = nullptr;
        tree().members().for_user(user_id, [&](CNodeUserItemUI& row) {
            if (!found) found = &row;
        });
        return found;
    }
};

TEST_F(Grabs, EnterpriseRowsLoadingAndFailed) {
    ASSERT_TRUE(scaled);
    load_directory();
    fail_load(kEntC);
    qel::orgpane::CNodeEnterpriseUI* demo = tree().FindEnterprise(kDemoEnt);
    demo->DonwloadEnterprise();
    const QImage image = grab("directory_loading");
    EXPECT_TRUE(grab_checks::has_glyphs(QStringLiteral("示例科技有限公司甲乙丙丁公司")));
    EXPECT_GT(grab_checks::ink(image, demo->GetItemButton()->GetPos(), kScale), 30 * kScale * kScale)
        << "the enterprise mark";
    EXPECT_GT(grab_checks::ink(image, demo->loading()->GetPos(), kScale), 10 * kScale * kScale) << "loading";
    qel::orgpane::CNodeEnterpriseUI* failed = tree().FindEnterprise(kEntC);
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
    qel::orgpane::CNodeEnterpriseUI* demo = tree().FindEnterprise(kDemoEnt);
    tree().SetItemExpand(true, demo);
    tree().SetItemExpand(true, demo->FindDepartment(L"1"));
    const QImage image = grab("directory_tree");
    EXPECT_TRUE(
        grab_checks::has_glyphs(QStringLiteral("研发部市场部行政部平台组张伟王芳李娜刘洋陈静测试用户")));
    qel::orgpane::CNodeDepartmentUI* research = demo->FindDepartment(L"1");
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
    tree().EnsureVisible(tree().GetItemIndex(member(kMe)));
    const QImage end = grab("directory_tree_end");
    const UiLib::RECT own = member(kMe)->GetItemButton()->GetPos();
    EXPECT_GT(grab_checks::saturation(end, own, kScale), 0.1) << "the own hidden user keeps colour";
    const UiLib::RECT mark{own.left + 28, own.top + 25, own.left + 39, own.top + 39};
    EXPECT_GT(grab_checks::ink(end, mark, kScale), 20 * kScale * kScale) << "hide.png";
}

}  // namespace
}  // namespace org_test
