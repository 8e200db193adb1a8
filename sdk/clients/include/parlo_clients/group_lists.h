#pragma once

// A group's black- and whitelists: users put on or taken off, in the order the caller gives them.
// Nothing is read or kept locally; the user numbers are never logged.

#include <cstdint>
#include <tuple>

#include "parlo_clients/group_command_row.h"

namespace parlo::service::group {

namespace rows {
PARLO_GROUP_METHOD(addBlacklist);
PARLO_GROUP_METHOD(removeBlacklist);
PARLO_GROUP_METHOD(addWhitelist);
PARLO_GROUP_METHOD(removeWhitelist);

// The duration goes as given: the client gives it no unit or bound.
struct AddBlacklist : Group<addBlacklistMethod, rpc_shared::Result> {
    static constexpr const char* method = "addBlacklist";
    static constexpr auto arguments =
        std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber"),
                   argument(&Args::reqUserNumberList, "reqUserNumberList", unlogged),
                   argument<std::uint32_t>(&Args::duration, "duration")};
};

// The three commands that take the group and the users only.
template <class Method>
struct UserList : Group<Method, rpc_shared::Result> {
    using Args = typename Method::pargs;
    static constexpr auto arguments =
        std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber"),
                   argument(&Args::reqUserNumberList, "reqUserNumberList", unlogged)};
};

struct RemoveBlacklist : UserList<removeBlacklistMethod> {
    static constexpr const char* method = "removeBlacklist";
};
struct AddWhitelist : UserList<addWhitelistMethod> {
    static constexpr const char* method = "addWhitelist";
};
struct RemoveWhitelist : UserList<removeWhitelistMethod> {
    static constexpr const char* method = "removeWhitelist";
};
}  // namespace rows

class AddBlacklist final : public ServiceRequest<rows::AddBlacklist> {};
class RemoveBlacklist final : public ServiceRequest<rows::RemoveBlacklist> {};
class AddWhitelist final : public ServiceRequest<rows::AddWhitelist> {};
class RemoveWhitelist final : public ServiceRequest<rows::RemoveWhitelist> {};

}  // namespace parlo::service::group

namespace parlo::service {
extern template class ServiceRequest<group::rows::AddBlacklist>;
extern template class ServiceRequest<group::rows::RemoveBlacklist>;
extern template class ServiceRequest<group::rows::AddWhitelist>;
extern template class ServiceRequest<group::rows::RemoveWhitelist>;
}  // namespace parlo::service
