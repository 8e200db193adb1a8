#pragma once

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "talkpane/listitem_file_transfer.h"

// A conversation and its transfer list as a file-transfer item sees them, recording everything
// the item asks of them; the row of its one item is kept as texts.
class transfer_row : public qel::talkpane::transfer_item_owner, public qel::talkpane::transfer_item_view {
public:
    using item_ptr = std::shared_ptr<qel::talkpane::listitem_file_transfer>;

    transfer_row(int32_t chat_type, std::wstring session)
        : chat_type_(chat_type), session_(std::move(session)) {}

    item_ptr add_item() {
        auto item = std::make_shared<qel::talkpane::listitem_file_transfer>(*this, *this);
        items.push_back(item);
        item->OnInit();
        return item;
    }

    int32_t chat_type() const override { return chat_type_; }
    std::wstring session_id() const override { return session_; }
    bool file_confirmed() const override { return confirmed; }
    void clear_file_confirmed() override { confirmed = false; }
    void insert_message(bool own, bool, const qel::talkpane::packet_ptr& packet) override {
        shown.push_back(packet);
        own_shown.push_back(own);
    }
    void insert_tips_message(const std::wstring& text, int32_t kind,
                             const qel::talkpane::packet_ptr&) override {
        tips.push_back(std::to_wstring(kind) + L" " + text);
    }
    void insert_tips(const std::wstring& text, int32_t kind) override {
        tips.push_back(std::to_wstring(kind) + L" " + text);
    }
    void show_status_tip(const std::wstring& text, int32_t seconds) override {
        status.push_back(std::to_wstring(seconds) + L" " + text);
    }
    bool send_packet(const qel::talkpane::packet_ptr& packet) override {
        if (refuse_sending) return false;
        sent.push_back(packet);
        return true;
    }
    bool choose_save_path(const std::wstring&, const std::wstring&, std::wstring& path) override {
        path = save_choice;
        return !save_choice.empty();
    }
    const void* frame() const override { return this; }
    void remove_item(qel::talkpane::listitem_file_transfer* item) override {
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [item](const item_ptr& held) { return held.get() == item; }),
                    items.end());
    }
    void update_title() override { ++titles; }

    void show_name(const std::wstring& text) override { name = text; }
    void show_size(const std::wstring& text) override { size = text; }
    void show_tip(const std::wstring& text) override { tip = text; }
    void hide_tip() override { tip.clear(); }
    void show_icon(const std::wstring& extension, bool folder) override {
        icon = folder ? L"folder" : extension;
    }
    void show_progress(int32_t percent) override { progress = percent; }
    void select_page(int32_t state) override { page = state; }
    void hide_command(const wchar_t* button) override { hidden.insert(button); }
    void set_accept_text(const std::wstring& text) override { accept_text = text; }

    template <class T>
    std::shared_ptr<T> last_sent() const {
        return sent.empty() ? nullptr : std::dynamic_pointer_cast<T>(sent.back());
    }

    std::vector<item_ptr> items;
    bool confirmed = false;
    bool refuse_sending = false;
    std::wstring save_choice;
    std::vector<qel::talkpane::packet_ptr> sent;
    std::vector<qel::talkpane::packet_ptr> shown;
    std::vector<bool> own_shown;
    std::vector<std::wstring> tips;
    std::vector<std::wstring> status;
    int titles = 0;

    std::wstring name, size, tip, icon, accept_text;
    int32_t progress = -1;
    int32_t page = -1;
    std::set<std::wstring> hidden;  // the command buttons hidden

private:
    int32_t chat_type_;
    std::wstring session_;
};
