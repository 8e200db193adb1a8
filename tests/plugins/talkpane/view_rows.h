#pragma once

#include <string>
#include <vector>

#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/marker_items.h"
#include "talkpane/richtext/notice_items.h"
#include "talkpane/richtext/text_item.h"

// What a conversation view shows, for the tests of the windows that fill it.
namespace view_rows {

// The ids of the message rows, top down (separators and grey lines left out).
inline std::vector<std::wstring> message_ids(UiLib::CContainerUI& view) {
    std::vector<std::wstring> ids;
    for (int i = 0; i < view.GetCount(); ++i) {
        UiLib::CControlUI* item = view.GetItemAt(i);
        const auto* message = dynamic_cast<UiLib::RichUI::CMsgInfoBase*>(item);
        if (message && !dynamic_cast<UiLib::RichUI::CTimeItem*>(item) &&
            !dynamic_cast<UiLib::RichUI::CSysMsgItem*>(item))
            ids.push_back(message->m_sMsgId);
    }
    return ids;
}

// The own-side flags of the message rows, in the order of message_ids.
inline std::vector<bool> own_sides(UiLib::CContainerUI& view) {
    std::vector<bool> sides;
    for (int i = 0; i < view.GetCount(); ++i) {
        UiLib::CControlUI* item = view.GetItemAt(i);
        const auto* message = dynamic_cast<UiLib::RichUI::CMsgInfoBase*>(item);
        if (message && !dynamic_cast<UiLib::RichUI::CTimeItem*>(item) &&
            !dynamic_cast<UiLib::RichUI::CSysMsgItem*>(item))
            sides.push_back(message->m_bSelf);
    }
    return sides;
}

// The ids of the text bubbles drawn highlighted.
inline std::vector<std::wstring> highlighted_ids(UiLib::CContainerUI& view) {
    std::vector<std::wstring> ids;
    for (int i = 0; i < view.GetCount(); ++i)
        if (auto* text = dynamic_cast<UiLib::RichUI::CTextItem*>(view.GetItemAt(i)); text && text->m_nBubbleState == 2)
            ids.push_back(text->m_sMsgId);
    return ids;
}

// The view holds the nothing-found row of a search.
inline bool shows_search_nothing(UiLib::CContainerUI& view) {
    for (int i = 0; i < view.GetCount(); ++i)
        if (view.GetItemAt(i)->GetName() == L"ctl_search_nothing") return true;
    return false;
}

// The texts of the grey notice lines, top down.
inline std::vector<std::wstring> notice_texts(UiLib::CContainerUI& view) {
    std::vector<std::wstring> texts;
    for (int i = 0; i < view.GetCount(); ++i)
        if (auto* line = dynamic_cast<UiLib::RichUI::CSysMsgItem*>(view.GetItemAt(i)))
            texts.emplace_back(line->GetText().GetData());
    return texts;
}

}  // namespace view_rows
