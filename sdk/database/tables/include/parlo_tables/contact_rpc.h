#pragma once

#include <rpc/enterprise_types.h>
#include <rpc/friend_types.h>
#include <rpc/group_types.h>
#include <rpc/user_types.h>

namespace parlo::database::user {

// The service records the contacts tables store and fill.
namespace friend_rpc = pro::ferlo::vod::cross::client::friends::service;
namespace group_rpc = pro::ferlo::vod::cross::client::group::service;
namespace user_rpc = pro::ferlo::vod::cross::client::user::service;
namespace enterprise_rpc = pro::ferlo::vod::cross::client::enter::service;

}  // namespace parlo::database::user
