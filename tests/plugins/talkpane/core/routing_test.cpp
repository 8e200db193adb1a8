/*
 * Posts events on the host's bus and checks where the plug-in takes each one: to the route target
 * callbacks, into the chat manager's unread counts and mentions, or on to its own event centre for
 * the windows. The fixture collects what the callbacks get, and a watcher counts what the centre
 * delivers. A marker event follows each posted one, and checks wait for the marker, so a count of
 * zero means not forwarded rather than not yet. The last test calls the plug-in directly instead.
 */
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <uilib/event_center.h>
#include <uitest/ui_driver.h>
#include <vector>

#include "interface/container_impl.h"
#include "interface/event_ids.h"
#include "interface/pub/chat_send_result.h"
#include "interface/pub/recent_session_results.h"
#include "plugin_fixture.h"
#include "talkpane/chat_msg_manager.h"
#include "talkpane/event_router.h"
#include "talkpane/packets.h"

namespace {

namespace ev = qel::kx::events;
using qel::talkpane::chat_msg_manager;
using qel::talkpane::get_event_center;

// A payload object that counts the references given back to it.
class counted : public qel::kx::interface_base {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"counted"; }
    // Reads the count by taking a reference and giving it back: with one holder add_ref returns 2,
    // so the result is 1. The caller must hold a reference itself, or the object may be gone
    // already.
    int32_t refs() {
        const int32_t now = add_ref() - 1;
        dec_ref();
        return now;
    }
};

// Events that reach the plug-in's own centre, seen on the UI thread.
class centre_watch {
public:
    explicit centre_watch(std::vector<uint32_t> ids) : ids_(std::move(ids)) {
        for (uint32_t id : ids_) get_event_center().RegisterEvent(id, &handler_);
    }
    ~centre_watch() {
        for (uint32_t id : ids_) get_event_center().RemoveEvent(id, &handler_);
    }
    int count(uint32_t id) {
        std::lock_guard guard(lock_);
        int n = 0;
        for (uint32_t seen : seen_) n += seen == id;
        return n;
    }
    // Read without the lock, so set it before the first event is posted.
    std::function<void(UiLib::EventArgs&)> on_event;

private:
    std::vector<uint32_t> ids_;
    std::mutex lock_;
    std::vector<uint32_t> seen_;
    // The callback runs before the id is recorded, so once count() shows an event its callback has
    // finished. It also runs outside the lock, so it may call count() itself. The handler holds
    // `this` and is registered by address, which is why the destructor removes it for the same
    // ids.
    UiLib::EventHandler handler_ = [this](UiLib::EventArgs& args) {
        if (on_event) on_event(args);
        std::lock_guard guard(lock_);
        seen_.push_back(args.id);
    };
};

class Routing : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        qel::talkpane::route_targets targets;
        // A call without a result is kept as -1, so it shows up in sent_ instead of passing
        // unnoticed.
        targets.send_succeeded = [this](const qel::pub::ChatSendSuccessImpl* outcome) {
            std::lock_guard guard(lock_);
            sent_.push_back(outcome ? outcome->requestId : -1);
        };
        targets.event_template_loaded = [this](const std::wstring& code) {
            std::lock_guard guard(lock_);
            codes_.push_back(code);
        };
        plugin_->set_route_targets(std::move(targets));
    }

    // Posts an event and waits until the plug-in's centre has seen `barrier` (a forwarded id
    // posted after it, so everything before it was routed).
    void post_and_settle(int32_t id, intptr_t wparam, intptr_t lparam,
                         qel::kx::event_param* param = nullptr) {
        // The watcher is registered before anything is posted, so the marker cannot be missed. The
        // wait wants exactly one marker, so `id` must not be EVT_USER_STATUS_UPDATE itself. A
        // failed wait ends only this helper, and the calling test runs on.
        centre_watch barrier({ev::EVT_USER_STATUS_UPDATE});
        bus_->dispatch_sys_event(0, id, wparam, lparam, param);
        bus_->dispatch_sys_event(0, ev::EVT_USER_STATUS_UPDATE, 0, 0, nullptr);
        ASSERT_TRUE(uitest::pump_until([&] { return barrier.count(ev::EVT_USER_STATUS_UPDATE) == 1; }));
    }

    std::mutex lock_;
    std::vector<intptr_t> sent_;
    std::vector<std::wstring> codes_;
};

TEST_F(Routing, SendResultsStayOnTheEventThread) {
    centre_watch centre({ev::EVT_SEND_MESSAGE_SUCCESS});
    qel::kx::event_param param;
    param.obj1 = new qel::pub::ChatSendSuccessImpl(77, L"m-77", 1);
    post_and_settle(ev::EVT_SEND_MESSAGE_SUCCESS, 0, 0, &param);
    std::lock_guard guard(lock_);
    EXPECT_EQ(sent_, std::vector<intptr_t>{77});
    EXPECT_EQ(centre.count(ev::EVT_SEND_MESSAGE_SUCCESS), 0);
}

TEST_F(Routing, ClearingAllBadgesEmptiesTheMentionsBeforeTheWindowsHearOfIt) {
    chat_msg_manager::instance().set_at_msg(L"5", 0, std::make_shared<qel::talkpane::packet_window_shake>(),
                                            L"@me");
    chat_msg_manager::instance().set_at_msg(L"300", 3, nullptr, L"@all");
    // Stays -1 if the handler never runs; 0 means a mention was still there when the centre got
    // the event. Looking only after the wait would not show which came first.
    std::atomic<int> empty_when_seen{-1};
    centre_watch centre({ev::EVT_SESSION_CLEAR_ALL_BADGE});
    centre.on_event = [&](UiLib::EventArgs&) {
        empty_when_seen = !chat_msg_manager::instance().get_at_msg(L"5", 0) &&
                          !chat_msg_manager::instance().get_at_msg(L"300", 3);
    };
    post_and_settle(ev::EVT_SESSION_CLEAR_ALL_BADGE, 0, 0);
    EXPECT_EQ(centre.count(ev::EVT_SESSION_CLEAR_ALL_BADGE), 1);
    EXPECT_EQ(empty_when_seen, 1);
}

TEST_F(Routing, EventTemplatesGoToTheTipsThenToTheWindows) {
    centre_watch centre({ev::EVT_GET_EVENT_TEMPLATES_SUCCESS, ev::EVT_GET_EVENT_TEMPLATE_SUCCESS});
    auto* codes = new qel::kx::ivec_str_impl;
    codes->push_back(L"E1");
    codes->push_back(L"E2");
    post_and_settle(ev::EVT_GET_EVENT_TEMPLATES_SUCCESS, 0, reinterpret_cast<intptr_t>(codes));
    // The event carries the list as a bare number in lparam, which holds no reference. The list
    // must therefore live until the event has been routed, which post_and_settle waits for.
    codes->release();
    post_and_settle(ev::EVT_GET_EVENT_TEMPLATES_SUCCESS, 0, 0);
    post_and_settle(ev::EVT_GET_EVENT_TEMPLATE_SUCCESS, 0, 0);
    qel::kx::str_impl one(L"E3");
    // A single code travels in wparam, unlike the list above.
    post_and_settle(ev::EVT_GET_EVENT_TEMPLATE_SUCCESS, reinterpret_cast<intptr_t>(&one), 0);

    std::lock_guard guard(lock_);
    EXPECT_EQ(codes_, (std::vector<std::wstring>{L"E1", L"E2", L"E3"}));
    EXPECT_EQ(centre.count(ev::EVT_GET_EVENT_TEMPLATES_SUCCESS), 2) << "forwarded with or without codes";
    EXPECT_EQ(centre.count(ev::EVT_GET_EVENT_TEMPLATE_SUCCESS), 2);
    EXPECT_EQ(host_.log.count(L"268 session_pack_manager::OnEventTemplatesLoad isEventCode is null!"), 1);
    EXPECT_EQ(host_.log.count(L"268 session_pack_manager::OnEventTemplateLoad isEventCode is null!"), 1);
}

TEST_F(Routing, ReadElsewhereClearsTribesButNeverTheOwnChat) {
    auto& chats = chat_msg_manager::instance();
    chats.set_entry(L"1001", 0, 2, nullptr);
    chats.set_entry(L"300", 3, 3, nullptr);
    chats.set_entry(L"2001", 0, 4, nullptr);

    // The record's session types differ from those of the unread entries: 1 goes with entries of
    // type 0, and 2 with type 3. So update(300, 2, 3) empties the entry (300, 3).
    auto update = [&](uint32_t session, int32_t type, int32_t option) {
        auto* record = new qel::pub::RecentSessionUpdateImpl;
        record->sessionId = session;
        record->sessionType = type;
        record->option = option;
        qel::kx::event_param param;
        param.obj1 = record;
        // The cast to the interface comes before the one to a number: the interface may lie at
        // another address than the whole object, and a number keeps no type to correct that later.
        post_and_settle(ev::EVT_RECENT_SESSION_UPDATE,
                        reinterpret_cast<intptr_t>(static_cast<qel::pub::IRecentSessionUpdate*>(record)), 0,
                        &param);
    };
    update(1001, 1, 3);
    update(300, 2, 3);
    update(2001, 1, 5);
    EXPECT_EQ(chats.get_unread_count(L"1001", 0), 2);
    EXPECT_EQ(chats.get_unread_count(L"300", 3), 0);
    EXPECT_EQ(chats.get_unread_count(L"2001", 0), 4);
    // Option 5 left this chat at 4 unread; option 4 empties it.
    update(2001, 1, 4);
    EXPECT_EQ(chats.get_unread_count(L"2001", 0), 0);
    update(300, 3, 3);
    EXPECT_EQ(host_.log.count(L"271 dll_object::OnRecentSessionUpdate sessionType=3"), 1);
    post_and_settle(ev::EVT_RECENT_SESSION_UPDATE, 0, 0);
    EXPECT_EQ(host_.log.count(L"268 talkpane dll_object::OnRecentSessionUpdate(), pRecentSession is nullptr"),
              1);
}

TEST_F(Routing, EachSubscriberGivesBackItsReferenceOnEveryPath) {
    for (int32_t id :
         {ev::EVT_SEND_MESSAGE_SUCCESS, ev::EVT_GROUP_MEMBER_FORBID_CHANGED,
          ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_FAILED, ev::EVT_GROUP_ALL_FORBID_TALK_CHANGED}) {
        SCOPED_TRACE(id);
        centre_watch centre({static_cast<uint32_t>(id)});
        auto* first = new counted;
        auto* second = new counted;
        // One reference from new and one added here make 2. The event gives back one, which leaves
        // 1; a path that forgets it would leave 2. Without the extra reference the object would be
        // gone before refs() could look.
        first->add_ref();
        second->add_ref();
        qel::kx::event_param param;
        param.obj1 = first;
        param.obj2 = second;
        post_and_settle(id, 0, 0, &param);
        EXPECT_EQ(first->refs(), 1);
        EXPECT_EQ(second->refs(), 1);
        EXPECT_EQ(centre.count(static_cast<uint32_t>(id)), id == ev::EVT_SEND_MESSAGE_SUCCESS ? 0 : 1);
        first->release();
        second->release();
    }
}

TEST_F(Routing, RoutingLooksAtTheIdAlone) {
    centre_watch centre({ev::EVT_SEND_MESSAGE_SUCCESS});
    qel::kx::event_param param;
    param.obj1 = new qel::pub::ChatSendSuccessImpl(5, L"m-5", 1);
    // Passes type_data straight to the plug-in, with no bus and no marker. The callback must have
    // run by the time on_event returns, as sent_ is checked at once.
    plugin_->on_event(ev::type_data, ev::EVT_SEND_MESSAGE_SUCCESS, 0, 0, &param);
    std::lock_guard guard(lock_);
    EXPECT_EQ(sent_, std::vector<intptr_t>{5});
    EXPECT_EQ(centre.count(ev::EVT_SEND_MESSAGE_SUCCESS), 0);
}

}  // namespace
