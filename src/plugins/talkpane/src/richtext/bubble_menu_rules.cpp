/*
 * Decides whether one entry of a bubble's context menu is shown, from the entry's name, the
 * caller's own wish and facts about the message. The rules run in order: the bubble's kind can
 * switch entries on, the recall rule can do so once more, and from there on the steps only take
 * entries away. A further hiding rule thus belongs after the recall rule, where nothing can undo
 * it.
 */
#include "talkpane/richtext/bubble_menu_rules.h"

#include <initializer_list>

namespace UiLib::RichUI {

namespace {

bool IsOneOf(const std::wstring& entry, std::initializer_list<const wchar_t*> names) {
    for (const wchar_t* name : names)
        if (entry == name) return true;
    return false;
}

}  // namespace

bool BubbleMenuEntryShown(const std::wstring& entry, bool shown, const bubble_menu_facts& facts) {
    const bool recall = entry == L"menu_cef_msg_revoke";
    // The caller's wish does not count for recall: it starts hidden and only own_sent can bring it
    // back.
    if (recall) shown = false;
    switch (facts.kind) {
        case 1:
        case 2:
            if (IsOneOf(entry, {L"menu_cef_msg_copy", L"menu_cef_msg_selall", L"menu_cef_msg_reference",
                                L"menu_cef_msg_clear"}))
                shown = true;
            break;
        case 4:
        case 5:
        case 9:
        case 10:
        case 13:
            break;
        case 6:
            if (entry == L"menu_cef_msg_open_pos") shown = true;
            break;
        case 17:
            if (entry == L"menu_cef_msg_clear") shown = true;
            break;
        default:
            // Receipts, calls, shakes, recalls and the rest offer nothing.
            return false;
    }
    if (facts.own_sent && recall) shown = true;
    if (facts.sender_is_me &&
        IsOneOf(entry, {L"menu_member_open_chat", L"menu_member_at_", L"menu_add_friend", L"menu_forbid_talk",
                        L"menu_unforbid_talk"}))
        return false;
    if (facts.record_view && IsOneOf(entry, {L"menu_cef_msg_clear", L"menu_member_at_",
                                             L"menu_cef_msg_revoke", L"menu_cef_msg_reference"}))
        shown = false;
    if (entry == L"menu_add_friend" && facts.sender_is_friend) shown = false;
    if (!facts.tribe && IsOneOf(entry, {L"menu_member_open_chat", L"menu_member_at_"})) shown = false;
    // An unset recall_expired counts as not expired, so recall stays on offer.
    if (facts.own_sent && recall && facts.recall_expired.value_or(false)) shown = false;
    // For kind 1 with send status 2, select-all was switched on above and is hidden again here,
    // while copy passes.
    if (facts.send_status == 2 && entry != L"menu_cef_msg_copy") shown = false;
    if (facts.send_status == 1 && recall) shown = false;
    if (facts.view_mode == 4 && entry != L"menu_cef_msg_copy" && entry != L"menu_cef_msg_save_as" &&
        entry != L"menu_cef_msg_open_image")
        shown = false;
    // A picture the view holds no copy of (a failed download, a path another sender named)
    // offers nothing that would read a file.
    if (facts.picture_menu && !facts.picture_copy && IsOneOf(entry, {L"menu_cef_msg_copy", L"menu_cef_msg_save_as"}))
        shown = false;
    // This narrows the caller's wish: the entry needs a picture menu and a viewable picture, and
    // these alone do not switch it on.
    if (entry == L"menu_cef_msg_open_image") shown = shown && facts.picture_menu && facts.picture_viewable;
    if (entry != L"menu_forbid_talk" && entry != L"menu_unforbid_talk") return shown;
    if (!facts.tribe) return false;
    // The two talk-ban entries exist only in a tribe, where the member's facts have the last word
    // on which one is hidden.
    return shown && !qel::talkpane::member_item_hidden(entry, facts.member);
}

}  // namespace UiLib::RichUI
