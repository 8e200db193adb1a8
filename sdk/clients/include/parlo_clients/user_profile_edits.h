#pragma once

// The signed-in user's profile changes. Once the service accepted one (200) and the callback has
// run, the same change is written into the local user row, so local reads show it.

#include <string>
#include <tuple>

#include "parlo_clients/user_service_row.h"

namespace parlo::service::user {

namespace rows {

PARLO_USER_METHOD(editAvatar);
PARLO_USER_METHOD(editUserInfo);

struct EditAvatar : User<editAvatarMethod, rpc_shared::Result> {
    static constexpr const char* method = "editAvatar";
    static constexpr auto arguments = std::tuple{argument(&Args::avatar, "avatar")};
};

// The struct's values stay out of the log line: only the reqid is written.
struct EditUserInfo : User<editUserInfoMethod, rpc_shared::Result> {
    static constexpr const char* method = "editUserInfo";
    static constexpr auto arguments = std::tuple{argument(&Args::userEditInfo, "userEditInfo", unlogged)};
};

}  // namespace rows

// The avatar and the row's update time of the user signed in when the reply arrives, in one
// transaction; no row is created for a user without one.
class EditAvatar final : public ServiceRequest<rows::EditAvatar> {
protected:
    void handleDB() override;
};

// The nick name and every optional field whose presence flag is set, on the row of the struct's
// user number, all or nothing; the update time stays as it was.
class EditUserInfo final : public ServiceRequest<rows::EditUserInfo> {
protected:
    void handleDB() override;
};

}  // namespace parlo::service::user

namespace parlo::service {

extern template class ServiceRequest<user::rows::EditAvatar>;
extern template class ServiceRequest<user::rows::EditUserInfo>;

}  // namespace parlo::service
