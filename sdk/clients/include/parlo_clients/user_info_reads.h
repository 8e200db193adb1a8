#pragma once

// Reads of user profiles that keep the contacts database's `user_info` rows as their local copy.
// A row is current when its update time is not 0. `isSyncNotify` (true for background refreshes)
// tells the user sync handler which users a stored reply changed, once it is committed and
// before the result is delivered.

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "parlo/service/result/block_results.h"
#include "parlo/service/result/user_results.h"
#include "parlo_clients/local_first_request.h"
#include "parlo_clients/user_service_row.h"

namespace parlo::service::user {

namespace rows {

PARLO_USER_METHOD(getPublicInfo);
PARLO_USER_METHOD(getPublicInfos);
PARLO_USER_METHOD(getUserInfo);
PARLO_USER_METHOD(getUserInfos);

struct GetPublicInfo : User<getPublicInfoMethod, rpc::PublicInfoResult, result::PublicInfoResult> {
    static constexpr const char* method = "getPublicInfo";
    static constexpr auto arguments = std::tuple{argument(&Args::reqUserNumber, "reqUserNumber")};
    static void fill(Record& record, const Reply& reply);
};

// The list is logged by the class, after the notify flag.
struct GetPublicInfos : User<getPublicInfosMethod, rpc::PublicInfosResult, result::PublicInfosResult> {
    static constexpr const char* method = "getPublicInfos";
    static constexpr auto arguments = std::tuple{argument(&Args::reqUserNumbers, "reqUserNumbers", unlogged)};
    static void fill(Record& record, const Reply& reply);
};

struct GetUserInfo : User<getUserInfoMethod, rpc::UserInfoResult, result::UserInfoResult> {
    static constexpr const char* method = "getUserInfo";
    static constexpr auto arguments = std::tuple{};
    static void fill(Record& record, const Reply& reply);
};

// Nothing in the SDK asks for other users' full records; the reply is only logged.
struct GetUserInfos : User<getUserInfosMethod, rpc::UserInfosResult> {
    static constexpr const char* method = "getUserInfos";
    static constexpr auto arguments = std::tuple{argument(&Args::reqUserNumbers, "reqUserNumbers", unlogged)};
    static constexpr bool logsOnly = true;
};

}  // namespace rows

// One user's public profile: answered locally from a current row once the user module is
// synchronised.
class GetPublicInfo final : public LocalFirstRequest<rows::GetPublicInfo> {
public:
    std::uint32_t doService(std::int32_t reqUserNumber, bool isSyncNotify);
    // The stored row (state 1, or 2 when not current; 3 without one), refreshed unless current.
    std::shared_ptr<result::PublicInfoResultBlock> doServiceBlock(std::uint32_t userId);

protected:
    Answer answerLocally() override;
    bool storeReply(const Reply& reply) override;
    void announceStored(const Reply& reply) override;

private:
    bool isSyncNotify = false;
};

// Several users' public profiles, always from the server; the Block form reads each row.
class GetPublicInfos final : public LocalFirstRequest<rows::GetPublicInfos> {
public:
    std::uint32_t doService(const std::vector<std::int32_t>& reqUserNumbers, bool isSyncNotify);
    // One entry per number, in order: state 1 for a current row once the user module is
    // synchronised, otherwise 2; one refresh for every number not current.
    std::shared_ptr<result::PublicInfosResultBlock> doServiceBlock(const std::list<std::uint32_t>& ids);

protected:
    bool storeReply(const Reply& reply) override;
    void announceStored(const Reply& reply) override;

private:
    bool isSyncNotify = false;
};

// The signed-in user's full record: the first read of each session goes to the server.
class GetUserInfo final : public LocalFirstRequest<rows::GetUserInfo> {
public:
    std::uint32_t doService(bool isSyncNotify);
    // The stored record; refreshed once per session and whenever it is not current.
    std::shared_ptr<result::UserInfoResultBlock> doServiceBlock();

protected:
    Answer answerLocally() override;
    bool storeReply(const Reply& reply) override;
    void announceStored(const Reply& reply) override;

private:
    bool isSyncNotify = false;
};

class GetUserInfos final : public ServiceRequest<rows::GetUserInfos> {
public:
    // 0, with nothing started, for an empty list.
    std::uint32_t doService(const std::vector<std::int32_t>& reqUserNumbers);
};

}  // namespace parlo::service::user

namespace parlo::service {

extern template class ServiceRequest<user::rows::GetPublicInfo>;
extern template class ServiceRequest<user::rows::GetPublicInfos>;
extern template class ServiceRequest<user::rows::GetUserInfo>;
extern template class ServiceRequest<user::rows::GetUserInfos>;
extern template class LocalFirstRequest<user::rows::GetPublicInfo>;
extern template class LocalFirstRequest<user::rows::GetPublicInfos>;
extern template class LocalFirstRequest<user::rows::GetUserInfo>;

}  // namespace parlo::service
