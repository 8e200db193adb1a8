// The nickname window after a real sign-in: the typed name goes through the bridge to the
// loopback service, whose refusal text comes back into the window. One sign-in per process.
#include <chrono>
#include <functional>
#include <memory>
#include <peers/loopback/user_account_service.h>
#include <string>
#include <thread>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/dlg_ferlo_main.h"
#include "ferlo_host/dlg_modify_nickname.h"
#include "ferlo_host/main_object.h"
#include "interface/event_ids.h"
#include "interface/statebank_wrapper.h"
#include "main_sign_in_tree.h"
#include "uilib/button.h"
#include "uilib/dispatcher.h"
#include "uilib/paint_manager.h"
#include "uilib/rich_edit.h"
#include "uitest/ui_driver.h"

using namespace ferlo;

namespace {

class NicknameSignIn : public MainSignInTree {
protected:
    void SetUp() override {
        MainSignInTree::SetUp();
        loopback::install_user_account_service(rpc, services.store, services.desk,
                                               std::make_shared<loopback::RegistrationDesk>());
        use_panels({"popkit"});
    }
};

// Runs `step` on the UI thread again and again, also inside modal loops, until it answers true
// or about ten seconds passed.
void drive(std::shared_ptr<std::function<bool()>> step, int rounds = 2000) {
    UiLib::Dispatcher::Post([step, rounds] {
        if ((*step)() || rounds == 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        drive(step, rounds - 1);
    });
}

}  // namespace

TEST_F(NicknameSignIn, TheTypedNameReachesTheServiceAndItsRefusalShowsInTheWindow) {
    host_main_window* main_window = sign_in();
    ASSERT_NE(main_window, nullptr);

    services.store->refuse("editUserInfo", loopback::Refusal{2001, "昵称不可用"});
    qel::glb::iuser_mgr* users = manager->main().get_statebank_wrapper()->user_mgr.get();
    users->lock();
    const std::wstring account = users->account->c_str() ? users->account->c_str() : L"";
    users->user->nickname->assign(account.c_str());
    users->user->face_url->assign(L"");
    users->state = 1;
    users->unlock();

    std::wstring shown_error;
    enum { typing, waiting } stage = typing;
    auto step = std::make_shared<std::function<bool()>>([&]() -> bool {
        dlg_modify_nickname* prompt = dlg_modify_nickname::open_window();
        if (!prompt) return false;
        UiLib::CPaintManagerUI& ppm = prompt->GetPaintManager();
        if (stage == typing) {
            dynamic_cast<UiLib::CRichEditUI*>(ppm.FindControl(L"edit_nick_name"))->SetText(L"新名字");
            EXPECT_TRUE(uitest::click(*prompt, ppm, L"btn_next"));
            stage = waiting;
            return false;
        }
        if (prompt->state() != dlg_modify_nickname::look::error) return false;
        shown_error = ppm.FindControl(L"error_note")->GetText().str();
        prompt->Close(0);
        return true;
    });
    drive(step);
    get_main_event_center().SendEvent(qel::kx::events::WM_GLB_SVCBRIDGE_GET_MY_INFO_SUCCESS, 0, 0);

    EXPECT_EQ(shown_error, L"昵称不可用");
    const std::vector<loopback::StoredCall> edits = services.store->calls_of("editUserInfo");
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_NE(edits[0].arguments.find("nickName=新名字"), std::string::npos) << edits[0].arguments;
    EXPECT_NE(edits[0].arguments.find("userNumber=10087"), std::string::npos) << edits[0].arguments;

    close_main(main_window);
}
