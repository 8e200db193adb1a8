/*
 * Signs in to the bridge once per program, registers the chat plug-in with that bridge's host, and
 * gives each test a fresh start plus helpers to drive the chat window. The suite setup has to come
 * first: the setup of each case queries the plug-in it made and fills the global data reached
 * through services(). What the bridge posts is recorded by its host and is handed to the plug-in
 * by deliver, from a second thread while the test thread pumps. Requests in the other direction
 * are read back from the loopback service's records.
 */
#include "chat_window_fixture.h"

#include <QApplication>
#include <atomic>
#include <peers/loopback/im_replies.h>
#include <proto/BaseDefine.pb.h>
#include <thread>
#include <uilib/dispatcher.h>
#include <uilib/language.h>
#include <uilib/message_box.h>
#include <uilib/paint_manager.h>
#include <uitest/ui_driver.h>

#include "close_chat_window.h"
#include "interface/event_ids.h"
#include "interface/module_exports.h"
#include "interface/pub/chat_message.h"
#include "recorded_delivery.h"
#include "talkpane/chat_controls.h"
#include "talkpane/chat_msg_manager.h"
#include "talkpane/plugin_services.h"
#include "talkpane/window_platform.h"
#include "test_folders.h"

using namespace qel::talkpane;
using plugin_module = qel::kx::single_module_object<dll_object>;

// googletest calls this for each derived suite; plugin_ is one static shared by them, so later
// calls return at the first check.
void ChatWindowTest::SetUpTestSuite() {
    if (plugin_) return;  // once per program, for every suite built on this fixture
    UiLib::Dispatcher::GetMainThreadId();
    auto& signed_in = bridge_test::SignedIn();
    ASSERT_TRUE(signed_in.signedIn);
    // Badge clearing is answered: the bridge folds a request into an equal unanswered one.
    signed_in.lc.on_request(proto::CID_ContactMaintain,
                            loopback::replies_in_turn({loopback::base_response_message(200)}));
    plugin_ = dynamic_cast<dll_object*>(plugin_module::create());
    qel::kx::regist_info info;
    // The same host on which deliver later waits for the bridge's posted events.
    info.main = &signed_in.bridge.host();
    info.module = plugin_;
    qel::kx::regist_out out;
    ASSERT_TRUE(plugin_->on_regist(&info, &out));
    UiLib::CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language/"), L"2052");
    UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
    signed_in.bridge.unregist_at_exit([] {
        plugin_->on_unregist();
        plugin_module::destroy();
    });
}

// The reference from create_user_info is given back at the end, after update_user has had the
// filled record; `user` must not be used past that.
void ChatWindowTest::add_user(uint32_t id, const wchar_t* name) {
    auto& data = *services().global_data;
    qel::glb::iuser_info* user = nullptr;
    ASSERT_TRUE(data.root->create_user_info(&user) && user);
    user->user_id = id;
    user->nickname->assign(name);
    data.user_lst_mgr->update_user(user, true);
    user->release();
}

void ChatWindowTest::add_tribe(uint32_t id, const wchar_t* name) {
    void* made = nullptr;
    ASSERT_TRUE(services().host->query_interface_ex(&made, qel::kx::module_ids::statebank, L"itribe_info"));
    auto* tribe = static_cast<qel::glb::itribe_info*>(made);
    tribe->tribe_id = id;
    tribe->tribe_name->assign(name);
    tribe->tribe_type = 0;
    ASSERT_TRUE(services().global_data->tribe_mgr->add_tribe(tribe, true));
}

void ChatWindowTest::SetUp() {
    // Put in again for each case: the answer to the sign-in's group list, which may come at any
    // later time (once a later case's group service takes it), replaces the bridge's group cache.
    add_user(7, L"张晓明");
    add_tribe(30001, L"项目组");
    add_tribe(7, L"七号群");
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_FIRST);
    UiLib::MessageCheckBox::SetUnattendedAnswer(UiLib::MessageCheckBox::MCR_FIRST);
    chat_msg_manager::instance().reset();
    void* found = nullptr;
    ASSERT_TRUE(plugin_->query_interface(&found, L"talkpane_interface"));
    chat_ = static_cast<talkpane_interface*>(found);
}

void ChatWindowTest::TearDown() {
    close_chat_window();
    chat_msg_manager::instance().reset();
}

// Asks existing() first, so a lookup without a window gives null and does not go through
// instance().
std::shared_ptr<frame_chat> ChatWindowTest::frame(int32_t type, const wchar_t* id) {
    return window_chat_main::existing() ? window().find_frame(type, id) : nullptr;
}

qel::talkpane::CChatMessageTipUI* ChatWindowTest::mention_tip() {
    auto* area = dynamic_cast<UiLib::CContainerUI*>(
        window().WindowImplBase::GetPaintManager().FindControl(L"cntCefMsgOut"));
    qel::talkpane::CChatMessageTipUI* tip = nullptr;
    if (!area) return tip;
    // The loop does not stop at a match, so with several tips the last child wins.
    for (auto* child : area->GetChildren())
        if (auto* found = dynamic_cast<qel::talkpane::CChatMessageTipUI*>(child)) tip = found;
    return tip;
}

void ChatWindowTest::deliver(int32_t id, const std::function<bool(const bridge_test::HostEvent&)>& match) {
    const auto posted = bridge().bridge.host().wait_for_event(id, match);
    ASSERT_TRUE(posted) << "the bridge posted no such event " << id;
    std::atomic<bool> delivered{false};
    std::thread events([&] {
        bridge_test::hand_recorded(*plugin_, *posted);
        delivered = true;
    });
    // The thread's UI work waits for this thread: keep serving it until it is done.
    EXPECT_TRUE(uitest::pump_until([&] { return delivered.load(); }, 30000));
    while (!delivered) uitest::pump_for(10);
    // A slow delivery counts as a failure after 30 seconds, yet pumping goes on until the thread
    // is done: joining earlier would block the thread it waits for, and leaving without a join
    // would end the program, since the thread holds references to locals here.
    events.join();
}

void ChatWindowTest::deliver_received(const std::wstring& msg_id) {
    deliver(qel::kx::events::EVT_RECV_MESSAGE, [&](const bridge_test::HostEvent& event) {
        qel::kx::event_param payload;
        payload.obj1 = event.obj1.get();
        const auto* message = qel::pub::received_message(&payload);
        return message && message->message->msgId == msg_id;
    });
}

// `from` is an index into the whole record list, so take the size before the action under test:
// with 12 records then, the search starts at records[12]. Responses are skipped, an empty `match`
// accepts the first request of that command, and ten seconds without one give an empty result.
std::optional<loopback::LcRecord> ChatWindowTest::received_after(
    size_t from, uint16_t command, const std::function<bool(const loopback::LcRecord&)>& match) {
    std::optional<loopback::LcRecord> found;
    uitest::pump_until(
        [&] {
            const auto records = bridge().lc.records();
            for (size_t i = from; i < records.size() && !found; ++i)
                if (records[i].direction == loopback::LcRecord::Direction::received && !records[i].response &&
                    records[i].command == command && (!match || match(records[i])))
                    found = records[i];
            return found.has_value();
        },
        10000);
    return found;
}

void ChatWindowTest::deactivate() {
    other_ = std::make_unique<QWidget>();
    other_->show();
    other_->activateWindow();
    QApplication::setActiveWindow(other_.get());
    ASSERT_TRUE(uitest::pump_until([] { return !window().is_foreground(); }));
    ASSERT_TRUE(uitest::pump_posted());
}

// The other window is destroyed first, so that it cannot keep the activation while the chat window
// is brought forward.
void ChatWindowTest::activate() {
    other_.reset();
    window_platform::bring_to_front(window());
    QApplication::setActiveWindow(window().GetWidget());
    ASSERT_TRUE(uitest::pump_until([] { return window().is_foreground(); }));
    ASSERT_TRUE(uitest::pump_posted());
}
