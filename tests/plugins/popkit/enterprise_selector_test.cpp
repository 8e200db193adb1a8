// The enterprise selector over the real directory: the current enterprise first and the others by
// join time, a double click or OK answering the row's id, the close button 0, and mode 1 keeping
// only the enterprises the user created or administers.
#include <uilib/dispatcher.h>
#include <uilib/list.h>
#include <uitest/ui_driver.h>

#include "interface/directory_interface.h"
#include "picker_fixture.h"
#include "popkit/enterprise_selector_dlg.h"

namespace {

using popkit_test::PickerTest;
using qel::popkit::EnterpriseSelectorDlg;

// The run helper hands these over as late, current, middle. That differs from both expected
// listings (current, middle, late in mode 0 and middle, late in mode 1), so a list left in its
// input order fails either way.
constexpr uint32_t kLate = 2001, kCurrent = 2002, kMiddle = 2003;

class EnterpriseSelector : public PickerTest {
protected:
    void SetUp() override {
        PickerTest::SetUp();
        qel::glb::ienterprise_mgr* directory = global_data().enterprise_mgr.get();
        // The current enterprise is about to be replaced in the directory, so its old id is kept
        // for TearDown to put back.
        master_ = directory->get_master_ent();
        // Joined 300, 100 and 200; the second is current. The user created the first and
        // administers the third; the second is a plain membership.
        const struct {
            uint32_t id;
            int32_t join;
            const wchar_t* name;
        } ents[] = {{kLate, 300, L"甲公司"}, {kCurrent, 100, L"乙公司"}, {kMiddle, 200, L"丙公司"}};
        for (const auto& e : ents) {
            qel::glb::ienterprise_info* ent = directory->add_ent(e.id, true);
            ent->set_ent_id(static_cast<int32_t>(e.id));
            ent->set_join_time(e.join);
            ent->set_full_name(e.name);
        }
        // Two separate routes into mode 1 are set up here: kLate qualifies because its creator
        // number equals the user's id, kMiddle because the user's employee record has identity 1.
        // kCurrent has an employee record too, but with identity 0, so membership alone must not
        // pass the filter.
        directory->get_ent(kLate, false)->set_user_create_number(static_cast<int32_t>(bridge_test::kUserId));
        directory->get_ent(kMiddle, false)
            ->add_emp(bridge_test::kUserId, nullptr, 1, 1, L"", nullptr)
            ->set_identity(1);
        directory->get_ent(kCurrent, false)
            ->add_emp(bridge_test::kUserId, nullptr, 1, 0, L"", nullptr)
            ->set_identity(0);
        directory->set_master_ent(static_cast<int32_t>(kCurrent));
    }
    void TearDown() override {
        qel::glb::ienterprise_mgr* directory = global_data().enterprise_mgr.get();
        for (uint32_t id : {kLate, kCurrent, kMiddle}) directory->remove_ent(id);
        directory->set_master_ent(master_);
        PickerTest::TearDown();
    }
    // Runs the selector; `act` runs inside its modal loop with the open window.
    uint32_t run(int mode, const std::function<void(EnterpriseSelectorDlg&)>& act) {
        // Posting has to come before dialog.run, which does not return until the modal loop ends.
        // The closure copies act, and a failed assertion inside it only leaves the closure, not
        // the test.
        UiLib::Dispatcher::Post([act] {
            auto* shown = popkit_test::open_window<EnterpriseSelectorDlg>(L"EnterpriseSelectorDlg");
            ASSERT_NE(shown, nullptr);
            popkit_test::close_when_left net(shown->GetHWND());
            // Positions are needed by actions that click a row, so the layout is brought up to
            // date before act runs.
            shown->GetPaintManager().UpdateLayout();
            act(*shown);
        });
        EnterpriseSelectorDlg dialog;
        return dialog.run(nullptr, {kLate, kCurrent, kMiddle}, mode);
    }
    // Row tags in display order; the tag holds the enterprise id. A missing list gives an empty
    // vector rather than a failure, which the callers' comparisons then catch.
    static std::vector<uint32_t> listed(EnterpriseSelectorDlg& dialog) {
        auto* list = dynamic_cast<UiLib::CListUI*>(dialog.GetPaintManager().FindControl(L"list_enterprise"));
        std::vector<uint32_t> ids;
        for (int i = 0; list && i < list->GetCount(); ++i)
            ids.push_back(static_cast<uint32_t>(list->GetItemAt(i)->GetTag()));
        return ids;
    }

private:
    int32_t master_ = 0;
};

TEST_F(EnterpriseSelector, CurrentFirstThenByJoinTimeAndADoubleClickAnswers) {
    std::vector<uint32_t> order;
    const uint32_t chosen = run(0, [&order](EnterpriseSelectorDlg& dialog) {
        order = listed(dialog);
        auto* list = dynamic_cast<UiLib::CListUI*>(dialog.GetPaintManager().FindControl(L"list_enterprise"));
        // Row 2 is the last of three, kLate with join time 300. It is not the row that OK would
        // answer untouched, so the result shows that the double click itself chose it.
        const UiLib::RECT& rc = list->GetItemAt(2)->GetPos();
        uitest::double_click_at(dialog, {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
    });
    EXPECT_EQ(order, (std::vector<uint32_t>{kCurrent, kMiddle, kLate}));
    EXPECT_EQ(chosen, kLate);
}

// Nothing is selected before OK is clicked, so the first answer also pins the initial selection to
// the current enterprise. Each call of run builds a new dialog, so no selection carries over, and
// a plain WM_CLOSE must give 0 just as the close button does.
TEST_F(EnterpriseSelector, OkAnswersTheSelectedRowAndCloseAnswersNothing) {
    EXPECT_EQ(run(0,
                  [](EnterpriseSelectorDlg& dialog) {
                      uitest::click(dialog, dialog.GetPaintManager(), L"btn_ok");
                  }),
              kCurrent);
    EXPECT_EQ(run(0,
                  [](EnterpriseSelectorDlg& dialog) {
                      uitest::click(dialog, dialog.GetPaintManager(), L"btnSysClose");
                  }),
              0u);
    EXPECT_EQ(run(0, [](EnterpriseSelectorDlg& dialog) { dialog.SendMessage(UiLib::WM_CLOSE, 0); }), 0u);
}

TEST_F(EnterpriseSelector, ModeOneKeepsTheEnterprisesTheUserManages) {
    std::vector<uint32_t> order;
    run(1, [&order](EnterpriseSelectorDlg& dialog) {
        // The rows are read while the window is still open; the returned id is of no interest
        // here, so the dialog is simply closed with 0.
        order = listed(dialog);
        dialog.Close(0);
    });
    EXPECT_EQ(order, (std::vector<uint32_t>{kMiddle, kLate}));
}

}  // namespace
