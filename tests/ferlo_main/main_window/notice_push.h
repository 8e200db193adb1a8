#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "interface/notice_center_interface.h"
#include "interface/statebank_wrapper.h"

// What the tests push at the main window: business notices, chats for the tray and groups of the
// global data.

// A business notice as the tests send it to the main window.
struct notice_fields {
    const wchar_t* type = L"oa_approve";
    const wchar_t* subject = L"subject";
    const wchar_t* summary = L"summary";
    const wchar_t* enterprise = L"Acme";
    const wchar_t* template_code = L"text_general";
    const wchar_t* link = L"";
    int32_t kind = 0;
    int32_t read = 0;
};

// Sends event 24256 with a notice made by `centre`, sent today at 10:30.
void send_biz_notice(qel::glb::inotice_center_mgr& centre, const notice_fields& fields);

struct tray_chat {
    int32_t type = 0;
    std::wstring session_id;
    std::wstring text = L"你好";
    int64_t time = 0;
    bool at_me = false;
    bool tokens = false;
};

// Sends the chat plug-in's tray notice (23830) of one unread message from user 20002.
void send_tray_chat(const tray_chat& chat);

// Adds a group with members (user id, alias) to the global data.
void add_group(qel::kx::statebank_wrapper& data, uint32_t id, const wchar_t* name, int32_t reminder,
               const std::vector<std::pair<uint32_t, const wchar_t*>>& members);
