#pragma once

#include <cstdint>

namespace qel::callpad {

// The local events of callpad's own event centre (docs/callpad.md).
enum local_event : int32_t {
    EVT_PHONE_VOICE_CALL = 23933,
    EVT_PHONE_HANGUP_VOICE = 23934,
    EVT_PHONE_VOICE_ENDED = 23935,
    EVT_PHONE_VOICE_CONNECTED = 23936,
    EVT_PHONE_VOICE_INCOMING = 23937,
    EVT_PHONE_VOICE_AUTO_PICKUP = 23938,
    EVT_PHONE_VIDEO_CALL = 23939,
    EVT_PHONE_VIDEO_INCOMING = 23940,
    EVT_PHONE_VIDEO_CONNECTED = 23941,
    EVT_PHONE_VIDEO_ENDED = 23942,
    EVT_PHONE_HANGUP_VIDEO = 23943,
    EVT_PHONE_SHOW_ENTRY = 23944,
    EVT_PHONE_SELECT_PAGE = 23945,
    EVT_PHONE_SHOW_LEFT_PANEL = 23946,
    EVT_PHONE_VIDEO_MOUSE_MOVE = 23947,
    EVT_PHONE_BRING_TO_FRONT = 23948,
    EVT_PHONE_REFRESH_LIST = 23949,
    EVT_PHONE_SIP_EVENT = 23950,
    EVT_PHONE_SHOW_DOCKS = 23951,
    EVT_PHONE_CLOSE_SETTINGS = 23952,
    EVT_PHONE_VOIP_OFFLINE = 23953,
    EVT_PHONE_SHOW_DIAL_PAD = 23954,
};

// The sound-card plug-in's device change, handed on to the plug-in's event centre.
constexpr int32_t sound_device_change_event = 23032;

}  // namespace qel::callpad
