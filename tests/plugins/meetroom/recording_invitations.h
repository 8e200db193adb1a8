/*
 * Recorders for the three plug-in interfaces an invitation can go through: picking users, sending
 * the chat command and opening a page. Each call is stored in a vector that a test reads
 * afterwards, and the chat and browser recorders flatten their arguments into one space-separated
 * line. The picker also answers, with the list the test filled in beforehand.
 */
#pragma once

#include <string>
#include <vector>

#include "interface/container_impl.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/talkpane_interface.h"
#include "null_chat.h"
#include "null_choose_user_panel.h"

// The member picker answering with the users a test chose; it notes the preselected users.
struct choosing_picker final : null_choose_user_panel {
    std::vector<std::wstring> chosen;
    std::vector<std::wstring> preselected;
    void release() override {}
    bool choose_users(UiLib::HWND, qel::kx::istr2str_map* required, int32_t, int32_t, int32_t, bool,
                      qel::kx::istr2str_map** out, int32_t, bool) override {
        // Cleared on each call, so the list describes the latest one only. Just the keys are kept,
        // in the map's own order.
        preselected.clear();
        for (required->move_first(); !required->is_end(); required->move_next())
            preselected.emplace_back(required->key());
        // Each chosen user becomes both key and value. The map is handed out through the out
        // pointer and no pointer to it is kept here, so a later call builds a new one.
        auto* map = new qel::kx::istr2str_map_impl;
        for (const std::wstring& user : chosen) map->insert(user.c_str(), user.c_str(), false);
        *out = map;
        return true;
    }
};

// The chat plug-in's meeting commands, one line each: user, room, enterprise, department, text, op.
struct recording_chat final : null_chat {
    std::vector<std::wstring> commands;
    void SendmeetroomCommand(const wchar_t* user, uint32_t room, uint32_t enterprise, int32_t department,
                             const wchar_t* text, int32_t op) override {
        // User 1002, room 5, enterprise 44, department 3, text hi and op 1 give "1002 5 44 3 'hi'
        // 1". The quotes keep an empty text visible.
        commands.push_back(std::wstring(user) + L" " + std::to_wstring(room) + L" " + std::to_wstring(enterprise) +
                           L" " + std::to_wstring(department) + L" '" + text + L"' " + std::to_wstring(op));
    }
};

// The browser plug-in: notes the URLs opened with open_url_ex.
struct recording_browser final : qel::browser::browser_interface {
    std::vector<std::wstring> opened;
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }
    bool open_page(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) override { return false; }
    bool open_url(const wchar_t*, int32_t, int32_t, int64_t, CCefBrowserExUI**, int32_t) override { return false; }
    bool open_url_ex(const wchar_t* url, int32_t mode, int64_t ent_id, CCefBrowserExUI**, int32_t maximise) override {
        opened.push_back(std::wstring(url) + L" " + std::to_wstring(mode) + L" " + std::to_wstring(ent_id) + L" " +
                         std::to_wstring(maximise));
        return true;
    }
};
