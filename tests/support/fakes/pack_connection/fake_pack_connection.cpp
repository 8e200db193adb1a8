/*
 * Stands in for the network connection that the send queue writes to, and keeps counts and packets
 * in place of real traffic. Constructing it makes it the current connection; the queue's calls
 * then land in the overrides, which change state under mutex_, and tests read that state through
 * locked getters. runPass() drives the global pack manager and sender by hand, so a test decides
 * when queued packs move.
 */
#include "fake_pack_connection.h"

#include "parlo_net/net_sender.h"
#include "parlo_net/session_pack.h"
#include "parlo_net/session_pack_mgr.h"

namespace pack_test {

FakePackConnection::FakePackConnection() {
    parlo::network::setPackConnection(this);
}

FakePackConnection::~FakePackConnection() {
    // Installs null, not whichever connection was there before, so the lifetimes of two fakes
    // should not overlap.
    parlo::network::setPackConnection(nullptr);
}

void FakePackConnection::setKeepConnected(bool keep) {
    std::lock_guard lock(mutex_);
    keepConnected_ = keep;
}

void FakePackConnection::startProcessing(bool) {
    std::lock_guard lock(mutex_);
    ++starts_;
}

void FakePackConnection::wakeProcessing() {
    std::lock_guard lock(mutex_);
    ++wakes_;
}

bool FakePackConnection::sendPack(const std::shared_ptr<parlo::network::SessionPack>& pack,
                                  const std::vector<std::uint8_t>& packet) {
    // Copies the ids and the packet now, so the record does not depend on the pack afterwards.
    Write write{pack->getReqid(), pack->cmdid, packet};
    std::lock_guard lock(mutex_);
    // The sender sees false as the result of the write, and writes_ stays as it was.
    if (refuse_) return false;
    writes_.push_back(std::move(write));
    return true;
}

void FakePackConnection::onSendFailed(int, std::uint32_t) {
    std::lock_guard lock(mutex_);
    ++sendFailures_;
}

void FakePackConnection::close() {
    std::lock_guard lock(mutex_);
    ++closes_;
}

void FakePackConnection::refuseWrites(bool refuse) {
    std::lock_guard lock(mutex_);
    refuse_ = refuse;
}

std::vector<FakePackConnection::Write> FakePackConnection::writes() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

bool FakePackConnection::keepConnected() const {
    std::lock_guard lock(mutex_);
    return keepConnected_;
}

int FakePackConnection::startCount() const {
    std::lock_guard lock(mutex_);
    return starts_;
}

int FakePackConnection::wakeCount() const {
    std::lock_guard lock(mutex_);
    return wakes_;
}

int FakePackConnection::sendFailedCount() const {
    std::lock_guard lock(mutex_);
    return sendFailures_;
}

int FakePackConnection::closeCount() const {
    std::lock_guard lock(mutex_);
    return closes_;
}

void FakePackConnection::runPass(bool connected) {
    // No lock is held here, so a write that comes back into sendPack() on this thread can take
    // mutex_.
    parlo::manager::sessionPackMgr.checkBeforeSend();
    parlo::manager::sessionPackMgr.checkRecvTimeout();
    parlo::manager::sessionPackMgr.removeFinished();
    if (connected) parlo::network::netSender.doSend();
}

void drainSendQueue() {
    // Cancelling comes first, because removeFinished() takes away packs that have ended.
    parlo::manager::sessionPackMgr.cancelAllPacket();
    parlo::manager::sessionPackMgr.removeFinished();
}

}  // namespace pack_test
