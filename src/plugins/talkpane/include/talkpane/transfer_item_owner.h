#pragma once

#include <cstdint>
#include <string>

#include "talkpane/packets.h"

namespace qel::talkpane {

class listitem_file_transfer;

// What a file-transfer item reaches of the conversation frame and of the list that holds it.
// The frame and the list panel implement it; tests give their own. UI thread only.
class transfer_item_owner {
public:
    virtual ~transfer_item_owner() = default;

    // The conversation.
    virtual int32_t chat_type() const = 0;
    virtual std::wstring session_id() const = 0;
    // The user already agreed to send offline (the frame's file-confirmation flag).
    virtual bool file_confirmed() const = 0;
    virtual void clear_file_confirmed() = 0;
    virtual void insert_message(bool own, bool second, const packet_ptr& packet) = 0;
    virtual void insert_tips_message(const std::wstring& text, int32_t kind, const packet_ptr& packet) = 0;
    virtual void insert_tips(const std::wstring& text, int32_t kind) = 0;
    virtual void show_status_tip(const std::wstring& text, int32_t seconds) = 0;
    // Builds the packet's message and sends it; false when no message could be made.
    virtual bool send_packet(const packet_ptr& packet) = 0;
    // The save dialog (overwrite prompt on); false when the user cancelled.
    virtual bool choose_save_path(const std::wstring& name, const std::wstring& extension,
                                  std::wstring& path) = 0;

    // The frame, as window events name it (an event for another frame is not the item's).
    virtual const void* frame() const = 0;

    // The list.
    virtual void remove_item(listitem_file_transfer* item) = 0;
    virtual void update_title() = 0;
};

// What a file-transfer item shows: its row's controls.
class transfer_item_view {
public:
    virtual ~transfer_item_view() = default;
    // The display name (elided by the view, the full name as tooltip).
    virtual void show_name(const std::wstring& name) = 0;
    virtual void show_size(const std::wstring& text) = 0;
    // The tip line, made visible; hide_tip hides it.
    virtual void show_tip(const std::wstring& text) = 0;
    virtual void hide_tip() = 0;
    // The file-type icon: a folder, else by extension (other.png when the extension has none).
    virtual void show_icon(const std::wstring& extension, bool is_folder) = 0;
    virtual void show_progress(int32_t percent) = 0;
    // The command page of a state.
    virtual void select_page(int32_t state) = 0;
    // Hides the command button of that name (one this item cannot carry out).
    virtual void hide_command(const wchar_t* button) = 0;
    virtual void set_accept_text(const std::wstring& text) = 0;
};

}  // namespace qel::talkpane
