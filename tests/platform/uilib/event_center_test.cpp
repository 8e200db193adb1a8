#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <atomic>
#include <chrono>
#include <thread>
#include <uitest/ui_driver.h>

#include "hang_guard.h"
#include "skin_window.h"

using namespace UiLib;

namespace {

// Runs `work` on a worker thread while the test's thread keeps the UI loop going.
void on_worker(const std::function<void()>& work) {
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        work();
        finished = true;
    });
    EXPECT_TRUE(uitest::pump_until([&] { return finished.load(); }));
    worker.join();
}

// Waits until `count` callers are held in the centre.
bool callers_held(const EventCenter& centre, int count) {
    return hang_guard::poll_until([&] { return centre.WaitingCallers() == count; }, std::chrono::seconds(5));
}

}  // namespace

using EventCenterTest = UiTest;

TEST_F(EventCenterTest, SendFromWorkerRunsOnUiThreadAndReturnsAfterTheHandler) {
    EventCenter centre;
    const std::thread::id ui = std::this_thread::get_id();
    bool ranOnUi = false;
    std::atomic<bool> handlerDone{false};
    bool senderHeld = false;
    EventHandler handler = [&](EventArgs& args) {
        ranOnUi = std::this_thread::get_id() == ui && args.wParam == 7 && args.lParam == -3;
        senderHeld = callers_held(centre, 1);
        handlerDone = true;
    };
    centre.RegisterEvent(100, &handler);

    bool doneWhenReturned = false;
    on_worker([&] {
        EXPECT_TRUE(centre.SendEvent(100, 7, -3));
        doneWhenReturned = handlerDone.load();
    });
    EXPECT_TRUE(ranOnUi);
    EXPECT_TRUE(senderHeld);
    EXPECT_TRUE(doneWhenReturned);
    EXPECT_EQ(centre.WaitingCallers(), 0);
}

TEST_F(EventCenterTest, SendOnUiThreadRunsAtOnce) {
    EventCenter centre;
    int calls = 0;
    EventHandler handler = [&](EventArgs&) { ++calls; };
    centre.RegisterEvent(1, &handler);
    EXPECT_TRUE(centre.SendEvent(1));
    EXPECT_EQ(calls, 1);
}

TEST_F(EventCenterTest, PostedEventsKeepPostingOrderAndDelayedOnesComeLater) {
    EventCenter centre;
    std::vector<int> seen;
    EventHandler handler = [&](EventArgs& args) { seen.push_back(static_cast<int>(args.wParam)); };
    centre.RegisterEvent(5, &handler);
    centre.PostEvent(5, 1000, 0, nullptr, 30);
    // The loop stays still until the worker posted everything, so a slow worker start cannot let
    // the delay run out first.
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i) {
            centre.PostEvent(5, static_cast<WPARAM>(i));
        }
    });
    worker.join();
    ASSERT_TRUE(uitest::pump_until([&] { return seen.size() == 51; }));
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(seen[static_cast<size_t>(i)], i);
    }
    EXPECT_EQ(seen.back(), 1000);
}

TEST_F(EventCenterTest, HandlerRemovedInsideACallbackIsNotCalledAgain) {
    EventCenter centre;
    int first = 0;
    int second = 0;
    EventHandler secondHandler = [&](EventArgs&) { ++second; };
    EventHandler firstHandler = [&](EventArgs&) {
        ++first;
        centre.RemoveEvent(9, &firstHandler);
        centre.RemoveEvent(9, &secondHandler);
    };
    centre.RegisterEvent(9, &firstHandler);
    centre.RegisterEvent(9, &secondHandler);
    centre.RegisterEvent(9, &firstHandler);  // a second registration of one handler is ignored

    // Posted events are delivered in order: once the marker arrived, the posted 9 was handled.
    bool marked = false;
    EventHandler marker = [&](EventArgs&) { marked = true; };
    centre.RegisterEvent(10, &marker);
    centre.SendEvent(9);
    centre.PostEvent(9);
    centre.PostEvent(10);
    ASSERT_TRUE(uitest::pump_until([&] { return marked; }));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(EventCenterTest, CentresAreIndependentAndADestroyedCentreDropsItsQueue) {
    EventCenter mainCentre;
    int mainCalls = 0;
    int otherCalls = 0;
    EventHandler mainHandler = [&](EventArgs&) { ++mainCalls; };
    EventHandler otherHandler = [&](EventArgs&) { ++otherCalls; };
    mainCentre.RegisterEvent(3, &mainHandler);
    {
        EventCenter other;
        other.RegisterEvent(3, &otherHandler);
        mainCentre.SendEvent(3);
        other.PostEvent(3);
    }
    // Posts of all centres wait in one queue: the destroyed centre's post came before this one.
    mainCentre.PostEvent(3);
    ASSERT_TRUE(uitest::pump_until([&] { return mainCalls == 2; }));
    EXPECT_EQ(otherCalls, 0);
}

// A centre may go while a worker is still on its way out of SendEvent (a module's centre when the
// module unloads, the process-wide one at exit): the sender touches nothing of it after its
// handler ran.
TEST_F(EventCenterTest, ACentreDestroyedByItsHandlerLeavesTheWorkerThatSentTheEventUnharmed) {
    auto* centre = new EventCenter;
    EventHandler handler = [&](EventArgs&) {
        delete centre;
        centre = nullptr;
    };
    centre->RegisterEvent(5, &handler);
    on_worker([sender = centre] { EXPECT_TRUE(sender->SendEvent(5)); });
    EXPECT_EQ(centre, nullptr);
}

TEST_F(EventCenterTest, SharedPayloadStaysAliveUntilDelivered) {
    EventCenter centre;
    int seen = 0;
    EventHandler handler = [&](EventArgs& args) { seen = *std::static_pointer_cast<int>(args.spParam1); };
    centre.RegisterEvent(4, &handler);
    centre.PostEvent(4, 0, 0, std::make_shared<int>(42));
    ASSERT_TRUE(uitest::pump_until([&] { return seen != 0; }));
    EXPECT_EQ(seen, 42);
}

using DispatcherTest = UiTest;

TEST_F(DispatcherTest, InvokeWaitsAndPostQueuesOnTheUiThread) {
    const std::thread::id ui = std::this_thread::get_id();
    EXPECT_EQ(Dispatcher::GetMainThreadId(), ui);
    EXPECT_TRUE(Dispatcher::IsMainThread());

    std::vector<std::string> order;
    bool invokedOnUi = false;
    on_worker([&] {
        EXPECT_FALSE(Dispatcher::IsMainThread());
        Dispatcher::Post([&] { order.push_back("posted"); });
        EXPECT_TRUE(Dispatcher::Invoke([&] {
            invokedOnUi = std::this_thread::get_id() == ui;
            order.push_back("invoked");
        }));
        // Returned only after the work ran.
        EXPECT_EQ(order.size(), 2u);
    });
    EXPECT_TRUE(invokedOnUi);
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "invoked"}));

    bool ranAtOnce = false;
    Dispatcher::Invoke([&] { ranAtOnce = true; });
    EXPECT_TRUE(ranAtOnce);
}

// A worker's hand-offs go into the UI thread's list of posted events while the UI thread posts
// into it through Qt itself (as Qt's timers and deferred deletes do): every item arrives once, and
// under ThreadSanitizer the list's copies on the two threads are not reported (Qt guards the list
// with a lock the sanitizer cannot see).
TEST_F(DispatcherTest, WorkerHandOffsAndQtsOwnPostsOnTheUiThreadEachArriveOnce) {
    class counting_receiver : public QObject {
    public:
        bool event(QEvent* e) override {
            if (e->type() != QEvent::User) return QObject::event(e);
            ++received;
            return true;
        }
        int received = 0;
    };
    constexpr int kPosts = 5000;
    counting_receiver receiver;
    int ran = 0;
    std::thread worker([&] {
        for (int i = 0; i < kPosts; ++i) {
            Dispatcher::Post([&] {
                ++ran;
                QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
            });
        }
    });
    EXPECT_TRUE(uitest::pump_until([&] { return ran == kPosts && receiver.received == kPosts; }, 60000));
    worker.join();
    EXPECT_EQ(ran, kPosts);
    EXPECT_EQ(receiver.received, kPosts);
}

// Work that runs a nested loop (a modal window) still lets later work, from the UI thread and
// from a worker waiting for it, run inside that loop.
TEST_F(DispatcherTest, WorkRunningANestedLoopLetsLaterWorkRunInIt) {
    std::atomic<bool> workerRan{false};
    bool uiRan = false;
    bool nestedDone = false;
    Dispatcher::Post([&] {
        Dispatcher::Post([&] { uiRan = true; });
        std::thread worker([&] { workerRan = Dispatcher::Invoke([] {}); });
        nestedDone = uitest::pump_until([&] { return uiRan && workerRan; });
        worker.join();
    });
    EXPECT_TRUE(uitest::pump_until([&] { return nestedDone; }));
    EXPECT_TRUE(uiRan);
    EXPECT_TRUE(workerRan);
}

TEST_F(DispatcherTest, InvokeMessageRunsTheRecordFunction) {
    static int total = 0;
    total = 0;
    Dispatcher::InvokeFn add = [](WPARAM record) { total += *reinterpret_cast<int*>(record); };
    int value = 5;
    SendMessage(Dispatcher::s_hWnd, Dispatcher::WM_DISPTACH_INVOKE_MSG, reinterpret_cast<WPARAM>(&value),
                reinterpret_cast<LPARAM>(add));
    EXPECT_EQ(total, 5);
    EXPECT_TRUE(PostMessage(Dispatcher::s_hWnd, Dispatcher::WM_DISPTACH_INVOKE_MSG,
                            reinterpret_cast<WPARAM>(&value), reinterpret_cast<LPARAM>(add)));
    EXPECT_TRUE(uitest::pump_until([] { return total == 10; }));
}

TEST_F(EventCenterTest, RemovalFromAWorkerWaitsForTheRunningHandler) {
    EventCenter centre;
    std::atomic<bool> started{false};
    std::atomic<bool> ended{false};
    bool removerHeld = false;
    auto handler = std::make_unique<EventHandler>([&](EventArgs&) {
        started = true;
        // Until the worker is inside RemoveEvent, waiting for this call.
        removerHeld = callers_held(centre, 1);
        ended = true;
    });
    centre.RegisterEvent(5, handler.get());
    ASSERT_TRUE(centre.PostEvent(5));

    bool endedWhenRemoved = false;
    on_worker([&] {
        while (!started) {
            std::this_thread::yield();
        }
        centre.RemoveEvent(5, handler.get());
        endedWhenRemoved = ended.load();
        handler.reset();  // what a registrant does once its removal returned
    });
    EXPECT_TRUE(removerHeld);
    EXPECT_TRUE(endedWhenRemoved);
}

TEST_F(EventCenterTest, DelaysBeyondTheLongestWaitAreRefused) {
    EventCenter centre;
    EXPECT_FALSE(centre.PostEvent(6, 0, 0, nullptr, 0x80000000u));
    EXPECT_TRUE(centre.PostEvent(6, 0, 0, nullptr, 0x7FFFFFFFu));
}
