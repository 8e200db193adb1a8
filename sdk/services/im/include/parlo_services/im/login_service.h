#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <parlo/types/presence.h>
#include <proto/LoginRequest.pb.h>
#include <proto/LoginResponse.pb.h>
#include <string>

#include "parlo_net/pack_result.h"
#include "parlo_services/base_service_protobuf.h"
#include "parlo_storage/storage_mgr.h"

namespace parlo::service::result {
struct LoginResult;
}

namespace parlo::service::im {

// The second stage of a login: the user the RPC stage signed in logs in on the long connection.
// Success installs the session's key, opens the user's databases and restarts the sync; any
// other answer but "already logged in" takes the account back to signed out. The caller's
// callback gets `callerReqId` and one LoginResult on the IM-callback thread.
class LoginService : public BaseServiceProtobuf<proto::LoginRequest, proto::LoginResponse> {
public:
    // The own id, the id of a login pack already held (nothing more is sent), or the own id of
    // a refusal whose result follows.
    std::uint32_t doService(std::uint32_t callerReqId, types::IMStatus status);
    std::uint32_t getCallerReqId() const { return callerReqId; }
    // Completes the request with `result` from a pool task.
    void onError(network::PackResult result);
    void onComplete(std::shared_ptr<proto::LoginRequest> request,
                    std::shared_ptr<proto::LoginResponse> response) override;

private:
    void fillRequest(const std::string& sessionKey);
    void onLoggedIn(const proto::LoginResponse& response);
    void deliver(const std::shared_ptr<result::LoginResult>& result);

    types::IMStatus status = types::IMStatus::Offline;
    std::uint32_t callerReqId = 0;
    // The session in force before this login proposed its own key: an "already logged in"
    // answer leaves the running session as it was.
    std::string previousSessionKey;
    std::int32_t previousEncryptType = 0;
    // The user's databases opening since the login was queued (StorageMgr::openAhead): taken
    // over by a success, closed by any other answer.
    std::future<manager::StorageMgr::UsersOpening> openingAhead;
};

}  // namespace parlo::service::im
