/*
 * Drives a sys_event_mgr with recording subscribers, then checks how events are forwarded to the
 * login and main centres. A test posts events, the bus calls the subscribers on its event thread,
 * and each call lands in the shared call_log, which the test polls. The test's main thread counts
 * as the UI thread, so handlers of the event centres run only while it pumps, sends or stops the
 * bus. Most waits therefore pump; those that must leave UI work pending use eventually. Payload
 * objects set a flag when they are destroyed, which shows who held the last reference.
 */
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <uitest/ui_driver.h>
#include <vector>

#include "ferlo_core/event_centers.h"
#include "ferlo_core/event_forwarding.h"
#include "ferlo_core/sys_event_mgr.h"
#include "hang_guard.h"
#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "line_log.h"

using namespace ferlo;

namespace {

using qel::kx::event_param;
using qel::kx::interface_base;

// Waits on what another thread does (a bounded time), from a thread that must not pump.
bool eventually(const std::function<bool()>& done) {
    // Runs no UI work, so handlers posted to the main thread stay pending while that thread waits
    // here.
    return hang_guard::poll_until(done, std::chrono::seconds(10));
}

// A payload object that reports its own end.
class tracked : public interface_base {
public:
    // The flag must outlive the object, since the destructor writes to it.
    explicit tracked(std::atomic<bool>* gone) : gone_(gone) {}
    // Runs on whichever thread drops the last reference, hence the atomic flag.
    ~tracked() override { *gone_ = true; }
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"tracked"; }
    // Reads the count by taking a reference and giving it back: with three held, add_ref answers 4
    // and the result is 3. The caller must hold a reference itself, so that dec_ref cannot bring
    // the count to zero.
    int32_t refs() {
        const int32_t now = add_ref() - 1;
        dec_ref();
        return now;
    }

private:
    std::atomic<bool>* gone_;
};

struct call {
    std::string module;
    int32_t ev;
    // The count of obj1 on entry to on_event, before the subscriber's own release; 0 when the
    // event had no obj1.
    int32_t refs;
};

// Calls of every recording module, in the order they happened.
struct call_log {
    // The event thread adds calls while the test's thread reads them.
    std::mutex lock;
    std::vector<call> calls;
    void add(call c) {
        std::lock_guard guard(lock);
        calls.push_back(std::move(c));
    }
    // Returns a copy, so a test can index it without the lock while more calls arrive.
    std::vector<call> snapshot() {
        std::lock_guard guard(lock);
        return calls;
    }
    size_t size() { return snapshot().size(); }
};

// A subscriber: records each event with obj1's count, releases its references as every
// subscriber must, and runs an optional action on the event thread.
class recording_module : public qel::kx::idll {
public:
    recording_module(std::string name, call_log& log) : name_(std::move(name)), log_(log) {}
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"idll.recording.dll"; }
    const wchar_t* file_name() override { return L"recording.dll"; }
    int32_t on_event(int32_t, int32_t ev, intptr_t, intptr_t, event_param* param) override {
        // The cast holds because the tests put nothing but tracked objects in obj1.
        const int32_t refs = param && param->obj1 ? static_cast<tracked*>(param->obj1)->refs() : 0;
        // Logged before the action and the releases. A test that sees this call must not conclude
        // that either has happened yet, and has to wait for the payload's flag separately.
        log_.add({name_, ev, refs});
        if (action) action(ev);
        if (param && param->obj1) param->obj1->release();
        if (param && param->obj2) param->obj2->release();
        // A negative answer keeps the event from the subscribers after this one. The default
        // stop_at of 0 matches no id used here.
        return ev == stop_at ? -1 : 0;
    }
    // Converts to the base before the pointer becomes void*, because make_bus casts it back to
    // idll*. A void* made from recording_module* would be wrong if that base did not sit at the
    // object's start.
    void* handle() { return static_cast<qel::kx::idll*>(this); }

    int32_t stop_at = 0;
    // The event thread reads this without a lock, so the tests set it before they start the bus.
    std::function<void(int32_t ev)> action;

private:
    std::string name_;
    call_log& log_;
};

constexpr int32_t plain_id = 25000;

class EventBus : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's main thread is the UI thread.
        UiLib::Dispatcher::GetMainThreadId();
        log_ = new line_log;
        // Attached before any bus exists, so that tests can count the lines the bus logs from its
        // first post on.
        log_interface::instance()->attach(log_);
    }
    void TearDown() override {
        // The bus goes first, while the log is still attached and the subscribers still exist.
        bus_.reset();
        log_interface::instance()->detach();
    }

    // A test that wants posters to wait passes a small limit; the others keep the default.
    void make_bus(std::size_t queue_limit = sys_event_mgr::default_queue_limit) {
        bus_ = std::make_unique<sys_event_mgr>(
            [](void* handle) { return static_cast<qel::kx::idll*>(handle); }, queue_limit);
    }
    void subscribe(recording_module& module, int32_t ev, int32_t type = 0) {
        bus_->subscribe(type, &ev, 1, module.handle());
    }
    // The fixture keeps the subscribers until the bus is gone, as the host keeps its modules
    // until the bus has stopped: the event thread may still be inside the on_event whose call
    // a test has just seen.
    recording_module& add_module(std::string name) { return modules_.emplace_back(std::move(name), calls_); }
    // Waits for at least this many calls while running UI work. A test that needs the exact number
    // compares the size afterwards.
    bool delivered(size_t calls) {
        return uitest::pump_until([&] { return calls_.size() >= calls; });
    }

    call_log calls_;
    // A deque, because adding at its end leaves earlier elements in place: the references
    // add_module returned and the handles given to the bus stay valid.
    std::deque<recording_module> modules_;
    line_log* log_ = nullptr;
    std::unique_ptr<sys_event_mgr> bus_;
};

TEST_F(EventBus, SubscribersGetEventsInOrderWithOneReferenceEach) {
    make_bus();
    auto &a = add_module("a"), &b = add_module("b"), &c = add_module("c");
    // Has no effect on the first event, which all three subscribers get.
    b.stop_at = plain_id + 1;
    for (auto* module : {&a, &b, &c}) {
        subscribe(*module, plain_id);
        subscribe(*module, plain_id + 1);
    }
    ASSERT_TRUE(bus_->start());

    const struct {
        int32_t ev;
        std::vector<std::string> order;
        // Each subscriber still to be called accounts for one reference. With three of them a sees
        // 3, b sees 2 after a's release, and c sees 1.
        std::vector<int32_t> refs;
    } cases[] = {{plain_id, {"a", "b", "c"}, {3, 2, 1}},
                 // b answers -1: c is not called and its reference goes back.
                 {plain_id + 1, {"a", "b"}, {3, 2}}};
    for (const auto& c_ : cases) {
        SCOPED_TRACE(c_.ev);
        std::atomic<bool> gone1{false}, gone2{false};
        event_param param;
        param.obj1 = new tracked(&gone1);
        param.obj2 = new tracked(&gone2);
        // The log is not cleared between the cases, so the second one reads its calls from index
        // 3.
        const size_t before = calls_.size();
        bus_->dispatch_sys_event(0, c_.ev, 1, 2, &param);
        ASSERT_TRUE(delivered(before + c_.order.size()));
        // The last release comes after the last logged call, so the flags need a wait of their
        // own. For the second event they also show that c's unused reference was given back.
        ASSERT_TRUE(uitest::pump_until([&] { return gone1 && gone2; }));
        const auto calls = calls_.snapshot();
        // With both objects gone the event is finished, so a wrong extra call of c would be in the
        // log by now.
        ASSERT_EQ(calls.size(), before + c_.order.size());
        for (size_t i = 0; i < c_.order.size(); ++i) {
            EXPECT_EQ(calls[before + i].module, c_.order[i]);
            EXPECT_EQ(calls[before + i].refs, c_.refs[i]);
        }
    }
}

TEST_F(EventBus, EventsPostedBeforeStartAreDeliveredInOrderAfterIt) {
    make_bus();
    auto& a = add_module("a");
    for (int32_t ev = plain_id; ev < plain_id + 4; ++ev) subscribe(a, ev);
    for (int32_t ev = plain_id; ev < plain_id + 3; ++ev) bus_->dispatch_sys_event(0, ev, 0, 0, nullptr);
    EXPECT_EQ(calls_.size(), 0u);
    // Each post before the start logs this line, yet the event stays queued. The count is still 3
    // at the end, so the post after the start logged none.
    EXPECT_EQ(log_->count(L"putq r=-3"), 3);

    ASSERT_TRUE(bus_->start());
    bus_->dispatch_sys_event(0, plain_id + 3, 0, 0, nullptr);
    ASSERT_TRUE(delivered(4));
    const auto calls = calls_.snapshot();
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(calls[i].ev, plain_id + i);
    EXPECT_EQ(log_->count(L"putq r=-3"), 3);
}

TEST_F(EventBus, APosterWaitsAtTheHighWaterMark) {
    // Two queued events fill the queue; the one being handled no longer counts.
    make_bus(2);
    auto& a = add_module("a");
    std::atomic<bool> open{false}, inside{false};
    a.action = [&](int32_t ev) {
        if (ev != plain_id) return;
        inside = true;
        // Holds the event thread inside the first event until the test opens the gate. The wait is
        // bounded, so a failing test still ends.
        EXPECT_TRUE(eventually([&] { return open.load(); }));
    };
    subscribe(a, plain_id);
    subscribe(a, plain_id + 1);
    ASSERT_TRUE(bus_->start());

    std::atomic<int> posted{0};
    // Posts from a thread of its own, because its last post blocks and the main thread must stay
    // free to open the gate.
    std::thread poster([&] {
        bus_->dispatch_sys_event(0, plain_id, 0, 0, nullptr);
        // Without this wait the first event might still be in the queue and take one of the two
        // places, and the poster would then block one event too early.
        EXPECT_TRUE(eventually([&] { return inside.load(); }));
        for (int i = 0; i < 3; ++i) {
            bus_->dispatch_sys_event(0, plain_id + 1, i, 0, nullptr);
            // Counted after the post returns, so 2 means the third is still inside
            // dispatch_sys_event.
            ++posted;
        }
    });
    // The event thread holds the first event; two more fill the queue, the third waits.
    ASSERT_TRUE(uitest::pump_until([&] { return bus_->queue().waiting_for_room() == 1; }));
    EXPECT_EQ(posted, 2);
    EXPECT_EQ(bus_->queue().size(), 2u);
    open = true;
    poster.join();
    EXPECT_EQ(posted, 3);
    // The gated event and the three behind it.
    ASSERT_TRUE(delivered(4));
}

TEST_F(EventBus, UIHandlersOwnThePayloadOfTheEventsTheyGetLater) {
    using namespace qel::kx::events;
    make_bus();
    auto& a = add_module("a");
    subscribe(a, WM_GLB_SVCBRIDGE_GET_ENT_INFO_SUCCESS);
    subscribe(a, plain_id);
    ASSERT_TRUE(bus_->start());

    // Each handler reads the payload and keeps its copy a while, as a window may.
    struct seen {
        int32_t id;
        std::wstring obj2_name;
        int shared1;
    };
    std::vector<seen> handled;
    // Copies of the shared pointers, so the payloads outlive the handlers until the test clears
    // this.
    std::vector<std::shared_ptr<void>> kept;
    UiLib::EventHandler handler = [&](UiLib::EventArgs& args) {
        auto* param = static_cast<event_param*>(args.spParam1.get());
        ASSERT_NE(param, nullptr);
        // Reading the name and the number here shows that the payload is still alive when the
        // handler runs. The number equals the id, which ties each payload to its event.
        handled.push_back(
            {static_cast<int32_t>(args.id), param->obj2->name(), *static_cast<int*>(param->shared1.get())});
        kept.push_back(args.spParam1);
    };
    // The first three are posted one by one below. The last two share an id, so a single post of
    // it must run the handler twice.
    const struct {
        UiLib::EventCenter& center;
        int32_t id;
    } targets[] = {{get_main_event_center(), WM_GLB_SVCBRIDGE_GET_ENT_INFO_SUCCESS},
                   {get_main_event_center(), EVT_GET_USER_ENTS_SUCCESS},
                   {get_main_event_center(), EVT_GET_ENT_USER_INFO_RESULT},
                   {get_main_event_center(), WM_GLB_IM2UI_IM_REG_RET},
                   {get_login_event_center(), WM_GLB_IM2UI_IM_REG_RET}};
    for (const auto& t : targets) t.center.RegisterEvent(static_cast<UiLib::UINT>(t.id), &handler);

    const auto post = [&](int32_t id, std::atomic<bool>* gone) {
        event_param param;
        param.obj2 = new tracked(gone);
        param.shared1 = std::make_shared<int>(id);
        // The poster gives up its reference to obj2 and its own param ends here, so what the
        // handlers see later is kept alive by others.
        host_dispatch_sys_event(*bus_, 0, id, 0, 0, &param);
    };
    const auto check_handled = [&](size_t count) {
        ASSERT_EQ(handled.size(), count);
        for (const auto& h : handled) {
            EXPECT_EQ(h.obj2_name, L"tracked");
            EXPECT_EQ(h.shared1, h.id);
        }
    };

    // Posted to the main centre: the event thread delivers, frees its copies and moves on before
    // any handler runs.
    std::atomic<bool> gone[3] = {false, false, false};
    for (int i = 0; i < 3; ++i) post(targets[i].id, &gone[i]);
    // A marker on the same queue: once its call is logged, the event thread is done with the three
    // events before it. The subscriber knows just the first of those and the marker, hence 2
    // calls.
    bus_->dispatch_sys_event(0, plain_id, 0, 0, nullptr);
    ASSERT_TRUE(eventually([&] { return calls_.size() >= 2; }));
    // No handler has run yet, as the wait did not pump; the pending posts alone hold the payloads.
    for (const auto& g : gone) EXPECT_FALSE(g);
    ASSERT_TRUE(uitest::pump_until([&] { return handled.size() >= 3; }));
    check_handled(3);
    for (const auto& g : gone) EXPECT_FALSE(g);
    kept.clear();
    // True at once, without a wait, because the kept copies were the last owners.
    for (const auto& g : gone) EXPECT_TRUE(g);

    // The login result reaches both centres; each keeps the payload alive on its own.
    handled.clear();
    std::atomic<bool> login_gone{false};
    post(WM_GLB_IM2UI_IM_REG_RET, &login_gone);
    bus_->dispatch_sys_event(0, plain_id, 0, 0, nullptr);
    // The subscriber does not take the login id, so the third call is the second marker.
    ASSERT_TRUE(uitest::pump_until([&] { return handled.size() >= 2 && calls_.size() >= 3; }));
    check_handled(2);
    EXPECT_FALSE(login_gone);
    kept.clear();
    EXPECT_TRUE(login_gone);
    // The centres outlive this test but the handler is a local, so it must be taken out before the
    // function returns.
    for (const auto& t : targets) t.center.RemoveEvent(static_cast<UiLib::UINT>(t.id), &handler);
}

TEST_F(EventBus, AUIHandlerMayCallBackIntoTheHostWhileTheEventThreadWaits) {
    // The handler posts five events into room for two while the event thread waits for that same
    // handler. If the UI thread waited for room too, neither would ever go on.
    make_bus(2);
    auto &sender = add_module("sender"), &late = add_module("late");
    UiLib::EventCenter module_center;
    sender.action = [&](int32_t ev) {
        if (ev == plain_id) module_center.SendEvent(static_cast<UiLib::UINT>(plain_id));
    };
    subscribe(sender, plain_id);
    // On the UI thread while the event thread waits in SendEvent: subscribe, and post more events
    // than the queue holds.
    UiLib::EventHandler handler = [&](UiLib::EventArgs&) {
        // Subscribing in the middle of a delivery must neither block nor come too late for the
        // events posted next.
        subscribe(late, plain_id + 1);
        for (int i = 0; i < 5; ++i) host_dispatch_sys_event(*bus_, 0, plain_id + 1, i, 0, nullptr);
    };
    module_center.RegisterEvent(plain_id, &handler);
    ASSERT_TRUE(bus_->start());

    bus_->dispatch_sys_event(0, plain_id, 0, 0, nullptr);
    // One call of sender and five of late.
    ASSERT_TRUE(delivered(6));
    const auto calls = calls_.snapshot();
    EXPECT_EQ(calls[0].module, "sender");
    for (size_t i = 1; i < calls.size(); ++i) EXPECT_EQ(calls[i].module, "late");
    module_center.RemoveEvent(plain_id, &handler);
}

TEST_F(EventBus, StoppingOnTheUIThreadLetsAWaitingSendFinish) {
    make_bus();
    auto& sender = add_module("sender");
    UiLib::EventCenter module_center;
    std::atomic<bool> sending{false};
    // A plain bool is enough, as the handler and the test both run on the UI thread.
    bool handled = false;
    UiLib::EventHandler handler = [&](UiLib::EventArgs&) { handled = true; };
    module_center.RegisterEvent(plain_id, &handler);
    sender.action = [&](int32_t) {
        sending = true;
        module_center.SendEvent(static_cast<UiLib::UINT>(plain_id));
    };
    subscribe(sender, plain_id);
    ASSERT_TRUE(bus_->start());
    bus_->dispatch_sys_event(0, plain_id, 0, 0, nullptr);
    // Must not pump: that would run the handler here, before stop has anything to prove.
    ASSERT_TRUE(eventually([&] { return sending.load(); }));
    bus_->stop();
    // Checked with no pump after stop, so stop itself ran the UI work that the event thread was
    // waiting for.
    EXPECT_TRUE(handled);
    module_center.RemoveEvent(plain_id, &handler);
}

TEST_F(EventBus, StopGivesBackPendingPayloadsAndLaterPostsAtOnce) {
    make_bus();
    auto& a = add_module("a");
    subscribe(a, plain_id);
    std::atomic<bool> pending_gone{false}, late_gone{false};
    event_param pending;
    pending.obj1 = new tracked(&pending_gone);
    // The bus is never started, so the event stays in the queue with its payload until stop.
    bus_->dispatch_sys_event(0, plain_id, 0, 0, &pending);
    EXPECT_FALSE(pending_gone);

    bus_->stop();
    EXPECT_TRUE(pending_gone) << "the bus never started, and the poster's library goes after stop";
    event_param late;
    late.obj1 = new tracked(&late_gone);
    bus_->dispatch_sys_event(0, plain_id, 0, 0, &late);
    // Checked straight after the post: a stopped bus drops the payload before it returns and calls
    // no subscriber.
    EXPECT_TRUE(late_gone);
    EXPECT_EQ(calls_.size(), 0u);
}

enum class reach { none, send, post, send_payload, post_payload };

// What one centre saw of one forwarded id: whether the handler ran before the forwarding call
// returned (a send), only after the UI work ran (a post), and whether it carried the payload.
reach observe(UiLib::EventCenter& center, int32_t id,
              const std::function<void(const event_param*)>& forward) {
    bool handled = false;
    bool with_payload = false;
    UiLib::EventHandler handler = [&](UiLib::EventArgs& args) {
        handled = true;
        with_payload = args.spParam1 != nullptr;
    };
    center.RegisterEvent(static_cast<UiLib::UINT>(id), &handler);
    std::atomic<bool> gone{false};
    event_param param;
    param.obj1 = new tracked(&gone);
    forward(&param);
    // Read before anything is pumped, so it is true only if the handler ran inside forward.
    const bool sent = handled;
    // Posts run in order: once a marker posted after the forwarding has run, so has any post
    // the forwarding made.
    constexpr UiLib::UINT marker_id = 1;
    bool marker_seen = false;
    UiLib::EventHandler marker = [&](UiLib::EventArgs&) { marker_seen = true; };
    center.RegisterEvent(marker_id, &marker);
    center.PostEvent(marker_id);
    EXPECT_TRUE(uitest::pump_until([&] { return marker_seen; }));
    center.RemoveEvent(marker_id, &marker);
    center.RemoveEvent(static_cast<UiLib::UINT>(id), &handler);
    // Unlike a post to the bus, forwarding leaves the caller's reference with the caller, who
    // gives it back here.
    param.obj1->release();
    if (!handled) return reach::none;
    if (sent) return with_payload ? reach::send_payload : reach::send;
    return with_payload ? reach::post_payload : reach::post;
}

TEST(EventForwarding, FixedListsReachTheirCentreAsGiven) {
    // There is no fixture here to make this thread the UI thread, without which a send would not
    // run in place.
    UiLib::Dispatcher::GetMainThreadId();
    using r = reach;
    // Ids beside a listed one mark where a list ends: 22048 and 22051 reach the main centre, while
    // 22047 and 22052 reach none.
    const struct {
        int32_t type;
        int32_t id;
        reach login;
        reach main;
    } cases[] = {
        {0, 21179, r::none, r::none},
        {0, 21180, r::none, r::send},
        {0, 22047, r::none, r::none},
        {0, 22048, r::none, r::send},
        {0, 22051, r::none, r::send},
        {0, 22052, r::none, r::none},
        {0, 22230, r::post_payload, r::send_payload},
        {0, 22231, r::post, r::post},
        {0, 22233, r::none, r::none},
        {0, 22234, r::none, r::send},
        {0, 22235, r::none, r::send},
        {0, 22236, r::post, r::send},
        {0, 22237, r::none, r::none},
        {0, 22238, r::post, r::send},
        {0, 23848, r::none, r::none},
        {0, 23849, r::none, r::send},
        {0, 23850, r::none, r::send},
        {0, 23851, r::none, r::none},
        {0, 24176, r::none, r::none},
        {0, 24177, r::post, r::post},
        {0, 24178, r::post, r::post},
        {0, 24179, r::none, r::post_payload},
        {0, 24180, r::none, r::none},
        {0, 24181, r::none, r::post_payload},
        {0, 24182, r::none, r::post},
        {0, 24218, r::none, r::post},
        {0, 24224, r::none, r::send},
        {0, 24237, r::none, r::send},
        {0, 24241, r::none, r::post},
        {0, 24249, r::none, r::send},
        {0, 24250, r::none, r::send},
        {0, 24256, r::none, r::send},
        {0, 24295, r::none, r::post},
        {0, 24299, r::none, r::send},
        {0, 24301, r::none, r::post_payload},
        {0, 24313, r::none, r::none},
        {0, 24314, r::send, r::none},
        {0, 24317, r::send, r::none},
        {0, 24318, r::none, r::none},
        {0, 24319, r::none, r::none},
        {0, 24320, r::send, r::none},
        {0, 24331, r::send, r::none},
        {0, 24332, r::none, r::none},
        {0, 24351, r::none, r::post},
        {0, 24368, r::none, r::post},
        {3, 21135, r::none, r::send},
        {3, 21146, r::none, r::post},
        {3, 21196, r::none, r::post},
        {3, 21200, r::none, r::send},
        {3, 21232, r::none, r::post},
        {3, 21234, r::none, r::none},
        {3, 21235, r::none, r::send},
        {3, 21238, r::none, r::send},
        {3, 21239, r::none, r::none},
        {3, 21243, r::none, r::send},
        {3, 21249, r::none, r::send},
        {3, 21272, r::none, r::send},
        {3, 21274, r::none, r::send},
        {3, 21276, r::none, r::send},
        {3, 21282, r::none, r::send},
        // The type counts too.
        {3, 21180, r::none, r::none},
        {0, 21135, r::none, r::none},
        {1, 22230, r::none, r::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " id " << c.id);
        // Each centre is watched in a run of its own, so one id may be sent to one and posted to
        // the other, as 22236 is.
        EXPECT_EQ(observe(get_login_event_center(), c.id,
                          [&](const event_param* p) { forward_to_login_center(c.type, c.id, 0, 0, p); }),
                  c.login);
        EXPECT_EQ(observe(get_main_event_center(), c.id,
                          [&](const event_param* p) { forward_to_main_center(c.type, c.id, 0, 0, p); }),
                  c.main);
    }
}

}  // namespace
