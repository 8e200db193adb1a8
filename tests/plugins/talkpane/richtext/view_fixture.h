/*
 * Builds text messages and the rows that show them, and puts those rows in a real window so tests
 * can lay them out and send them events. Elements go into a packet, the packet into a record, and
 * the record into a row, which the window fixture adds to its view and lays out at once. Events
 * are handed straight to a control, and what the rows notify is collected by a handler that the
 * tests read. Text measuring can be replaced by fixed widths; that setting is shared by the whole
 * process, so the fixture's teardown clears it.
 */
#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <uilib/language.h>
#include <uilib/paint_manager.h>
#include <vector>

#include "skin_window.h"
#include "talkpane/packets.h"
#include "talkpane/richtext/marker_items.h"
#include "talkpane/richtext/rich_text_ui.h"
#include "talkpane/richtext/text_item.h"
#include "talkpane/richtext/uniscribe/uniscribehelper.h"
#include "talkpane/richtext/view_records.h"
#include "test_folders.h"

namespace view_test {

// Every notification a row sends.
struct RecordingHandler : UiLib::RichUI::IEventHandle {
    // Stores a copy in the order of sending, so a test can examine notifications after the call
    // that caused them has returned.
    void OnItemEvent(UiLib::RichUI::RichItemNotify& notify) override { records.push_back(notify); }
    std::vector<UiLib::RichUI::RichItemNotify> records;
};

// The id, time and sender are the same for each packet. A test that needs to tell two rows apart
// by id must change MsgId itself.
inline std::shared_ptr<qel::talkpane::packet_message> text_packet(
    const std::vector<parlo::types::RichTextElement>& elements) {
    auto packet = std::make_shared<qel::talkpane::packet_message>();
    packet->MsgId = L"m1";
    packet->MsgTime = 1;
    packet->SenderId = L"100";
    packet->Elements.assign(elements.begin(), elements.end());
    return packet;
}

inline parlo::types::RichTextElement text(const std::wstring& value) {
    return parlo::types::RichTextElement(value);
}

inline parlo::types::RichTextElement mention(uint32_t id, const std::wstring& nick) {
    parlo::types::RichTextElement element;
    element.type = parlo::types::RichTextElementType::At;
    element.at = std::make_shared<parlo::types::AtMessage>(parlo::types::AtMessage{id, nick, {}});
    return element;
}

inline parlo::types::RichTextElement face(int id) {
    parlo::types::RichTextElement element;
    element.type = parlo::types::RichTextElementType::Face;
    element.face = std::make_shared<parlo::types::FaceMessage>(parlo::types::FaceMessage{id, L"", {}});
    return element;
}

// The nick decides more than the name shown: an empty one also removes the gap that text_row
// leaves above the bubble.
inline std::shared_ptr<qel::talkpane::CTextChatMsgInfo> record(
    const std::shared_ptr<qel::talkpane::packet_message>& packet, bool own, const std::wstring& nick) {
    auto info = std::make_shared<qel::talkpane::CTextChatMsgInfo>(packet);
    info->own = own;
    info->display_name = nick;
    info->send_state = 0;
    return info;
}

// A text row set up as the conversation view sets up its rows.
inline UiLib::RichUI::CTextItem* text_row(const std::shared_ptr<qel::talkpane::CTextChatMsgInfo>& info) {
    using UiLib::RECT;
    auto* item = new UiLib::RichUI::CTextItem;
    // The top margin is 3 when a name is shown and 0 without one, so expected positions differ by
    // 3 between the two cases.
    item->m_rcBubbleMargin = RECT{10, info->display_name.empty() ? 0 : 3, 60, 0};
    item->m_rcBubblePadding = RECT{16, 7, 8, 7};
    item->SetPadding(RECT{10, 0, 10, 15});
    item->Head().m_rcMargin = RECT{2, 0, 0, 0};
    item->SetFont(nullptr);
    // The content goes in last, when margins, padding and font are already set. The caller
    // receives a bare pointer and has to hand it to a container or delete it.
    item->SetMsgContent(info);
    return item;
}

// The rows of a view as "T" (time separator), message ids and "-" (other rows), each followed by
// a blank.
inline std::wstring row_names(UiLib::CContainerUI& rows) {
    // A separator, message m1 and some other row give "T m1 - ", so expected strings need the
    // final blank too.
    std::wstring out;
    for (int i = 0; i < rows.GetCount(); ++i) {
        if (dynamic_cast<UiLib::RichUI::CTimeItem*>(rows.GetItemAt(i)))
            out += L"T ";
        else if (auto* message = dynamic_cast<UiLib::RichUI::CMsgInfoBase*>(rows.GetItemAt(i)))
            out += message->m_sMsgId + L" ";
        else
            out += L"- ";
    }
    return out;
}

// A window holding one view that fills it.
class ViewWindow : public ::testing::Test {
protected:
    void SetUp() override {
        UiLib::CPaintManagerUI::SetInstance(nullptr);
        UiLib::CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language"), L"2052");
        // The wheel state belongs to the class and not to a view, so without this a test could
        // start with what an earlier one left.
        UiLib::RichUI::CRichTextUI::ResetWheelState();
        window = std::make_unique<SkinWindow>(
            L"<Window size=\"500,400\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"13\" default=\"true\"/>"
            L"<VerticalLayout name=\"root\"/></Window>");
        window->open();
        view = new UiLib::RichUI::CRichTextUI;
        window->find<UiLib::CContainerUI>(L"root")->Add(view);
        view->SetViewMode(0);
        view->SetEventHandler(&handler);
    }
    void TearDown() override {
        // The button reader and the measurer are static settings; clearing them keeps a test's
        // fakes, such as fixed_widths, from reaching the next test.
        UiLib::RichUI::CRichTextUI::SetButtonStateReader(nullptr);
        UniscribeUtil::SetMeasurer({});
        window->Close();
        window.reset();
    }
    // Lays the view out again, as the window does before it paints.
    void layout() { window->GetPaintManager().UpdateLayout(); }
    UiLib::RichUI::CTextItem* add(const std::shared_ptr<qel::talkpane::CTextChatMsgInfo>& info) {
        auto* item = text_row(info);
        view->Add(item);
        layout();
        return item;
    }
    // Calls the control directly, with no hit test or message queue, so the point need not lie
    // inside the control.
    void send(UiLib::CControlUI* to, int type, UiLib::POINT pt, UiLib::WPARAM wparam = 0) {
        UiLib::TEventUI event;
        event.Type = type;
        event.pSender = to;
        event.ptMouse = pt;
        event.wParam = wparam;
        to->DoEvent(event);
    }

    std::unique_ptr<SkinWindow> window;
    UiLib::RichUI::CRichTextUI* view = nullptr;
    // The view holds this object's address. TearDown destroys the window while the handler still
    // exists.
    RecordingHandler handler;
};

// Every unit 10 px wide, so line breaks are plain arithmetic.
inline void fixed_widths() {
    // The caller must have sized widths to the text, because the loop writes by index. "abc" gives
    // 10, 10, 10 and a total of 30; a character made of two UTF-16 units counts 20.
    UniscribeUtil::SetMeasurer([](const QFont&, const QString& text, std::vector<int>& widths, int& total) {
        for (qsizetype i = 0; i < text.size(); ++i) widths[static_cast<size_t>(i)] = 10;
        total = static_cast<int>(text.size()) * 10;
        return true;
    });
}

}  // namespace view_test
