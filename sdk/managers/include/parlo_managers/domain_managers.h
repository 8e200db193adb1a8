#pragma once

// The domain managers whose work comes with their own features; they exist from library load
// like every long-lived SDK object.

#include "parlo_managers/biz_message_mgr.h"
#include "parlo_managers/chat_message_mgr.h"
#include "parlo_managers/friend_mgr.h"
#include "parlo_managers/group_mgr.h"
#include "parlo_managers/session_update_mgr.h"
#include "parlo_managers/sync_info_mgr.h"
#include "parlo_managers/user_mgr.h"
#include "parlo_managers/user_status_mgr.h"
