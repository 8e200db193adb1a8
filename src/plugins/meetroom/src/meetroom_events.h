#pragma once

#include <cstdint>

#include "interface/sound_card_interface.h"

// The local events of meetroom's event centre.
namespace qel::meetroom {

// Every handler of an event reads its payload; the shared payload goes with the event's last handler.
inline constexpr uint32_t EVT_MR_REQUEST_PROVINCE = 0;  // spParam1 camera_reply: the body
inline constexpr uint32_t EVT_MR_REQUEST_DEVICE = 1;    // spParam1 camera_reply: the body, the province id
inline constexpr uint32_t EVT_MR_CMS_STREAM = 2;        // spParam1 camera_reply: "host:port", the serial
inline constexpr uint32_t EVT_MR_RTMP_STREAM = 3;       // spParam1 camera_reply: the URL, the serial
inline constexpr uint32_t EVT_MR_CONF_EVENT = 4;        // wparam session event code, lparam its data
inline constexpr uint32_t EVT_MR_SNAP_READY = 5;        // spParam1 std::wstring: the local image path
inline constexpr uint32_t EVT_MR_CONF_STATE = 6;        // wparam 1, 0 or the failure code
inline constexpr uint32_t EVT_MR_SCREEN_CAPTURE_ERR = 7;                                // wparam error code
inline constexpr uint32_t EVT_MR_SND_DEV_CHANGE = qel::kx::events::EVT_SND_DEV_CHANGE;  // the host's event

}  // namespace qel::meetroom
