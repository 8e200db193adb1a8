#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace parlo::network {

// Runs the long connection's processing thread: pass after pass it sweeps the send queue, keeps
// the connection up, lets the sender write and the receiver collect what was read. It sleeps
// 100 ms to the longest processing wait between passes, by how recently the connection was
// active, and wakes early on notify. While it runs, a request's thread may write its pack and
// the socket reader may hand whole packets to the receiver themselves, so that a round trip
// does not wait for a pass (see NetSender::sendPack and onBytesRead).
class NetHandler {
public:
    enum State : int { NOT_STARTED = 0, RUNNING = 1, STOPPING = 2, PAUSED = 3 };

    virtual ~NetHandler();

    // Starts the run unless it runs. After a stop, only the next session starts one: a login
    // (`login`), or any caller once the account has signed in again; a pack of the session
    // that stopped ends with the stop (see SessionPackMgr::closeIfEmpty).
    void startProcess(bool login = false);
    void pauseProcess();
    // Asks the thread to stop once the send queue is empty; does not wait for it.
    void stopProcess();
    // Waits up to `limit` until the thread has left its loop; true when it has (or never ran).
    // False at once on the processing thread itself.
    bool waitStopped(std::chrono::milliseconds limit);
    void notify();
    bool isRunning() const;
    // Running: neither paused nor stopping.
    bool isActive() const;
    // Socket reader thread, after bytes arrived: while running, the receiver collects the whole
    // packets here; a lone login reply, or a loop that is not running, is left to a pass.
    void onBytesRead();

private:
    void onProcess();
    // The loop, from the receiver's start to the connection's close.
    void runLoop();
    void setLooping(bool looping);

    std::atomic<int> state_{NOT_STARTED};
    std::thread thread_;
    std::mutex mutex_;  // the wait on the condition, and looping_
    std::condition_variable condition_;
    bool looping_ = false;  // from the thread's start to the end of its last run
    std::condition_variable stopped_;
    std::atomic<int> wakeUps_{0};

    std::mutex startMutex_;  // the thread object, between callers of startProcess
    std::atomic<std::thread::id> processingThread_{};
    std::atomic<std::uint64_t> stoppedSignIn_{0};  // the account's sign-in the last stop ended
};

extern NetHandler netHandler;

}  // namespace parlo::network
