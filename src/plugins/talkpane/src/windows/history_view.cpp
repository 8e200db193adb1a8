#include "talkpane/history_view.h"

#include <algorithm>

#include "interface/pub/message_record_results.h"
#include "talkpane/notices.h"
#include "talkpane/session_lookups.h"
#include "talkpane/session_pack_manager.h"
#include "uilib/button.h"
#include "uilib/label.h"
#include "uilib/language.h"

namespace qel::talkpane {

namespace {

constexpr UiLib::DWORD own_colour = 0xFF2F80ED;
constexpr UiLib::DWORD other_colour = 0xFF333333;
constexpr UiLib::DWORD highlight_colour = 0xFFFFF3C4;

}  // namespace

history_view::history_view(int kind, bool server) : kind_(kind), server_(server) {
    SetBkColor(0xFFFFFFFF);
    SetAttribute(L"inset", L"8,4,8,4");
}

void history_view::InitSession(int32_t chat_type, const std::wstring& session_id, kx::interface_base*) {
    chat_type_ = chat_type;
    session_id_ = session_id;
}

void history_view::insert_message_log(const std::shared_ptr<parlo::types::MessageItem>& record) {
    if (!record) return;
    const auto packet = session_pack_manager::ContentToPacket(record);
    if (!packet) return;
    add_row(packet, record->msgTime, false);
}

void history_view::InsertMessage(const packet_ptr& packet, bool own) {
    if (!packet) return;
    add_row(packet, static_cast<uint64_t>(packet->MsgTime), own);
}

std::wstring history_view::row_text(const row& shown, const packet_ptr& packet) const {
    std::wstring name;
    for (const auto& [user, given] : names_)
        if (user == shown.sender_id) name = given;
    if (name.empty()) name = get_session_name(0, shown.sender_id);
    std::wstring text;
    bool mentions_me = false;
    bool placeholders = false;
    session_pack_manager::parse_notify_msg(packet, text, mentions_me, placeholders);
    return name + L": " + text;
}

void history_view::add_row(const packet_ptr& packet, uint64_t time, bool own) {
    empty_result_ = false;
    auto* item = new UiLib::CListContainerElementUI;
    item->SetFixedHeight(28);
    auto* text = new UiLib::CLabelUI;
    text->SetTextColor(own ? own_colour : other_colour);
    text->SetAttribute(L"align", own ? L"right" : L"left");
    text->SetAttribute(L"endellipsis", L"true");
    item->Add(text);
    if (kind_ == 2) {
        // The search view puts the context control on each hit.
        auto* context = new UiLib::CButtonUI;
        context->SetName(packet->MsgId.c_str());
        context->SetUserData(L"check_aroundmsg");
        context->SetFixedWidth(72);
        context->SetText(UiLib::CLanguageUI::GetString(L"panel_msg_record", L"check_context").GetData());
        context->SetTextColor(own_colour);
        item->Add(context);
    }
    row shown{packet->MsgId, time, packet->SenderId, own, text};
    text->SetText(row_text(shown, packet).c_str());
    rows_.push_back(shown);
    packets_.push_back(packet);
    Add(item);
}

void history_view::ClearMessages() {
    RemoveAll();
    rows_.clear();
    packets_.clear();
    empty_result_ = false;
    highlighted_.clear();
}

void history_view::ShowEmptyResult(int) {
    ClearMessages();
    auto* item = new UiLib::CListLabelElementUI;
    item->SetFixedHeight(60);
    item->SetAttribute(L"align", L"center");
    item->SetText(UiLib::CLanguageUI::GetString(L"panel_msg_record", L"search_no_result").GetData());
    item->SetTextColor(0xFF999999);
    Add(item);
    empty_result_ = true;
}

void history_view::SetSearchKey(const std::wstring& key) {
    search_key_ = key;
}

void history_view::HighlightMessage(const std::wstring& msg_id) {
    highlighted_ = msg_id;
    for (size_t i = 0; i < rows_.size(); ++i) {
        auto* item = GetItemAt(static_cast<int>(i));
        if (!item) continue;
        const bool hit = !msg_id.empty() && rows_[i].msg_id == msg_id;
        item->SetBkColor(hit ? highlight_colour : 0);
        if (hit) EnsureVisible(static_cast<int>(i));
    }
}

void history_view::EndDown() {
    if (GetCount() > 0) EnsureVisible(GetCount() - 1);
}

bool history_view::FindMessageTime(const std::wstring& msg_id, uint64_t& time) const {
    for (const auto& shown : rows_) {
        if (shown.msg_id != msg_id) continue;
        time = shown.time;
        return true;
    }
    return false;
}

void history_view::UpdateMemberName(const std::wstring& user_id, const std::wstring& name) {
    auto known =
        std::find_if(names_.begin(), names_.end(), [&](const auto& entry) { return entry.first == user_id; });
    if (known == names_.end())
        names_.emplace_back(user_id, name);
    else
        known->second = name;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].sender_id == user_id) rows_[i].text->SetText(row_text(rows_[i], packets_[i]).c_str());
}

void history_view::UpdateMemberFace(const std::wstring&, const std::wstring&) {
    // The least view shows no head images.
}

std::vector<std::wstring> history_view::message_ids() const {
    std::vector<std::wstring> ids;
    for (const auto& shown : rows_) ids.push_back(shown.msg_id);
    return ids;
}

std::vector<bool> history_view::own_sides() const {
    std::vector<bool> sides;
    for (const auto& shown : rows_) sides.push_back(shown.own);
    return sides;
}

}  // namespace qel::talkpane
