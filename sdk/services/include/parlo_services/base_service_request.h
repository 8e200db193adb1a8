#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "parlo_net/pack_result.h"
#include "parlo_net/session_pack.h"
#include "parlo_services/base_service.h"

namespace parlo::service {

// The base of every request over the long connection: it makes the request's session pack,
// binds the pack's hooks to its own operations, checks that the request may be sent and hands
// the pack to the sender. Must be owned by a std::shared_ptr.
class BaseServiceRequest : public BaseService, public std::enable_shared_from_this<BaseServiceRequest> {
public:
    using Bytes = network::SessionPack::Bytes;

    // Marks the pack cancelled; the send queue ends it with 2800.
    void cancel() override;
    // A new pack bound to this request, replacing any earlier one; a non-zero `reqid` becomes the
    // request's id. Throws std::bad_weak_ptr when no shared pointer owns the request.
    virtual void createSessionPack(std::uint32_t reqid);
    // False ends the pack with 2515 before it is sent.
    virtual bool onBeforeSend() { return true; }
    // Appends the request's bytes to `out`; nothing (logged) when they cannot be made.
    virtual void onRequestToByteArray(Bytes& out) = 0;
    virtual bool onResponseFromByteArray(std::shared_ptr<Bytes> bytes) = 0;
    virtual void onCompleted(const network::PackResultArgs& result) = 0;

    // The pack goes to the sender, or, refused by checkAction, completes with the refusal on the
    // IM-callback thread. The request's id either way; 0 when no pack was made.
    std::uint32_t send(std::uint32_t cmdid);
    // As send, for a command of which one pack at a time may be held (the login): when a live
    // one is held, its id, and nothing is queued. `beforeQueued` runs under the send queue's
    // lock just before this request's pack is queued (never for a refused or held one).
    std::uint32_t sendSole(std::uint32_t cmdid, const std::function<void()>& beforeQueued);
    // Server set, account signed in, own status online (except for a login), not cancelled; the
    // first failing test writes its result; its log line names the request's class.
    bool checkAction(network::PackResult& result) const;

    std::shared_ptr<network::SessionPack> getSessionPack() const { return sessionPack.load(); }

protected:
    // A pack owned by this request whose hooks call its operations; the before-send hook only
    // when asked for.
    std::shared_ptr<network::SessionPack> newBoundPack(bool withBeforeSend);
    // The pack's command name for log lines, "(null)" without a pack.
    std::string packCmdName() const;
    // For a request that ends without its pack going out: only a completed pack lets go of its
    // request, so the two would otherwise keep each other alive.
    void dropUnsentPack();

    // Replaced by createSessionPack while a cancelling thread may read it.
    std::atomic<std::shared_ptr<network::SessionPack>> sessionPack;

private:
    // With `beforeQueued`, the pack goes only when no other pack of its command is held.
    std::uint32_t dispatch(std::uint32_t cmdid, const std::function<void()>* beforeQueued);
};

}  // namespace parlo::service
