// The main window of a client signed in through the real bridge against the loopback service:
// presence changes that reach the service, the network watcher's loss and return of the network,
// and the service's kick-out. One sign-in per process (the SDK takes its settings once).
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <proto/BaseDefine.pb.h>
#include <proto/ChangeStatusRequest.pb.h>
#include <proto/KickoutNotify.pb.h>
#include <proto/LoginRequest.pb.h>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/dlg_ferlo_main.h"
#include "ferlo_host/host_events.h"
#include "ferlo_host/main_object.h"
#include "ferlo_host/net_adapter_detect_svc.h"
#include "ferlo_host/program_restart.h"
#include "hang_guard.h"
#include "interface/statebank_wrapper.h"
#include "main_session_tree.h"
#include "uitest/ui_driver.h"

using namespace ferlo;
using namespace std::chrono_literals;

namespace {

// The watcher's time, moved by the test: each wait ends once the time has moved past it (or the
// watcher stops).
class manual_time {
public:
    void pause(std::chrono::milliseconds interval, winport::Event& stop) {
        std::unique_lock guard(lock_);
        ++pauses_;
        changed_.notify_all();
        const std::chrono::milliseconds until = now_ + interval;
        while (now_ < until) {
            guard.unlock();
            if (stop.wait_for(1ms)) return;
            guard.lock();
        }
    }
    // Moves the time by `by` and waits until the watcher has polled and waits again.
    void advance_one_poll(std::chrono::milliseconds by) {
        std::unique_lock guard(lock_);
        const int before = pauses_;
        now_ += by;
        changed_.wait(guard, [&] { return pauses_ > before; });
    }
    void wait_first_pause() {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [&] { return pauses_ > 0; });
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::chrono::milliseconds now_{0};
    int pauses_ = 0;
};

}  // namespace

TEST_F(MainSession, PresenceReachesTheServiceTheNetworkWatcherDropsAndRestoresItAndAKickOutRestarts) {
    std::vector<std::vector<std::wstring>> started;
    set_program_launcher([&](const std::wstring&, const std::vector<std::wstring>& arguments) {
        started.push_back(arguments);
        return true;
    });
    dlg_ferlo_main* window = sign_in();
    ASSERT_NE(window, nullptr) << "signed in with the main window open";
    const UiLib::HWND handle = window->GetHWND();
    EXPECT_NE(window->head_badge().find(L"online.png"), std::wstring::npos);

    // Busy: the service hears presence 2 and its answer (24237) draws the busy badge.
    window->OnMenuItemClick(L"menu_status_busy");
    const std::optional<loopback::LcRecord> change =
        lc.wait_for(loopback::received(proto::CID_ChangeStatus), hang_guard::limit(10s));
    ASSERT_TRUE(change);
    proto::ChangeStatusRequest asked;
    ASSERT_TRUE(change->read(asked));
    EXPECT_EQ(static_cast<int>(asked.status()), 2);
    // The choice draws busy at once; the service's answer stores it and draws it again.
    const auto busy_drawn = [&] { return count_logged("dlg_ferlo_main::on_change_status: status[1]"); };
    ASSERT_TRUE(uitest::pump_until([&] { return presence() == presence_busy && busy_drawn() >= 2; }, 20000))
        << busy_drawn();
    EXPECT_NE(window->head_badge().find(L"busy.png"), std::wstring::npos);
    window->OnMenuItemClick(L"menu_status_busy");
    EXPECT_TRUE(logged("dlg_ferlo_main::change_status failed. old_status == status"));

    // The hourly timer: the bridge's clock becomes the user's last time online.
    qel::kx::statebank_wrapper* data = manager->main().get_statebank_wrapper();
    data->cfg_mgr.set_saved_time(1);
    UiLib::SendMessage(handle, UiLib::WM_TIMER, dlg_ferlo_main::offline_time_timer_id, 0);
    const int64_t now_us = std::chrono::duration_cast<std::chrono::microseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
    EXPECT_LT(std::llabs(data->cfg_mgr.get_saved_time() - now_us), 60'000'000);

    // The watcher over the real global data, with a network switch and a clock of the test's.
    {
        qel::glb::icfg_read_mgr* ui = manager->main().get_statebank_wrapper()->cfg_read_mgr.get();
        ui->lock();
        ui->nic_net_detect_sec = 30;
        ui->unlock();
    }
    std::atomic<bool> network{true};
    std::atomic<int> main_posts{0};
    manual_time time;
    net_adapter_detect_svc::hooks wiring = net_adapter_detect_svc::default_hooks();
    EXPECT_EQ(wiring.interval(), 30s) << "nic_net_detect_sec of the global data";
    wiring.network_alive = [&] { return std::optional<bool>(network.load()); };
    wiring.pause = [&](std::chrono::milliseconds interval, winport::Event& stop) {
        time.pause(interval, stop);
    };
    const auto post = wiring.post;
    wiring.post = [&, post](bool main_center, int32_t wparam) {
        if (main_center) ++main_posts;
        post(main_center, wparam);
    };
    net_adapter_detect_svc watcher(std::move(wiring));
    watcher.start(1);
    time.wait_first_pause();
    EXPECT_EQ(main_posts.load(), 0) << "network up while online: nothing for the main window";

    // Lost while busy: shown offline, 22231, the long connection closed at the service.
    network = false;
    time.advance_one_poll(30s);
    ASSERT_TRUE(uitest::pump_until([&] { return presence() == presence_offline; }));
    EXPECT_TRUE(logged("dlg_ferlo_main::on_nic_status(): network disconnect, begin disconnect long"));
    EXPECT_EQ(status().presence_to_restore, presence_busy);
    EXPECT_TRUE(window->head_badge().empty());
    EXPECT_TRUE(uitest::pump_until([&] { return lc.logged_in_links() == 0; }));
    EXPECT_TRUE(uitest::pump_until([&] { return !tree.record_starting("callpad.dll un_register").empty(); }))
        << "22231 takes the SIP line down";

    // Back: a new login asking for busy.
    const size_t logins_before = logins();
    network = true;
    time.advance_one_poll(30s);
    ASSERT_TRUE(uitest::pump_until([&] { return logins() > logins_before; }, 20000));
    ASSERT_TRUE(last_login());
    EXPECT_EQ(static_cast<int>(last_login()->status()), 2);
    ASSERT_TRUE(uitest::pump_until(
        [&] { return count_logged("dlg_ferlo_main::on_im_reg_ret status=1!") == 1; }, 20000))
        << "the window took the new login's presence";
    EXPECT_EQ(presence(), presence_busy);

    // Offline chosen by the user: neither the loss nor the return of the network signs in.
    window->OnMenuItemClick(L"menu_status_offline");
    ASSERT_TRUE(uitest::pump_until([&] { return presence() == presence_offline; }, 20000));
    const size_t logins_offline = logins();
    const auto restores = [&] {
        return count_logged("dlg_ferlo_main::on_nic_status(): network restore, begin quick login im");
    };
    const size_t restores_offline = restores();
    const int posts_offline = main_posts.load();
    // The window's handler runs before this one, registered later.
    int heard = 0;
    UiLib::EventHandler hear([&](UiLib::EventArgs&) { ++heard; });
    get_main_event_center().RegisterEvent(EVT_NET_ADAPTER_CHANGED, &hear);
    network = false;
    time.advance_one_poll(30s);
    network = true;
    time.advance_one_poll(30s);
    EXPECT_EQ(main_posts.load(), posts_offline + 1) << "only the return concerns the main window";
    ASSERT_TRUE(uitest::pump_until([&] { return heard == 1; }));
    get_main_event_center().RemoveEvent(EVT_NET_ADAPTER_CHANGED, &hear);
    EXPECT_EQ(restores(), restores_offline);
    EXPECT_EQ(logins(), logins_offline);
    watcher.stop();

    // Back online, idle, then kicked out from a computer: the window goes, the line goes down, the
    // client locks and restarts with the reason.
    const auto onlines = [&] { return count_logged("dlg_ferlo_main::on_im_reg_ret status=0!"); };
    const size_t onlines_before = onlines();
    window->OnMenuItemClick(L"menu_status_online");
    ASSERT_TRUE(uitest::pump_until([&] { return onlines() == onlines_before + 1; }, 20000));
    EXPECT_EQ(presence(), presence_online);
    // The login's own presence update is through: heard while the away below is on its way, its
    // "online" ends the idle rule's turn, and the away's answer then shows online here only. It
    // goes through the bus behind what going offline dispatched, so an update heard now may be
    // one of those.
    ASSERT_TRUE(bus_delivered());

    // Idle for 5 minutes and a second while online: away at the service; input brings the user
    // back online on the next tick of the idle timer.
    idle_settings& idle = window->presence().settings;
    idle.state_time = 5;
    idle.state_unctrl_cancle_leave = 1;
    idle.state_delay = 1;
    idle.state_display_busy = presence_away;
    std::atomic<uint64_t> idle_ms{5 * 60000 + 1000};
    window->set_idle_time_source([&] { return idle_ms.load(); });
    ASSERT_TRUE(uitest::fire_timer(*window, dlg_ferlo_main::idle_timer_id));
    ASSERT_TRUE(uitest::pump_until([&] { return presence() == presence_away; }, 20000));
    EXPECT_TRUE(uitest::pump_until([&] { return last_status_asked() == 3; }, 20000)) << "away at the service";
    idle_ms = 0;
    ASSERT_TRUE(uitest::fire_timer(*window, dlg_ferlo_main::idle_timer_id));
    ASSERT_TRUE(uitest::pump_until([&] { return presence() == presence_online; }, 20000));
    EXPECT_TRUE(uitest::pump_until([&] { return last_status_asked() == 1; }, 20000)) << "online at the service";

    proto::KickoutNotify kick;
    kick.set_code(13);
    kick.set_device_type(1);
    kick.mutable_user()->set_device_type(static_cast<proto::DeviceType>(1));
    ASSERT_GT(lc.push(proto::CID_KickoutNotify, kick), 0u);
    ASSERT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle); }, 20000));
    EXPECT_EQ(started, (std::vector<std::vector<std::wstring>>{{L"Ferlo:forceout?code=13&device=1"}}));
    // The SIP line goes down after the service's kick-out arrived.
    const std::vector<std::string> record = tree.record();
    const auto kicked = std::find_if(record.begin(), record.end(), [](const std::string& line) {
        return line.rfind("log: OnKickout", 0) == 0;
    });
    ASSERT_NE(kicked, record.end());
    EXPECT_NE(std::find(kicked, record.end(), "callpad.dll un_register"), record.end());
    EXPECT_TRUE(
        uitest::pump_until([&] { return logged("__dispatch_sys_event: event_type = 3, ev = 21140"); }));
    set_program_launcher(nullptr);
}
