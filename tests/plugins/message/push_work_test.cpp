// The work of one push into the main list, counted, at 1,000 and at 10,000 sessions: the pushes
// come as the chat plug-in sends them, the list is laid out and painted, and a row source between
// the tree and the list counts what the tree asks (heights, kinds, rows bound, controls made).
// A push costs the same at any length: the counts are equal at both sizes.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <uilib/event_center.h>
#include <uilib/language.h>
#include <uilib/tree_view.h>
#include <uilib/uilib.h>
#include <uitest/counting_rows.h>
#include <uitest/panel_window.h>
#include <uitest/ui_driver.h>

#include "fake_host.h"
#include "interface/event_ids.h"
#include "interface/talkpane_interface.h"
#include "message/dlg_msg_contain.h"
#include "message/dlg_msg_main.h"
#include "message/plugin_services.h"
#include "message/tree_rows.h"
#include "test_folders.h"

namespace {

namespace msg = qel::message;

std::wstring session(int i) {
    return std::to_wstring(500000 + i);
}

class PushWork : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        UiLib::CPaintManagerUI::SetInstance(nullptr);
        UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
        UiLib::CLanguageUI::SetLanguagePath(test_folders::dist(L"/language/"), L"2052");
    }
    void SetUp() override {
        msg::services().host = &host_;
        window_ = new uitest::panel_window(L"message_work_window", L"message");
        ASSERT_NE(window_->Create(nullptr, L"work", 0, 0), nullptr);
        window_->ShowWindow(true, false);
        container_ = std::make_unique<msg::dlg_msg_contain>(&window_->WindowImplBase::GetPaintManager(), window_);
        window_->AddVirtualWindow(L"message", container_.get());
        ASSERT_NE(list().tree(), nullptr);
    }
    void TearDown() override {
        window_->RemoveVirtualWindow(container_.get());
        container_.reset();
        window_->Close();
        msg::services().host = nullptr;
    }
    msg::dlg_msg_main& list() { return *container_->main_list(); }
    static void push(int i, int64_t time) {
        auto notice = std::make_shared<qel::talkpane::tray_notice>();
        notice->chat_type = qel::e_single_chat;
        notice->session_id = notice->sender_id = session(i);
        notice->text = L"消息 " + std::to_wstring(time);
        notice->time = time;
        notice->unread_count = 1;
        UiLib::EventCenter::GetInstance().SendEvent(qel::kx::ui_events::EVT_CHAT_TRAY_NOTIFY, 0, 0, notice);
    }
    // The work of `step` on a list of `sessions` sessions (the newest on top), a paint after it.
    uitest::row_work work_of(int sessions, const std::function<void(int sessions)>& step) {
        for (int i = 0; i < sessions; ++i) push(i, kBase + i);
        uitest::counting_rows rows(list());
        list().tree()->SetRowSource(&rows);
        list().tree()->SelectItem(3);
        selected_ = list().row_at(3);
        (void)uitest::grab(*window_);
        rows.counts = {};
        step(sessions);
        (void)uitest::grab(*window_);
        EXPECT_EQ(list().row_at(list().tree()->GetCurSel()), selected_) << "the selection stays on its row";
        list().tree()->SetRowSource(&list());
        return rows.counts;
    }

    static constexpr int64_t kBase = 1780000000000000;
    const msg::tree_msg_item* selected_ = nullptr;
    fake_host host_;
    uitest::panel_window* window_ = nullptr;
    std::unique_ptr<msg::dlg_msg_contain> container_;
};

TEST_F(PushWork, APushDoesTheSameWorkAtAThousandAndAtTenThousandRows) {
    const struct {
        const char* name;
        std::function<void(int sessions)> step;
        // The session on top afterwards.
        std::function<int(int sessions)> on_top;
    } steps[] = {
        {"the oldest session gets a message", [](int n) { push(0, kBase + n); }, [](int) { return 0; }},
        {"a new session", [](int n) { push(n, kBase + n); }, [](int n) { return n; }},
        {"the session in the middle", [](int n) { push(n / 2, kBase + n); }, [](int n) { return n / 2; }},
    };
    for (const auto& step : steps) {
        uitest::row_work at[2];
        const int sizes[] = {1000, 10000};
        for (int s = 0; s < 2; ++s) {
            TearDown();
            SetUp();
            at[s] = work_of(sizes[s], step.step);
            ASSERT_EQ(list().row_at(1)->id(), session(step.on_top(sizes[s]))) << step.name;
        }
        EXPECT_EQ(at[0], at[1]) << step.name;
        EXPECT_LE(at[1].bound, 12) << step.name << ": at most the rows in view";
        EXPECT_EQ(at[1].heights, 0) << step.name << ": every row is as high as the others";
    }
}

}  // namespace
