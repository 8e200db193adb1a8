#pragma once

#include <string>

#include "talkpane/json_read.h"
#include "talkpane/packets.h"

// The JSON bodies of the custom message sub-types: written compactly, keys in a fixed order,
// as UTF-8; read with the plug-in's JSON reading rules.
namespace qel::talkpane {

enum custom_sub_type : uint32_t {
    custom_online_file = 1,
    custom_audio_call = 2,
    custom_video_call = 3,
    custom_meeting = 4,
    custom_window_shake = 5,
    custom_web_meeting_signal = 6,
};

std::string write_online_file_body(const packet_online_file& packet);
std::string write_call_body(const packet_media& packet);
std::string write_meeting_body(const packet_meeting& packet);
std::string write_web_meeting_body(const packet_user_define_video_meeting& packet);
// The receipt's extra text: {"type":1,"signstat":SignState}.
std::string write_sign_extra(const packet_sign& packet);

// Fill a packet from a parsed body (OnlineState from "op_code" by the state table).
void read_online_file_body(const wjson_value& body, packet_online_file& packet);
void read_call_body(const wjson_value& body, packet_media& packet);
void read_meeting_body(const wjson_value& body, packet_meeting& packet);
void read_web_meeting_body(const wjson_value& body, packet_user_define_video_meeting& packet);

}  // namespace qel::talkpane
