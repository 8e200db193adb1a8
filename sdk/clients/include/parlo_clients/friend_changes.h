#pragma once

// The friend service's changes of the friend relation and of the friend groups: applications
// (apply, accept, refuse), removal, the friend test, friend groups (add, rename, remove, sort),
// moving a friend and its alias. Accepting, removing, the alias, the group's name and the group's
// removal change the contacts database after a 200, once the callback has returned; the others
// keep nothing.

#include <cstdint>
#include <string>
#include <tuple>

#include "parlo/service/result/user_results.h"
#include "parlo_clients/friend_service_row.h"

namespace parlo::service::friends {

namespace rows {

PARLO_FRIEND_METHOD(applyForFriend);
PARLO_FRIEND_METHOD(acceptUserApplyFriend);
PARLO_FRIEND_METHOD(refuseUserApplyFriend);
PARLO_FRIEND_METHOD(removeFriend);
PARLO_FRIEND_METHOD(isFriend);
PARLO_FRIEND_METHOD(addFriendGroup);
PARLO_FRIEND_METHOD(editFriendAlias);
PARLO_FRIEND_METHOD(editFriendGroup);
PARLO_FRIEND_METHOD(removeFriendGroup);
PARLO_FRIEND_METHOD(sortFriendGroup);
PARLO_FRIEND_METHOD(transferFriendToGroup);

// Application codes are bearer codes: the log lines give their length only.

struct ApplyForFriend : Friend<applyForFriendMethod, rpc::ApplyFriendResult> {
    static constexpr const char* method = "applyForFriend";
    static constexpr auto arguments = std::tuple{argument(&Args::friendNumber, "friendNumber"),
                                                 argument(&Args::applicationContent, "applicationContent"),
                                                 argument(&Args::friendGroupId, "friendGroupId")};
};

struct AcceptUserApplyFriend : Friend<acceptUserApplyFriendMethod, rpc_shared::Result> {
    static constexpr const char* method = "acceptUserApplyFriend";
    static constexpr auto arguments = std::tuple{argument(&Args::applyCode, "applyCode", unlogged),
                                                 argument(&Args::friendNumber, "friendNumber"),
                                                 argument(&Args::friendGroupId, "friendGroupId")};
    // The accepted friend's row, replaced as a whole and marked not yet read from the server.
    static void handleDB(const std::string& applyCode, std::int32_t friendNumber, std::int32_t friendGroupId);
};

struct RefuseUserApplyFriend : Friend<refuseUserApplyFriendMethod, rpc_shared::Result> {
    static constexpr const char* method = "refuseUserApplyFriend";
    static constexpr auto arguments = std::tuple{
        argument(&Args::applyCode, "applyCode", unlogged), argument(&Args::friendNumber, "friendNumber"),
        argument(&Args::foreverRefuse, "foreverRefuse"), argument(&Args::refuseContent, "refuseContent")};
};

struct RemoveFriend : Friend<removeFriendMethod, rpc_shared::Result> {
    static constexpr const char* method = "removeFriend";
    static constexpr auto arguments =
        std::tuple{argument(&Args::friendNumber, "friendNumber"), argument(&Args::isUnFriend, "isUnFriend")};
    static void handleDB(std::int32_t friendNumber, std::int16_t isUnFriend);
};

struct IsFriend : Friend<isFriendMethod, rpc_shared::Result> {
    static constexpr const char* method = "isFriend";
    static constexpr auto arguments = std::tuple{argument(&Args::friendNumber, "friendNumber")};
};

struct AddFriendGroup
    : Friend<addFriendGroupMethod, rpc::AddFriendGroupResult, result::AddFriendGroupResult> {
    static constexpr const char* method = "addFriendGroup";
    static constexpr auto arguments = std::tuple{argument(&Args::friendGroupName, "friendGroupName")};
    static void fill(Record& record, const Reply& reply);
};

struct EditFriendAlias : Friend<editFriendAliasMethod, rpc_shared::Result> {
    static constexpr const char* method = "editFriendAlias";
    static constexpr auto arguments = std::tuple{argument(&Args::friendNumber, "friendNumber"),
                                                 argument(&Args::friendAlias, "friendAlias")};
    static void handleDB(std::int32_t friendNumber, const std::string& friendAlias);
};

struct EditFriendGroup : Friend<editFriendGroupMethod, rpc_shared::Result> {
    static constexpr const char* method = "editFriendGroup";
    static constexpr auto arguments = std::tuple{argument(&Args::friendGroupId, "friendGroupId"),
                                                 argument(&Args::friendGroupName, "friendGroupName")};
    static void handleDB(std::int32_t friendGroupId, const std::string& friendGroupName);
};

struct RemoveFriendGroup : Friend<removeFriendGroupMethod, rpc_shared::Result> {
    static constexpr const char* method = "removeFriendGroup";
    static constexpr auto arguments = std::tuple{argument(&Args::friendGroupId, "friendGroupId")};
    static void handleDB(std::int32_t friendGroupId);
};

struct SortFriendGroup : Friend<sortFriendGroupMethod, rpc_shared::Result> {
    static constexpr const char* method = "sortFriendGroup";
    static constexpr auto arguments = std::tuple{argument(&Args::friendGroups, "friendGroups", unlogged)};
};

struct TransferFriendToGroup : Friend<transferFriendToGroupMethod, rpc_shared::Result> {
    static constexpr const char* method = "transferFriendToGroup";
    static constexpr auto arguments = std::tuple{argument(&Args::friendGroupId, "friendGroupId"),
                                                 argument(&Args::friendNumber, "friendNumber")};
};

}  // namespace rows

}  // namespace parlo::service::friends

namespace parlo::service {

extern template class ServiceRequest<friends::rows::ApplyForFriend>;
extern template class ServiceRequest<friends::rows::AcceptUserApplyFriend>;
extern template class ServiceRequest<friends::rows::RefuseUserApplyFriend>;
extern template class ServiceRequest<friends::rows::RemoveFriend>;
extern template class ServiceRequest<friends::rows::IsFriend>;
extern template class ServiceRequest<friends::rows::AddFriendGroup>;
extern template class ServiceRequest<friends::rows::EditFriendAlias>;
extern template class ServiceRequest<friends::rows::EditFriendGroup>;
extern template class ServiceRequest<friends::rows::RemoveFriendGroup>;
extern template class ServiceRequest<friends::rows::SortFriendGroup>;
extern template class ServiceRequest<friends::rows::TransferFriendToGroup>;

}  // namespace parlo::service

namespace parlo::service::friends {

// A request over an application code, whose length its doService line gives in place of it.
template <class Row>
class ApplicationRequest : public ServiceRequest<Row> {
public:
    template <class... Params>
    std::uint32_t doService(const std::string& applyCode, const Params&... params) {
        return this->start(" applyCode.size()=" + std::to_string(applyCode.size()) + ",", applyCode,
                           params...);
    }
};

class ApplyForFriend final : public ServiceRequest<rows::ApplyForFriend> {};
class AcceptUserApplyFriend final : public ApplicationRequest<rows::AcceptUserApplyFriend> {};
class RefuseUserApplyFriend final : public ApplicationRequest<rows::RefuseUserApplyFriend> {};
class RemoveFriend final : public ServiceRequest<rows::RemoveFriend> {};
class IsFriend final : public ServiceRequest<rows::IsFriend> {};
class AddFriendGroup final : public ServiceRequest<rows::AddFriendGroup> {};
class EditFriendAlias final : public ServiceRequest<rows::EditFriendAlias> {};
class EditFriendGroup final : public ServiceRequest<rows::EditFriendGroup> {};
class RemoveFriendGroup final : public ServiceRequest<rows::RemoveFriendGroup> {};
class SortFriendGroup final : public ServiceRequest<rows::SortFriendGroup> {};
class TransferFriendToGroup final : public ServiceRequest<rows::TransferFriendToGroup> {};

}  // namespace parlo::service::friends
