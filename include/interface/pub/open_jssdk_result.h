#pragma once

// The page-bridge authority the service grants (the SDK's record), as the global data files it
// by token (qel::glb::icommon_data_mgr::add_jssdk_token).
#include <parlo/service/result/account_results.h>
