#include "parlo_net/net_handler.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "parlo_base/account_mgr.h"
#include "parlo_base/config_mgr.h"
#include "parlo_base/static_order.h"
#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"
#include "parlo_net/connection_services.h"
#include "parlo_net/engine_timings.h"
#include "parlo_net/long_connector.h"
#include "parlo_net/net_connector.h"
#include "parlo_net/net_receiver.h"
#include "parlo_net/net_sender.h"
#include "parlo_net/session_pack_mgr.h"
#include "winport/clock.h"

namespace parlo::network {

NetHandler netHandler PARLO_STATIC_OBJECT(netHandler);

namespace {

constexpr std::chrono::milliseconds shortestWait{100};

}  // namespace

NetHandler::~NetHandler() {
    // Untraced: the log's function names may be gone at unload; the SDK's shutdown has stopped
    // the thread before.
    stopProcess();
    if (thread_.joinable()) thread_.join();
    // The socket's reader hands received bytes to this object: it must end before this one does.
    longConnector.stopReader();
}

bool NetHandler::isRunning() const {
    const int state = state_;
    return state == RUNNING || state == PAUSED;
}

bool NetHandler::isActive() const {
    return state_ == RUNNING;
}

void NetHandler::onBytesRead() {
    if (state_ == RUNNING && netReceiver.collectPackets()) return;
    notify();
}

void NetHandler::startProcess(bool login) {
    if (state_ == RUNNING) return;
    PARLO_FUNCTION_TRACER();
    if (manager::configMgr.isShutdown()) {
        PARLO_LOGE << "startProcess failed!!! parlo is shutdown...";
        return;
    }
    PARLO_LOGI << "start process thread...";
    if (std::this_thread::get_id() == processingThread_.load() || netReceiver.isReceiveThread()) {
        // A completion, a hook or a reply of the run queued a pack, on a thread the run ends
        // itself (its own, and the receive thread it joins at its end: waiting here for the run
        // would never end). While the run stops (a sign-out, a kick-out, the shutdown asked it),
        // the pack belongs to the session that ends: the stop's next pass cancels it like every
        // other, and nothing reconnects the account. The next session's sign-in comes from
        // another thread and starts a new run.
        if (state_ == PAUSED) {
            state_ = RUNNING;
            notify();
        }
        return;
    }
    std::lock_guard lock(startMutex_);
    const int state = state_;
    if (state == STOPPING && !login && manager::accountMgr.getSignIn() == stoppedSignIn_) {
        // A pack of the session the stop ended, from another thread (a request the pool asks
        // again, a caller that began before the sign-out): it ends with the stop, cancelled by
        // the stopping run or refused by the queue that run closed. Only the next session starts
        // a run: its login, or any pack once the account has signed in again.
        PARLO_LOGI << "the session ended with the stop: no new run";
        return;
    }
    if (state == NOT_STARTED || state == STOPPING) {
        if (thread_.joinable()) thread_.join();
        manager::sessionPackMgr.open();
        try {
            // Set before the thread exists: a stop asked before the thread reaches its loop is
            // the state that loop finds.
            state_ = RUNNING;
            setLooping(true);
            thread_ = std::thread([this] { onProcess(); });
        } catch (const std::exception& e) {
            setLooping(false);
            state_ = state;
            PARLO_LOGE << "start thread failed!!! " << e.what();
        }
    } else if (state == PAUSED) {
        state_ = RUNNING;
        notify();
    }
}

void NetHandler::pauseProcess() {
    if (!isRunning()) return;
    PARLO_FUNCTION_TRACER();
    state_ = PAUSED;
    notify();
}

void NetHandler::stopProcess() {
    if (!isRunning()) return;
    PARLO_FUNCTION_TRACER();
    connectionServices().outputTraffic();
    // The sign-in the stop ends; read with the state by a later start.
    stoppedSignIn_ = manager::accountMgr.getSignIn();
    state_ = STOPPING;
    notify();
}

void NetHandler::notify() {
    std::lock_guard lock(mutex_);
    ++wakeUps_;
    condition_.notify_one();
}

void NetHandler::onProcess() {
    PARLO_FUNCTION_TRACER();
    processingThread_ = std::this_thread::get_id();
    runLoop();
    processingThread_ = std::thread::id();
    setLooping(false);
}

void NetHandler::setLooping(bool looping) {
    std::lock_guard lock(mutex_);
    looping_ = looping;
    if (!looping) stopped_.notify_all();
}

bool NetHandler::waitStopped(std::chrono::milliseconds limit) {
    if (std::this_thread::get_id() == processingThread_.load()) return false;
    std::unique_lock lock(mutex_);
    return stopped_.wait_for(lock, limit, [this] { return !looping_; });
}

void NetHandler::runLoop() {
    netReceiver.startReceiveProcess();
    std::chrono::milliseconds wait = shortestWait;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            const auto deadline = winport::clock().steady_now() + wait;
            while (wakeUps_ == 0) {
                const auto now = winport::clock().steady_now();
                if (now >= deadline) break;
                condition_.wait_for(lock, std::min<std::chrono::nanoseconds>(deadline - now, wait));
            }
            if (wakeUps_ > 0) --wakeUps_;
        }
        try {
            const int state = state_;
            if (state != PAUSED) {
                if (state == STOPPING) manager::sessionPackMgr.cancelAllPacket();
                manager::sessionPackMgr.checkBeforeSend();
                manager::sessionPackMgr.checkRecvTimeout();
                manager::sessionPackMgr.removeFinished();
                connectionServices().checkExpiredStatus();
                if (state == RUNNING) {
                    netConnector.checkConnect();
                    if (longConnector.isConnected()) {
                        netSender.doSend();
                        netReceiver.doReceive();
                    }
                }
            }
            const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(
                winport::clock().steady_now() - netConnector.getLastActivity());
            wait =
                std::clamp(idle, shortestWait, std::max(shortestWait, manager::engineTimings().processWait));
        } catch (const std::exception& e) {
            PARLO_LOGE << "std::exception " << e.what();
        }
        const int state = state_;
        if (state != RUNNING && state != PAUSED && manager::sessionPackMgr.isEmpty()) {
            // The receive thread ends first: a reply's completion there may still queue a pack of
            // the ending session (its pack left the queue as it completed), which the next pass
            // then cancels. The queue closes once empty: a pack another thread queues later
            // ends with the stop there.
            netReceiver.stopReceiveProcess();
            if (manager::sessionPackMgr.closeIfEmpty()) break;
        }
    }
    netConnector.close();
}

}  // namespace parlo::network
