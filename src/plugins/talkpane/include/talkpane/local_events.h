#pragma once

#include <cstdint>

// Ids of the chat plug-in's own event centre (get_event_center) and of the chat main window's
// window events. They never reach the host's bus; the ids shared with other plug-ins are in
// interface/event_ids.h (qel::kx::ui_events).
namespace qel::talkpane::events {

inline constexpr uint32_t EVT_CHAT_PACKET_ARRIVED = 0;
inline constexpr uint32_t EVT_CHAT_SEND_FAILED = 1;
inline constexpr uint32_t EVT_CHAT_UNREAD_CHANGED = 2;
inline constexpr uint32_t EVT_FILE_UPLOAD_PROGRESS = 3;
inline constexpr uint32_t EVT_FILE_UPLOAD_FINISHED = 4;
inline constexpr uint32_t EVT_FILE_DOWNLOAD_PROGRESS = 5;
inline constexpr uint32_t EVT_FILE_DOWNLOAD_FINISHED = 6;
inline constexpr uint32_t EVT_ONLINE_FILE_STATE = 10;
inline constexpr uint32_t EVT_CHAT_SEND_SUCCEEDED = 12;
inline constexpr uint32_t EVT_CHAT_PACKET_INSERT = 13;
inline constexpr uint32_t EVT_MERGER_SUM_UNREAD = 16;
inline constexpr uint32_t EVT_AT_USER_LIST_CLOSE = 19;
inline constexpr uint32_t EVT_INPUT_PICTURE_READY = 20;
inline constexpr uint32_t EVT_MERGER_ITEM_UPDATE = 21;
inline constexpr uint32_t EVT_ONLINE_FILE_ASK_SAVE_PATH = 26;
inline constexpr uint32_t EVT_OFFLINE_FILE_ASK_SAVE_PATH = 27;
inline constexpr uint32_t EVT_ONLINE_FILE_SAVE_PATH = 28;
inline constexpr uint32_t EVT_OFFLINE_FILE_DOWNLOADED = 29;
inline constexpr uint32_t EVT_OFFLINE_FILE_SAVE_PATH = 30;
// A picture's retry button in a text bubble: the view as wparam, the picture's address as payload.
inline constexpr uint32_t EVT_CHAT_IMAGE_RETRY = 32;
inline constexpr uint32_t EVT_HISTORY_PACKETS_LOADED = 33;
inline constexpr uint32_t EVT_CHAT_PICTURE_UPLOAD_FAILED = 34;
inline constexpr uint32_t EVT_CHAT_PICTURES_UPLOADED = 35;
inline constexpr uint32_t EVT_SHARE_LINK_RESULT = 36;
inline constexpr uint32_t EVT_SHARE_LINK_TO_FRAME = 37;
inline constexpr uint32_t EVT_DROP_FILES = 38;
inline constexpr uint32_t EVT_DRAG_OVER = 39;
inline constexpr uint32_t EVT_DRAG_LEAVE = 40;
inline constexpr uint32_t EVT_VIEW_SHOW_TIP = 41;
inline constexpr uint32_t EVT_VIEW_LOAD_MESSAGES = 42;
inline constexpr uint32_t EVT_MEMBER_MUTE = 43;
inline constexpr uint32_t EVT_MEMBER_UNMUTE = 44;
inline constexpr uint32_t EVT_CHAT_SEND_FAILED_30409 = 45;
// Match records found for a text message: the records' list and the message id as payloads.
inline constexpr uint32_t EVT_VIEW_MATCH_INFO = 46;
inline constexpr uint32_t EVT_FRAME_SESSION_UPDATE = 47;
// A tip bar's command (a message id text): chosen clear of every id above and of the view's.
inline constexpr uint32_t EVT_CHAT_TIP_COMMAND = 48;
inline constexpr uint32_t EVT_VIEW_MENU_MENTION = 8025;
inline constexpr uint32_t EVT_BUBBLE_FILE_RECEIVE = 23842;
inline constexpr uint32_t EVT_BUBBLE_FILE_SAVE_AS = 23843;

}  // namespace qel::talkpane::events

// Window events of the chat main window, between the window, its frames and the file-transfer
// items.
namespace qel::talkpane::window_events {

inline constexpr uint32_t EVT_WND_ONLINE_FILE_ACCEPTED = 7;
inline constexpr uint32_t EVT_WND_ONLINE_FILE_SEND_CANCELLED = 8;
inline constexpr uint32_t EVT_WND_ONLINE_FILE_RECV_CANCELLED = 9;
inline constexpr uint32_t EVT_WND_CANCEL_FILE_TRANSFERS = 14;
inline constexpr uint32_t EVT_WND_COUNT_FILE_TRANSFERS = 15;
inline constexpr uint32_t EVT_WND_RECEIVE_ALL_FILES = 17;
inline constexpr uint32_t EVT_WND_SAVE_ALL_FILES = 18;
// The conversation view's quote request (message id, session id).
inline constexpr uint32_t EVT_WND_QUOTE_MESSAGE = 25;
// Chosen clear of the ids above.
inline constexpr uint32_t EVT_WND_SEND_KEY_CHANGED = 26;
inline constexpr uint32_t EVT_WND_SHOW_PACKET = 27;

}  // namespace qel::talkpane::window_events
